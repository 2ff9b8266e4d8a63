#pragma once
// The controller's identity values: the firmware's article number, build
// label and short revision (printed constants), the identity strings of the
// configuration image and the host's platform number.
#include <cstdint>

#include "Values_Directory.h"

inline constexpr const char* REGELUNG_SOFTWAREARTIKELNUMMER = "40231208";
inline constexpr const char* REGELUNG_BUILDVERSION = "rc1";
inline constexpr const char* REGELUNG_SHORT_CHANGESET_ID = "t208a1";
// Identity strings are kept to this many characters.
inline constexpr int REGELUNG_IDENTITAET_MAX = 31;

// Fills the identity values; at the end of every factory reset and of the
// headless start. 0.
int Regelung_InitIdentityValues();
// The reader of the configuration image's identity records: the first string
// becomes Vemra_Versionsnummer, the second Vemra_Artikelnummer. 0.
int Regelung_SetIdentityStrings(int key, const char* first, const char* second);
// A firmware update from the SD card was asked for: nothing to prepare here.
void Regelung_FirmwareUpdateHook();

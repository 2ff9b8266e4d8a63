#pragma once
// The variant descriptor: one build serves a family of product variants; the
// descriptor, built once from the host's platform number, records which one
// runs, and the queries below answer what differs between them: product name,
// SD-card folder and settings-file pattern, bus addresses, the access level an
// operator code grants and which factory presets apply.
#include <cstdint>

#include "Tvm_Bitmap.h"

struct VariantDescriptor {
  uint32_t plattformNummer;
  uint8_t menuFlagA;         // tested by menu-item conditions; never set
  uint8_t ersteFamilie;      // always set
  uint8_t zn;                // never set
  uint8_t kqPlus;            // the main product's platform number
  uint8_t qvzn;              // selects the QVZN scheme presets; never set
  uint8_t calvantisPa;       // never set
  // The variant with the heat-exchanger circulation pump of block group 8
  // (switched by S15, which then offers the digital sensor type), its own
  // boot screen name, menu items and presets. Never set by this build.
  uint8_t calvantisPb;
  uint8_t weitererPartner;   // selects the further partner's presets; never set
  uint8_t menuFlagB;         // tested by menu-item conditions; never set
  uint16_t eigeneBusAdresse;
  uint16_t partnerBusAdresse[4];
};

// The platform number of the main product; the host's boot stage answers it
// unless told otherwise.
uint32_t Variant_GetHauptPlattform();

// The descriptor, built on first use from the host's platform number.
const VariantDescriptor* Variant_GetDescriptor();
uint32_t Variant_GetPlatformNumber();
const Bitmap* Variant_GetBootImage();
// Null when the variant shows no product name.
const char* Variant_GetProductName();
const char* Variant_GetSdFolder();
const char* Variant_GetSettingsFilePattern();
// "0:" and the SD folder, cut so that the text stays below size - 5, then the
// suffix character when it is not 0; the text is always terminated inside the
// buffer. Returns the length without the terminator; 0 (and an empty text for
// sizes 1 to 5) when the buffer is too small for anything; nothing is written
// for a size of 0 or less.
int32_t Variant_BuildSdPath(char* buffer, int32_t size, char suffix);
// Operator code (Bedienercode) to access level 0..4.
int32_t Variant_GetAccessLevel(int16_t bedienercode);
int32_t Variant_PassThrough(int32_t value);

// Flags other parts test.
int Variant_IsCalvantisPB();
int Variant_HasWTUmwaelzpumpe();

// Replaces the descriptor (tests, and builds of other variants); null builds
// it afresh from the platform number on the next query.
void Variant_SetDescriptor(const VariantDescriptor* descriptor);

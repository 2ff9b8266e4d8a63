/*
 * Fills the stored identity texts and prints the identity values. Initialisation writes
 * placeholders first, then has the configuration reader pass its strings through LeseIdentitaet to
 * Regelung_SetIdentityStrings, which overwrites them. The print functions add text only when the
 * mode asks for the number part, and three of them ignore the stored value and print a constant.
 */
#include "regelung/Regelung_Identitaet.h"

#include <cstring>

#include "Config_Image.h"
#include "Values_Access.h"
#include "Values_Callbacks.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "regelung/Variant.h"

namespace {

// Stores the text, cut to the identity length and to the variable, always terminated.
void SetzeText(ValueId id, const char* text) {
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr || record->storage.variable == nullptr) return;
  if (record->type <= VALUE_TYPE_TEXT || record->type >= VALUE_TYPE_BYTES) return;
  // The type code carries the variable's size in bytes: VALUE_TYPE_TEXT + 16 means 16 bytes, so at
  // most 15 characters; a 64-byte variable still takes only 31.
  const int groesse = record->type - VALUE_TYPE_TEXT;
  int max = groesse - 1 < REGELUNG_IDENTITAET_MAX ? groesse - 1 : REGELUNG_IDENTITAET_MAX;
  auto* ziel = static_cast<char*>(record->storage.variable);
  int n = 0;
  if (text != nullptr) {
    while (n < max && text[n] != '\0') ++n;
    std::memcpy(ziel, text, static_cast<size_t>(n));
  }
  // Clears the whole rest, which ends the text and removes remains of a longer earlier one. n is
  // at most groesse - 1, so at least one zero is written; a null text empties the variable.
  std::memset(ziel + n, 0, static_cast<size_t>(groesse - n));
}

int LeseIdentitaet(int record, const char* first, const char* second, const char*, void*) {
  return Regelung_SetIdentityStrings(record, first, second);
}

bool WillZahl(ValueTextMode mode) { return (mode & VALUE_TEXT_NUMBER) != 0; }

}  // namespace

// The key is ignored, so if several records are delivered, the last one stays.
int Regelung_SetIdentityStrings(int, const char* first, const char* second) {
  SetzeText(ValueId_Vemra_Versionsnummer, first);
  SetzeText(ValueId_Vemra_Artikelnummer, second);
  return 0;
}

int Regelung_InitIdentityValues() {
  SetzeText(ValueId_Vemra_Versionsnummer, "-");
  SetzeText(ValueId_Vemra_Artikelnummer, "");
  Config_ReadIdentityStrings(LeseIdentitaet, nullptr);
  SetzeText(ValueId_Bios_Versionsnummer, "-");
  Values_SetRawById(ValueId_Bios_CustomizationId, static_cast<int32_t>(Variant_GetPlatformNumber()));
  return 0;
}

void Regelung_FirmwareUpdateHook() {}

void Regelung_PrintSoftwareartikelnummer(ValueId, int32_t, ValueTextMode mode) {
  if (WillZahl(mode)) Values_AppendUtf8(REGELUNG_SOFTWAREARTIKELNUMMER);
}

void Regelung_PrintBuildversion(ValueId, int32_t, ValueTextMode mode) {
  if (WillZahl(mode)) Values_AppendUtf8(REGELUNG_BUILDVERSION);
}

void Regelung_PrintShortChangesetId(ValueId, int32_t, ValueTextMode mode) {
  if (WillZahl(mode)) Values_AppendUtf8(REGELUNG_SHORT_CHANGESET_ID);
}

void Regelung_PrintCustomizationId(ValueId, int32_t value, ValueTextMode mode) {
  if (!WillZahl(mode)) return;
  // The main platform is shown by name, any other number in decimal.
  if (static_cast<uint32_t>(value) == Variant_GetHauptPlattform()) {
    Values_AppendUtf8("TAVEX");
  } else {
    Values_AppendNumber(value, 10, 12, 0, 0);
  }
}

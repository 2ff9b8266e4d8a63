// Base templates by kind code, quantity templates, enumeration texts and the
// interpreters of the generated template rows.
#include "Values_Templates.h"

#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "Values_Limits.h"
#include "Values_Text.h"
#include "Values_TextTables.h"
#include "Values_AppHooks.h"

namespace {

// ------------------------------------------------------------ base templates
enum BasePrint : uint8_t {
  PRINT_NONE,    // appends nothing (live values and kinds printed by handlers)
  PRINT_ENUM,    // the kind's own enumeration
  PRINT_NUMBER,  // plain number
  PRINT_MINUTES, // hh:mm
  PRINT_TEXT,    // the value's text variable
  PRINT_MASK,    // bit-mask text
};

// Values_BaseInfo turns these bits into the wrap and digitwise fields after ApplyRule has cleared
// both. Kind 284 is the only row that sets them.
enum : uint8_t { BASE_WRAP = 0x01, BASE_DIGITWISE = 0x02 };

// One row of kBase. Values_BaseInfo reads the range, steps, grid, selector and flags from it, and
// Values_BaseText reads only print, so a change to a row can affect the describe, the print or
// both.
struct BaseTemplate {
  // The search key of FindBase. Rows must stay in ascending order of it, without duplicates.
  uint16_t kind;
  int32_t min;
  int32_t max;
  uint8_t flags;
  int32_t grid;
  // The entry for the edit digit is the step. With null, ApplyRule's step stays in place and
  // stepCount is not read.
  const int32_t* steps;  // null: step 1 at digit 0
  uint8_t stepCount;
  // 0 leaves the unitSelectorId of the ValueInfo as it was; it does not clear it.
  uint16_t unitSelectorId;
  uint8_t print;
};

// Edit digit 0 moves the value by 10000, digit 1 by 100 and digit 2 by 1; a further digit gets
// step 0 from StepAt.
constexpr int32_t kStepsDatum[] = {10000, 100, 1};
constexpr int32_t kStepsMinuten[] = {60};
// In minutes: edit digit 0 moves by a full hour, digit 1 by a quarter. The 15 matches the grid of
// kind 284, which uses this list.
constexpr int32_t kStepsUhrzeitViertel[] = {60, 15};

// The base templates of the model, by ascending kind code.
constexpr BaseTemplate kBase[] = {
    {3, 0, 2, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {5, 0, 70, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {7, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {8, 0, 100, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {9, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {10, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {11, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {12, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {16, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {26, 0, 12, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {33, 0, 4, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {34, 0, 4, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {35, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {37, 0, 1, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {38, 0, 0, 0, 1, kStepsDatum, 3, 0, PRINT_NUMBER},
    {40, 0, 999999999, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {41, 0, 0, 0, 1, nullptr, 0, VALUE_SELECTOR_VOLUMENSTROM, PRINT_NONE},
    {67, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {68, 0, 4, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {69, 0, 1, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {71, 0, 7, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {72, 0, 5, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {73, 0, 21, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {74, 0, 1, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {75, 0, 1, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {76, 0, 5, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {77, 0, 0, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {88, 0, 2, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {89, 0, 1, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {107, 0, 2, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {111, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {112, 0, 3, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {114, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {122, 0, 4, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {123, 1, 16, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {124, 0, 0, 0, 1, nullptr, 0, VALUE_SELECTOR_TEMPERATUR, PRINT_NONE},
    {125, 0, 0, 0, 1, nullptr, 0, 0, PRINT_MASK},
    {126, 0, 6, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {128, 0, 5, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {130, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {131, 0, 0, 0, 1, nullptr, 0, VALUE_SELECTOR_LEISTUNG, PRINT_NONE},
    {132, 0, 0, 0, 1, nullptr, 0, VALUE_SELECTOR_DRUCK, PRINT_NONE},
    {133, 0, 3, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {140, 0, 100, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {141, 0, 9, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {143, 0, 45, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {144, 0, 45, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {145, 0, 45, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {146, 0, 45, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {147, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {148, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {155, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {157, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {158, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {159, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {161, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {162, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {163, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {166, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {167, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {168, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {171, 0, 75, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {177, 0, 65, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {179, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {183, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {184, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {186, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {187, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {188, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {191, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {192, 0, 65, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {193, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {216, 0, 4, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {217, 1, 999999, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {229, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {237, 0, 14, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {241, 0, 1, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {242, 0, 1, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {244, 0, 67, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {245, 0, 0, 0, 1, nullptr, 0, 0, PRINT_TEXT},
    {246, 0, 0, 0, 1, nullptr, 0, VALUE_SELECTOR_TEMPERATUR, PRINT_NONE},
    {247, 0, 0, 0, 60, kStepsMinuten, 1, 0, PRINT_MINUTES},
    {248, 0, 999999999, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {262, 0, 10, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {263, 0, 31, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {264, 0, 2, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {271, 1, 7, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {273, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {281, 0, 2, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {283, 0, 50, 0, 1, nullptr, 0, 0, PRINT_NUMBER},
    {284, -1, 1439, BASE_WRAP | BASE_DIGITWISE, 15, kStepsUhrzeitViertel, 2, 0, PRINT_MINUTES},
    {287, 0, 9, 0, 1, nullptr, 0, 0, PRINT_ENUM},
    {288, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
    {289, 0, 0, 0, 1, nullptr, 0, 0, PRINT_NONE},
};
// Taken from the array itself, so a new row needs no count to be kept in step, only its right
// place in the order.
constexpr int kBaseCount = static_cast<int>(sizeof kBase / sizeof kBase[0]);

// Binary search over kBase. The order is not checked at run time, so a row inserted out of place
// can make itself or its neighbours impossible to find. Null means the kind has no row.
const BaseTemplate* FindBase(uint16_t kind) {
  int lo = 0, hi = kBaseCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (kBase[mid].kind == kind) return &kBase[mid];
    // For a kind below the first row, hi ends at -1, which is why both bounds are signed.
    if (kBase[mid].kind < kind) lo = mid + 1; else hi = mid - 1;
  }
  return nullptr;
}

// Minimum and maximum as the base layer sets them: the limit, its base and no source.
void SetMin(ValueInfo* info, int32_t v) { Values_InfoSetMin(info, v); }
void SetMax(ValueInfo* info, int32_t v) { Values_InfoSetMax(info, v); }

// A digit past the end of the list yields step 0 instead of reading beyond it. With {60, 15},
// digit 1 gives 15 and digit 2 gives 0.
int32_t StepAt(const int32_t* steps, int count, uint32_t digit) {
  return digit < static_cast<uint32_t>(count) ? steps[digit] : 0;
}

// The general rule of a base template.
void ApplyRule(uint16_t kind, int32_t min, int32_t max, ValueInfo* info) {
  // The defaults that a base row or template overrides afterwards, so this has to run first. It
  // reads editDigit, which the caller must have set, and does not assign quantityKey,
  // unitSelectorId or textTable: whatever the caller left there remains.
  info->kind = kind;
  SetMin(info, min);
  SetMax(info, max);
  info->wrap = 0;
  // Only the first edit digit moves the value, by 1. Any further digit has step 0.
  info->step = info->editDigit == 0 ? 1 : 0;
  info->digitwise = 0;
  info->grid = 1;
}

// ------------------------------------------------------------------- texts
const TextTable* KindTable(uint16_t kind) {
  // Texts_KindCodes and Texts_KindTables are parallel: the position found in the ascending codes
  // selects the table. Null means the kind has no enumeration.
  int lo = 0, hi = TEXT_KIND_TABLE_COUNT - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (Texts_KindCodes[mid] == kind) return &Texts_KindTables[mid];
    if (Texts_KindCodes[mid] < kind) lo = mid + 1; else hi = mid - 1;
  }
  return nullptr;
}

// Entries are searched by value, so values may have gaps but must ascend. A null table, an empty
// one or a value without an entry appends nothing and returns 0, which lets a caller such as
// Values_RowText fall back to a number.
uint32_t AppendFromTable(const TextTable* table, int32_t value) {
  if (table == nullptr || table->entries == nullptr) return 0;
  int lo = 0, hi = table->count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const TextEntry& e = table->entries[mid];
    if (e.value == value) {
      // The return value 1 tells that an entry was found; the result of the append itself is not
      // looked at.
      Values_AppendUtf8(e.text[Values_GetLanguageIndex()]);
      return 1;
    }
    if (e.value < value) lo = mid + 1; else hi = mid - 1;
  }
  return 0;
}

void AppendQuantityNumber(int32_t value, ValueTextMode mode) {
  if (mode & VALUE_TEXT_NUMBER) Values_AppendNumber(value, 10, 12, 0, 0);
}

void AppendHoursMinutesOrBlank(int32_t minutes) {
  // A time of day that is not set (-1) or any negative count of minutes has no clock text.
  if (minutes < 0) {
    Values_AppendUtf8("--:--");
    return;
  }
  Values_AppendHoursMinutes(minutes, 1);
}

// A run of set bits from a to b (numbered from 1).
void AppendRun(int a, int b) {
  Values_AppendNumber(a, 10, 12, 0, 0);
  if (b == a) return;
  // A run of two bits is listed and a longer one is shortened: bits 1 and 2 give "1,2", bits 1 to
  // 3 give "1-3".
  Values_AppendUtf8(b - a >= 2 ? "-" : ",");
  Values_AppendNumber(b, 10, 12, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------- languages
int Values_GetLanguageIndex() {
  // The index comes from the application hook. One outside the table falls back to language 0, so
  // callers can use the result directly as an array index.
  int32_t i = Values_App_Hooks.Menu_GetLanguageIndex();
  return i >= 0 && i < TEXT_LANGUAGE_COUNT ? static_cast<int>(i) : 0;
}

int Values_AppendWord(int word) {
  // An unknown word appends nothing and returns the line length as it stands.
  if (word < 0 || word >= TEXT_WORD_COUNT) return Values_GetLineLength();
  return Values_AppendUtf8(Texts_Words[word][Values_GetLanguageIndex()]);
}

uint32_t Values_QuantityKey(uint8_t quantity) {
  switch (quantity) {
    case VALUE_QUANTITY_T: return VALUE_QUANTITY_KEY_TEMPERATUR;
    case VALUE_QUANTITY_DT: return VALUE_QUANTITY_KEY_TEMPERATURDIFFERENZ;
    case VALUE_QUANTITY_P: return VALUE_QUANTITY_KEY_DRUCK;
    case VALUE_QUANTITY_Q: return VALUE_QUANTITY_KEY_VOLUMENSTROM;
    case VALUE_QUANTITY_E: return VALUE_QUANTITY_KEY_EINSTRAHLUNG;
    case VALUE_QUANTITY_S: return VALUE_QUANTITY_KEY_SCHALTER;
    case VALUE_QUANTITY_RH: return VALUE_QUANTITY_KEY_LUFTFEUCHTIGKEIT;
    default: return 0;
  }
}

// ------------------------------------------------------------ enumerations
uint32_t Values_AppendEnumText(int enumNr, int32_t value) {
  // Numbers run from 1 to TEXT_ENUM_LAST inclusive. 0 is refused because template rows use it for
  // "no enumeration".
  if (enumNr < 1 || enumNr > TEXT_ENUM_LAST) return 0;
  return AppendFromTable(&Texts_Enums[enumNr], value);
}

// A kind without a table passes null on, which AppendFromTable answers with 0.
uint32_t Values_AppendKindEnumText(uint16_t kind, int32_t value) { return AppendFromTable(KindTable(kind), value); }

bool Values_KindHasEnumeration(uint16_t kind) { return KindTable(kind) != nullptr; }

// ----------------------------------------------------------- base templates
int Values_BaseInfo(uint16_t kind, ValueInfo* info) {
  // The lookup decides between the general rule and a table row. Either way info->editDigit must
  // be set beforehand, as the step is worked out for that one digit.
  const BaseTemplate* b = FindBase(kind);
  if (b == nullptr) {
    // An unknown kind still gets its code written, with range 0..0, step 1 at digit 0 and grid 1.
    // The return value 0 is the only sign that no row was found.
    ApplyRule(kind, 0, 0, info);
    return 0;
  }
  // The general rule goes first because it resets step, grid, wrap and digitwise, which the lines
  // below replace from the row. For kind 284 at edit digit 1 the step goes from 0 to 15, the grid
  // from 1 to 15, and both flags are set.
  ApplyRule(kind, b->min, b->max, info);
  if (b->steps != nullptr) info->step = StepAt(b->steps, b->stepCount, info->editDigit);
  info->grid = b->grid;
  if (b->flags & BASE_WRAP) info->wrap = 1;
  if (b->flags & BASE_DIGITWISE) info->digitwise = 1;
  if (b->unitSelectorId != 0) info->unitSelectorId = b->unitSelectorId;
  // Gives the describe the same table that Values_BaseText prints from. It becomes null if the
  // kind has no text table.
  if (b->print == PRINT_ENUM) info->textTable = KindTable(kind);
  return 1;
}

void Values_BaseText(uint16_t kind, ValueId id, int32_t value, ValueTextMode mode) {
  const BaseTemplate* b = FindBase(kind);
  // A kind without a base row can still have an enumeration, and then prints it, although
  // Values_BaseInfo gives such a kind only the general rule and no textTable.
  uint8_t print = b != nullptr ? b->print : static_cast<uint8_t>(Values_KindHasEnumeration(kind) ? PRINT_ENUM : PRINT_NONE);
  switch (print) {
    case PRINT_ENUM:
      // Enumeration texts ignore the mode, and a value without an entry prints nothing: there is
      // no fallback to the number here.
      Values_AppendKindEnumText(kind, value);
      break;
    case PRINT_NUMBER:
      Values_TemplateText_Zahl(id, value, mode);
      break;
    case PRINT_MINUTES:
      Values_TemplateText_Minuten(id, value, mode);
      break;
    case PRINT_TEXT:
      Values_TemplateText_Text(id, value, mode);
      break;
    case PRINT_MASK:
      Values_AppendMaskText(value, mode);
      break;
    default:
      break;
  }
}

void Values_TemplateSetRange(ValueInfo* info, int32_t min, int32_t max) {
  SetMin(info, min);
  SetMax(info, max);
}

// The kind comes from the model through the id; the value plays no part. The print function below
// resolves the kind in the same way, so the two stay in agreement.
void Values_TemplateInfo_ByKind(ValueId id, int32_t, ValueInfo* info) { Values_BaseInfo(Values_GetModelKind(id), info); }

void Values_TemplateText_ByKind(ValueId id, int32_t value, ValueTextMode mode) {
  Values_BaseText(Values_GetModelKind(id), id, value, mode);
}

void Values_TemplateInfo_Zahl(ValueId, int32_t, ValueInfo* info) { Values_BaseInfo(130, info); }
void Values_TemplateInfo_Maske(ValueId, int32_t, ValueInfo* info) { Values_BaseInfo(125, info); }

void Values_TemplateInfo_MaskeVoll(ValueId, int32_t, ValueInfo* info) {
  Values_BaseInfo(125, info);
  // Has to follow the base call, which sets the range to 0..0. Only the maximum is replaced.
  SetMax(info, 65535);
}

void Values_TemplateInfo_Dauer(ValueId, int32_t, ValueInfo* info) { Values_BaseInfo(247, info); }

void Values_TemplateInfo_Uhrzeit(ValueId, int32_t, ValueInfo* info) {
  Values_BaseInfo(247, info);
  // 1439 is 23 * 60 + 59, the last minute of a day. Steps and grid stay those of kind 247: 60
  // minutes at digit 0 and none at later digits. Kind 284 differs, with its quarter-hour digit and
  // its -1 for a time that is not set.
  SetMax(info, 1439);
  info->wrap = 1;
}

void Values_TemplateInfo_Sekunden(ValueId, int32_t, ValueInfo* info) {
  Values_BaseInfo(130, info);
  SetMax(info, 8640000);
}

void Values_TemplateInfo_DeaktiviertAktiviert(ValueId, int32_t, ValueInfo* info) { Values_BaseInfo(3, info); }
void Values_TemplateInfo_Handbetrieb(ValueId, int32_t, ValueInfo* info) { Values_BaseInfo(68, info); }

void Values_TemplateInfo_Gruppe(ValueId id, int32_t, ValueInfo* info) {
  // Calls the general rule directly, not Values_BaseInfo, so a group value gets no steps, unit
  // selector or text table even if its kind has a base row.
  ApplyRule(Values_GetModelKind(id), 0, 0, info);
}

namespace {

// Common part of the quantity templates: kind 130 first, then the key, the range if asked for, and
// the step. With setRange false, min and max are ignored and the 0..0 of the base stays.
void Quantity(ValueInfo* info, uint8_t quantity, int32_t min, int32_t max, int32_t step, bool setRange) {
  Values_BaseInfo(130, info);
  // Written even for VALUE_QUANTITY_NONE, where it becomes 0. Values_RowInfo differs: it leaves
  // the key alone in that case.
  info->quantityKey = Values_QuantityKey(quantity);
  if (setRange) {
    SetMin(info, min);
    SetMax(info, max);
  }
  // The step counts at edit digit 0 only, and the grid equals it. The bar and psi templates pass
  // 10, so both step and grid become 10.
  info->step = info->editDigit == 0 ? step : 0;
  info->grid = step;
}

}  // namespace

// Both temperature units get the same describe and the same quantity key; the unit is not recorded
// in the info.
void Values_TemplateInfo_Temperatur_C(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_T, 0, 0, 1, false); }
void Values_TemplateInfo_Temperatur_F(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_T, 0, 0, 1, false); }
void Values_TemplateInfo_Temperaturdifferenz_K(ValueId, int32_t, ValueInfo* info) {
  Quantity(info, VALUE_QUANTITY_DT, 0, 0, 1, false);
}
void Values_TemplateInfo_Temperaturdifferenz_R(ValueId, int32_t, ValueInfo* info) {
  Quantity(info, VALUE_QUANTITY_DT, 0, 0, 1, false);
}
void Values_TemplateInfo_Druck(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_P, 0, 0, 1, false); }
void Values_TemplateInfo_Druck_Bar(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_P, 0, 0, 10, false); }
void Values_TemplateInfo_Druck_Psi(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_P, 0, 0, 10, false); }
void Values_TemplateInfo_Volumenstrom(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_Q, 1, 99999, 1, true); }
// Starts at 0, whereas the flow template above has a minimum of 1.
void Values_TemplateInfo_VolumenstromSensor(ValueId, int32_t, ValueInfo* info) {
  Quantity(info, VALUE_QUANTITY_Q, 0, 99999, 1, true);
}
void Values_TemplateInfo_Einstrahlung(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_E, 0, 1500, 1, true); }
void Values_TemplateInfo_Prozent(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_NONE, 0, 100, 1, true); }
void Values_TemplateInfo_Luftfeuchtigkeit(ValueId, int32_t, ValueInfo* info) {
  Quantity(info, VALUE_QUANTITY_RH, 0, 100, 1, true);
}

void Values_TemplateInfo_Schalter(ValueId, int32_t, ValueInfo* info) {
  // Built on kind 241, not on the plain number, so the range is 0..1 and the enumeration table of
  // that kind is set. That is why it does not go through Quantity.
  Values_BaseInfo(241, info);
  info->quantityKey = VALUE_QUANTITY_KEY_SCHALTER;
}

void Values_TemplateInfo_Energie(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_NONE, 0, 999999999, 1, true); }
void Values_TemplateInfo_Volumen(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_NONE, 0, 999999, 1, true); }
void Values_TemplateInfo_Zaehler(ValueId, int32_t, ValueInfo* info) { Quantity(info, VALUE_QUANTITY_NONE, 0, 9999, 1, true); }

// ---------------------------------------------------------------- prints
void Values_TemplateText_Zahl(ValueId, int32_t value, ValueTextMode mode) { AppendQuantityNumber(value, mode); }

void Values_TemplateText_Minuten(ValueId, int32_t value, ValueTextMode mode) {
  if (mode & VALUE_TEXT_NUMBER) AppendHoursMinutesOrBlank(value);
}

void Values_TemplateText_Text(ValueId id, int32_t, ValueTextMode) {
  // The text is read straight from the storage variable of the record; the value and mode
  // arguments are not used.
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr || record->storage.variable == nullptr) return;
  uint16_t type = record->type;
  // The type code carries the length: VALUE_TYPE_TEXT + 20 means up to 20 bytes. The bounds are
  // exclusive, so a length of 0 and the codes from VALUE_TYPE_BYTES on print nothing.
  if (type <= VALUE_TYPE_TEXT || type >= VALUE_TYPE_BYTES) return;
  // The variable holds up to n bytes of UTF-8, NUL-terminated when shorter.
  int n = type - VALUE_TYPE_TEXT;
  char text[64];
  // At most 63 bytes are copied, which leaves room for the terminator.
  if (n > static_cast<int>(sizeof text) - 1) n = sizeof text - 1;
  const auto* p = static_cast<const char*>(record->storage.variable);
  int i = 0;
  for (; i < n && p[i] != 0; ++i) text[i] = p[i];
  // Needed because a variable filled to its full length holds no NUL of its own.
  text[i] = 0;
  Values_AppendUtf8(text);
}

void Values_TemplateText_Leer(ValueId, int32_t, ValueTextMode) {}

void Values_TemplateText_Prozent(ValueId, int32_t value, ValueTextMode mode) {
  AppendQuantityNumber(value, mode);
  // Number and unit are separate mode bits, so a caller can print the sign alone or leave it out.
  if (mode & VALUE_TEXT_UNIT) Values_AppendUtf8("%");
}

void Values_TemplateText_EinAus(ValueId, int32_t value, ValueTextMode) { Values_AppendEnumText(7, value); }

void Values_AppendForm(const ValueTextForm* form, int32_t value, ValueTextMode mode) {
  if (mode & VALUE_TEXT_NUMBER) {
    // A divisor of 0 or less counts as 1, which rules out a division by zero.
    int32_t d = form->divisor > 0 ? form->divisor : 1;
    // Integer division drops the remainder toward zero: 1234 with divisor 10 passes 123 on, and
    // -15 passes -1. The decimals tell Values_AppendNumber how to show the quotient; they do not
    // bring the lost digits back.
    Values_AppendNumber(value / d, 10, 12, form->decimals, 0);
  }
  if ((mode & VALUE_TEXT_UNIT) && form->suffix != nullptr) Values_AppendUtf8(form->suffix);
}

void Values_AppendMaskText(int32_t value, ValueTextMode mode) {
  // The edit form alone (the bit rows of the mask's edit) prints the bit's number too.
  if (!(mode & (VALUE_TEXT_NUMBER | VALUE_TEXT_EDIT))) return;
  // A negative value is not read as a bit set. Values_RowText therefore handles its "all" value -1
  // before it comes here, provided the number is asked for.
  if (value < 0) {
    Values_AppendUtf8("???");
    return;
  }
  // Zero must be dealt with before the edit branch, whose search for the lowest set bit would find
  // no end without one.
  if (value == 0) {
    Values_AppendUtf8("-");
    return;
  }
  uint32_t v = static_cast<uint32_t>(value);
  // The edit form wins when both mode bits are set.
  if (mode & VALUE_TEXT_EDIT) {
    int lowest = 0;
    while (!((v >> lowest) & 1)) ++lowest;
    Values_AppendNumber(lowest + 1, 10, 12, 0, 0);
    // v & (v - 1) clears the lowest set bit, so a remainder means that more bits follow. Value 12
    // has bits 3 and 4: it prints "3", and 12 & 11 = 8 adds the "+".
    if (v & (v - 1)) Values_AppendUtf8("+");
    return;
  }
  bool first = true;
  // Bits 0 to 30 are enough, since a negative value has already returned. Value 23 (bits 0, 1, 2
  // and 4) gives the run "1-3", then a comma and "5". Value 128 gives "8" followed by the question
  // marks below.
  for (int bit = 0; bit < 31;) {
    if (!((v >> bit) & 1)) {
      ++bit;
      continue;
    }
    int end = bit;
    while (end + 1 < 31 && ((v >> (end + 1)) & 1)) ++end;
    if (!first) Values_AppendUtf8(",");
    AppendRun(bit + 1, end + 1);
    first = false;
    // Continues behind the run just printed, so no bit is listed twice.
    bit = end + 1;
  }
  // Masks reach at most seven bits; a wider value is flagged as not understood.
  if (v > 127) Values_AppendUtf8("???");
}

// ------------------------------------------------------------ template rows
const ValueTemplateRow* Values_FindTemplateRow(ValueId id) {
  if (id == 0) return nullptr;
  // With no entries hi is -1, the loop is skipped and the result is null.
  int lo = 0, hi = static_cast<int>(Values_TemplateRowValueCount) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    // Goes through the index table, parallel to the ids, so several values can share one row.
    if (Values_TemplateRowIds[mid] == id) return &Values_TemplateRows[Values_TemplateRowIndex[mid]];
    if (Values_TemplateRowIds[mid] < id) lo = mid + 1; else hi = mid - 1;
  }
  return nullptr;
}

void Values_RowInfo(const ValueTemplateRow* row, ValueInfo* info) {
  if (row == nullptr) return;
  // Must come first: it resets the fields that the row's parts then override. A part whose flag is
  // missing keeps what the base of the kind gave.
  Values_BaseInfo(row->kind, info);
  // Without a quantity the key stays as the caller left it, as the base layer does not write it
  // either.
  if (row->quantity != VALUE_QUANTITY_NONE) info->quantityKey = Values_QuantityKey(row->quantity);
  if (row->flags & VALUE_ROW_RANGE) {
    SetMin(info, row->min);
    SetMax(info, row->max);
  }
  if (row->flags & VALUE_ROW_STEPS) {
    info->step = StepAt(row->steps, row->stepCount, info->editDigit);
    info->grid = row->grid;
    // A row with its own steps also cancels the digitwise entry of the base. For kind 284 that
    // flag survives only in rows without VALUE_ROW_STEPS.
    info->digitwise = 0;
  }
  // The flag can only switch wrapping on. A row of kind 284 wraps even without it, because the
  // base has already set it.
  if (row->flags & VALUE_ROW_WRAP) info->wrap = 1;
  // Replaces the table of the kind by the numbered one. The special enumeration of
  // VALUE_STYLE_NUMBER is not announced here; only the print uses it.
  if (row->textStyle == VALUE_STYLE_ENUM && row->enumNr >= 1 && row->enumNr <= TEXT_ENUM_LAST)
    info->textTable = &Texts_Enums[row->enumNr];
}

void Values_RowText(const ValueTemplateRow* row, ValueId id, int32_t value, ValueTextMode mode) {
  if (row == nullptr) return;
  switch (row->textStyle) {
    case VALUE_STYLE_NUMBER:
      // Tried before the unassigned check, so an entry for that very value would win. A match ends
      // the print in every mode, without a suffix.
      if (row->enumNr != 0 && Values_AppendEnumText(row->enumNr, value)) return;
      if (static_cast<uint32_t>(value) == VALUE_UNASSIGNED) {
        // A live value without a source (no channel assigned) has no number.
        if (mode & VALUE_TEXT_NUMBER) Values_PrintDashes();
        // Returns in unit mode as well, so no suffix is printed for a missing number.
        return;
      }
      Values_AppendForm(&row->forms[0], value, mode);
      break;
    case VALUE_STYLE_HOURS_MINUTES:
      Values_TemplateText_Minuten(id, value, mode);
      break;
    case VALUE_STYLE_ENUM:
      Values_AppendEnumText(row->enumNr, value);
      break;
    case VALUE_STYLE_MASK_COLLECTOR:
    case VALUE_STYLE_MASK_STORE:
    case VALUE_STYLE_MASK_CIRCUIT:
      if (value == -1 && (mode & VALUE_TEXT_NUMBER)) {
        if (row->textStyle == VALUE_STYLE_MASK_COLLECTOR) {
          Values_AppendWord(TEXT_WORD_AlleKollektoren);
        } else if (row->textStyle == VALUE_STYLE_MASK_STORE) {
          Values_AppendWord(TEXT_WORD_AlleSpeicher);
        } else {
          Values_AppendWord(TEXT_WORD_AlleHeizkreise);
          Values_AppendUtf8(" ");
        }
        return;
      }
      Values_AppendMaskText(value, mode);
      break;
    case VALUE_STYLE_BY_UNIT:
      if (static_cast<uint32_t>(value) == VALUE_UNASSIGNED) {
        if (mode & VALUE_TEXT_NUMBER) Values_PrintDashes();
        return;
      }
      // The selector bit, 0 or 1, is the index of the form. With unitBit 2 and a selector of 4, (4
      // >> 2) & 1 = 1 picks forms[1]. The value itself is the same for both forms; only divisor,
      // decimals and suffix differ.
      Values_AppendForm(&row->forms[(Persistents_GetUnitSelector() >> row->unitBit) & 1], value, mode);
      break;
    case VALUE_STYLE_KIND:
      Values_BaseText(row->kind, id, value, mode);
      break;
    default:  // none, or a handler of its own
      break;
  }
}

// A value without a row falls back to the base template of its model kind. Values_TemplateText_Row
// makes the same choice, so describe and print rest on the same source; change both together.
void Values_TemplateInfo_Row(ValueId id, int32_t, ValueInfo* info) {
  const ValueTemplateRow* row = Values_FindTemplateRow(id);
  if (row != nullptr) {
    Values_RowInfo(row, info);
  } else {
    Values_BaseInfo(Values_GetModelKind(id), info);
  }
}

void Values_TemplateText_Row(ValueId id, int32_t value, ValueTextMode mode) {
  const ValueTemplateRow* row = Values_FindTemplateRow(id);
  if (row != nullptr) {
    Values_RowText(row, id, value, mode);
  } else {
    Values_BaseText(Values_GetModelKind(id), id, value, mode);
  }
}

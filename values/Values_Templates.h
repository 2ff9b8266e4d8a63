#pragma once
// Value templates: the base templates of every kind code (kind, static range,
// entry steps), the quantity templates on which the unit-bearing templates
// build, the enumeration texts in the current language, and the interpreters
// of the template rows that the value model generates.
#include <cstdint>

#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_TemplateRows.h"

// quantityKey constants of the physical quantities.
inline constexpr uint32_t VALUE_QUANTITY_KEY_TEMPERATUR = 1076031662u;
inline constexpr uint32_t VALUE_QUANTITY_KEY_TEMPERATURDIFFERENZ = 681684403u;
inline constexpr uint32_t VALUE_QUANTITY_KEY_DRUCK = 268217881u;
inline constexpr uint32_t VALUE_QUANTITY_KEY_VOLUMENSTROM = 2636984u;
inline constexpr uint32_t VALUE_QUANTITY_KEY_EINSTRAHLUNG = 1179280278u;
inline constexpr uint32_t VALUE_QUANTITY_KEY_SCHALTER = 1245781650u;
inline constexpr uint32_t VALUE_QUANTITY_KEY_LUFTFEUCHTIGKEIT = 650682605u;
uint32_t Values_QuantityKey(uint8_t quantity);  // ValueQuantity -> key, 0 for none

// Ids of the unit selectors that a two-unit kind names in unitSelectorId.
inline constexpr ValueId VALUE_SELECTOR_TEMPERATUR = 60;
inline constexpr ValueId VALUE_SELECTOR_VOLUMENSTROM = 61;
inline constexpr ValueId VALUE_SELECTOR_DRUCK = 62;
inline constexpr ValueId VALUE_SELECTOR_LEISTUNG = 64;

// ---------------------------------------------------------------- languages
// The current text language, 0..6.
int Values_GetLanguageIndex();
// Appends the text of a translated word (TextWord of the generated tables) in the current language.
int Values_AppendWord(int word);

// ------------------------------------------------------------ enumerations
// Enumeration text functions: append the value's text in the current language
// and return 1, or append nothing and return 0 when the value has no entry.
uint32_t Values_AppendEnumText(int enumNr, int32_t value);      // the numbered enumerations
uint32_t Values_AppendKindEnumText(uint16_t kind, int32_t value);  // the enumerations of base kinds
// True when the kind has an enumeration of its own.
bool Values_KindHasEnumeration(uint16_t kind);

// ----------------------------------------------------------- base templates
// The base template of a kind code: kind, range, steps, grid, wrap and unit
// selector as the table of base templates gives them. A kind without a row of
// its own gets the general rule with range 0..0. An enumerated kind names its
// text table (a TextTable of the generated text tables) in textTable.
// Returns 1 for a known kind.
int Values_BaseInfo(uint16_t kind, ValueInfo* info);
// Sets minimum and maximum as a base layer does: with their base values and no source.
void Values_TemplateSetRange(ValueInfo* info, int32_t min, int32_t max);
// The base describe and print of the value's own kind (the kind the model gives it).
void Values_TemplateInfo_ByKind(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateText_ByKind(ValueId id, int32_t value, ValueTextMode mode);
// The base print of a kind code: its enumeration, a plain number, hh:mm, the
// value's text variable, or nothing.
void Values_BaseText(uint16_t kind, ValueId id, int32_t value, ValueTextMode mode);

// Named base templates.
void Values_TemplateInfo_Zahl(ValueId id, int32_t value, ValueInfo* info);             // 130, range open
void Values_TemplateInfo_Maske(ValueId id, int32_t value, ValueInfo* info);            // 125, range open
void Values_TemplateInfo_MaskeVoll(ValueId id, int32_t value, ValueInfo* info);        // 125, 0..65535
void Values_TemplateInfo_Dauer(ValueId id, int32_t value, ValueInfo* info);            // 247, minutes, range open
void Values_TemplateInfo_Uhrzeit(ValueId id, int32_t value, ValueInfo* info);          // 247, 0..1439, wrap
void Values_TemplateInfo_Sekunden(ValueId id, int32_t value, ValueInfo* info);         // 130, 0..8640000
void Values_TemplateInfo_DeaktiviertAktiviert(ValueId id, int32_t value, ValueInfo* info);  // 3
void Values_TemplateInfo_Handbetrieb(ValueId id, int32_t value, ValueInfo* info);      // 68
void Values_TemplateInfo_Gruppe(ValueId id, int32_t value, ValueInfo* info);           // group values: kind, 0..0

// Quantity templates (on the plain-number base).
void Values_TemplateInfo_Temperatur_C(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateInfo_Temperatur_F(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateInfo_Temperaturdifferenz_K(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateInfo_Temperaturdifferenz_R(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateInfo_Druck(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateInfo_Druck_Bar(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateInfo_Druck_Psi(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateInfo_Volumenstrom(ValueId id, int32_t value, ValueInfo* info);        // 1..99999, tenths per minute
void Values_TemplateInfo_VolumenstromSensor(ValueId id, int32_t value, ValueInfo* info);  // 0..99999, per hour
void Values_TemplateInfo_Einstrahlung(ValueId id, int32_t value, ValueInfo* info);        // 0..1500
void Values_TemplateInfo_Prozent(ValueId id, int32_t value, ValueInfo* info);             // 0..100
void Values_TemplateInfo_Luftfeuchtigkeit(ValueId id, int32_t value, ValueInfo* info);    // 0..100, RH
void Values_TemplateInfo_Schalter(ValueId id, int32_t value, ValueInfo* info);            // 241, 0..1, S
void Values_TemplateInfo_Energie(ValueId id, int32_t value, ValueInfo* info);             // 0..999999999
void Values_TemplateInfo_Volumen(ValueId id, int32_t value, ValueInfo* info);             // 0..999999
void Values_TemplateInfo_Zaehler(ValueId id, int32_t value, ValueInfo* info);             // 0..9999

// Base prints.
void Values_TemplateText_Zahl(ValueId id, int32_t value, ValueTextMode mode);      // plain number
void Values_TemplateText_Minuten(ValueId id, int32_t value, ValueTextMode mode);   // hh:mm
void Values_TemplateText_Text(ValueId id, int32_t value, ValueTextMode mode);      // the value's text variable
void Values_TemplateText_Leer(ValueId id, int32_t value, ValueTextMode mode);      // nothing
void Values_TemplateText_Prozent(ValueId id, int32_t value, ValueTextMode mode);   // v, "%"
void Values_TemplateText_EinAus(ValueId id, int32_t value, ValueTextMode mode);    // enumeration 7

// ------------------------------------------------------------ template rows
// The row of a value, null when the model gives it none.
const ValueTemplateRow* Values_FindTemplateRow(ValueId id);
// Interpreters of a row: the info part (base of the row's kind, quantity,
// range, steps, wrap) and the text part (number forms, hh:mm, enumerations,
// bit masks, unit-dependent forms; mode bit 2 asks for the number, bit 3 for the unit).
void Values_RowInfo(const ValueTemplateRow* row, ValueInfo* info);
void Values_RowText(const ValueTemplateRow* row, ValueId id, int32_t value, ValueTextMode mode);
// The describe and print functions of values described by their row.
void Values_TemplateInfo_Row(ValueId id, int32_t value, ValueInfo* info);
void Values_TemplateText_Row(ValueId id, int32_t value, ValueTextMode mode);

// One number form: value / divisor with its decimals (mode bit 2), then the suffix (mode bit 3).
void Values_AppendForm(const ValueTextForm* form, int32_t value, ValueTextMode mode);
// The bit-mask text of a value ("1,3", "1-3", ...); in edit form the lowest bit and "+".
void Values_AppendMaskText(int32_t value, ValueTextMode mode);

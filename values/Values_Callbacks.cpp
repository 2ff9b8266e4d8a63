// Describe and print functions of particular kinds of values.
#include "Values_Callbacks.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "Persistents_Blocks.h"
#include "Tvm_Calendar.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Templates.h"
#include "Values_Text.h"
#include "Values_TextTables.h"
#include "Values_AppHooks.h"

namespace {

bool WantsNumber(ValueTextMode mode) { return (mode & VALUE_TEXT_NUMBER) != 0; }
bool WantsUnit(ValueTextMode mode) { return (mode & VALUE_TEXT_UNIT) != 0; }
// Compared as unsigned because the mark 0xDEADDEAD has its top bit set and arrives here as a
// negative int32_t. The print functions that give negative values a meaning must therefore make
// this test first, or the mark would be taken for a state code.
bool IsUnassigned(int32_t value) { return static_cast<uint32_t>(value) == VALUE_UNASSIGNED; }

constexpr int kEnumEinAus = 7;               // 0 Aus, 1 Ein
constexpr uint16_t kKindRelaisStatus = 262;  // 0 Frei .. 10 Aktiv

void Number(int32_t n) { Values_AppendNumber(n, 10, 12, 0, 0); }

void Text(const char* prefix, int32_t n) {
  Values_AppendUtf8(prefix);
  Number(n);
}

// A sensor without a record yields type 0, which matches neither type constant below, so the
// callers fall through to their plain "S" names.
int SensorType(int sensor) {
  const SensorTeilA* a = Sensor_TeilA(Sensor_DescriptorOf(sensor));
  return a != nullptr ? a->Type : 0;
}

constexpr int SENSOR_TYPE_IMPULS = 7;
constexpr int SENSOR_TYPE_DIGITAL = 8;

// A channel number of a relay, shared by the relay print and the references.
void AppendRelais(int32_t v) {
  if (v == 0) {
    Values_AppendUtf8("-");
  } else if (v >= 1 && v <= 14) {
    Text("R", v);
  } else if (v >= 15 && v <= 39) {
    // Numbers 15..39 are five groups of five relays. With v = 22 the offset is 7: 7 / 5 + 1 = 2
    // and 7 % 5 + 1 = 3, so the text is "M2-R3".
    Text("M", (v - 15) / 5 + 1);
    Text("-R", (v - 15) % 5 + 1);
  } else if (v == 40 || v == 41) {
    Text(Values_GetLanguageIndex() == 0 ? "Anf." : "Dem.", v - 39);
  } else {
    // Beyond the named relays: the plain number, never a stop of the system.
    Number(v);
  }
}

void AppendAusgang(int32_t v) {
  static const char* const kNames[] = {"-", "A", "B", "C", "D"};
  // The bounds check keeps the index inside the five names. Index 0 is the dash, so 2 prints "B".
  if (v >= 0 && v <= 4) {
    Values_AppendUtf8(kNames[v]);
  } else {
    Number(v);
  }
}

// The name of a function id (identifier in the low byte, index in the high
// byte) from a kind's enumeration; without a name the whole id in hex.
void AppendFunctionName(uint16_t kind, int32_t value) {
  if (!Values_AppendKindEnumText(kind, value & 0xFF)) {
    Values_AppendNumber(value, 16, 8, 0, 1);
    return;
  }
  // The index is added when the high byte holds one. The id 0x0203 (515) looks up name 3 and then
  // adds a blank and 515 >> 8 = 2; the id 0x0003 prints the bare name.
  if (value > 255) {
    Values_AppendUtf8(" ");
    Number(value >> 8);
  }
}

// A function reference has no unit, so a request for the unit alone adds nothing. The kind picks
// the enumeration that names the low byte; the wrappers further down differ in nothing else.
void PrintFunction(uint16_t kind, int32_t value, ValueTextMode mode) {
  if (WantsNumber(mode)) AppendFunctionName(kind, value);
}

uint32_t ReadU32(ValueId id) { return static_cast<uint32_t>(Values_GetById(id)); }

void AppendDaysHours(int32_t days, int32_t hours, const char* between) {
  Number(days);
  Values_AppendUtf8(between);
  Number(hours);
  Values_AppendUtf8(" h");
}

// The id of a value of the same instance: the value's own name with its
// suffix replaced (Wmz3_AlternativWert -> Wmz3_AlternativAnzeigeEinheit); 0
// when the name does not end in the suffix or the sibling does not exist.
ValueId SiblingId(ValueId id, const char* ownSuffix, const char* siblingSuffix) {
  const char* name = Values_GetName(id);
  if (name == nullptr) return 0;
  size_t n = std::strlen(name);
  size_t own = std::strlen(ownSuffix);
  size_t sibling = std::strlen(siblingSuffix);
  char buffer[128];
  // The order of the tests matters: n < own has to be ruled out first, because n - own is unsigned
  // and would wrap, sending strcmp outside the name. The last test keeps the new name to at most
  // 127 characters, leaving room for the terminating zero that the second memcpy copies along.
  if (n < own || std::strcmp(name + n - own, ownSuffix) != 0 || n - own + sibling >= sizeof buffer) return 0;
  std::memcpy(buffer, name, n - own);
  std::memcpy(buffer + n - own, siblingSuffix, sibling + 1);
  return Values_FindIdByName(buffer);
}

// Calls the other value's print function directly instead of going through Values_AppendText,
// which would empty the line buffer unless the append bit is set and so lose the text already
// there. A value without a record or without its own print function adds nothing.
void PrintValueOf(ValueId other, ValueTextMode mode) {
  const ValueRecord* r = Values_FindRecordById(other);
  if (r != nullptr && r->print != nullptr) r->print(other, Values_GetRaw(other, r, 1), mode);
}


}  // namespace

// ------------------------------------------------------ channel numbers
void Values_PrintSensorNr(ValueId, int32_t v, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  if (v == 0) {
    Values_AppendUtf8("-");
  } else if (v >= 1 && v <= 12) {
    Text("S", v);
  } else if (v == 13) {
    // Inputs 13 to 15 have no fixed name: the text depends on the sensor type configured at the
    // time of printing, so the same number can read differently after a type change.
    if (SensorType(13) == SENSOR_TYPE_IMPULS) Text("IMP", 1); else Text("S", 9);
  } else if (v == 14) {
    if (SensorType(14) == SENSOR_TYPE_IMPULS) Text("IMP", 2); else Text("S", 14);
  } else if (v == 15) {
    int type = SensorType(15);
    if (type == SENSOR_TYPE_IMPULS) {
      Text("IMP", 3);
    } else if (type == SENSOR_TYPE_DIGITAL) {
      Values_AppendEnumText(34, SENSOR_TYPE_DIGITAL);
    } else {
      Text("S", 15);
    }
  } else if (v == 16) {
    Values_AppendUtf8("KT27");
  } else if (v == 17 || v == 18) {
    Text("Ga", v - 16);
  } else if (v == 19 || v == 20) {
    Text("Gd", v - 18);
  } else if (v == 21) {
    Values_AppendUtf8("TV1");
  } else if (v >= 22 && v <= 51) {
    // Numbers 22..51 are five groups of six sensors. With v = 30 the offset is 8: 8 / 6 + 1 = 2
    // and 8 % 6 + 1 = 3, giving "M2-S3".
    Text("M", (v - 22) / 6 + 1);
    Text("-S", (v - 22) % 6 + 1);
  } else if (v >= 52 && v <= 58) {
    int lang = Values_GetLanguageIndex();
    Text(lang == 0 ? "HK" : lang == 2 ? "CC" : "HC", v - 51);
  } else if (v >= 59 && v <= 65) {
    Text("FV", v - 58);
  } else {
    // A number outside the sensors: shown as it is instead of stopping the system.
    Number(v);
  }
}

void Values_PrintRelaisNr(ValueId, int32_t v, ValueTextMode mode) {
  if (WantsNumber(mode)) AppendRelais(v);
}

void Values_PrintAusgangNr(ValueId, int32_t v, ValueTextMode mode) {
  if (WantsNumber(mode)) AppendAusgang(v);
}

void Values_PrintRelaisOderAusgang(ValueId, int32_t v, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  int relay = 0;
  int output = 0;
  // A result of 2 selects the output; any other result is treated as a relay. Both numbers start
  // at 0, so a relay number the decoder leaves untouched prints "-".
  if (Values_App_Hooks.RelaisOderAusgang_Decode(static_cast<uint16_t>(v), &relay, &output) == 2) {
    AppendAusgang(output);
  } else {
    AppendRelais(relay);
  }
}

void Values_TemplateText_AktorNr(ValueId, int32_t n, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  const AktorTeilA* aktor = Aktor_TeilA(Aktor_DescriptorOf(n));
  if (aktor == nullptr || (aktor->RelaisNr == 0 && aktor->AusgangNr == 0)) {
    Values_AppendUtf8("-");
    return;
  }
  // The separator belongs to the relay branch, so it appears just when an output follows. Relay 3
  // with output 2 prints "R3;B", relay 3 alone "R3", output 2 alone "B".
  if (aktor->RelaisNr != 0) {
    AppendRelais(aktor->RelaisNr);
    if (aktor->AusgangNr != 0) Values_AppendUtf8(";");
  }
  if (aktor->AusgangNr != 0) AppendAusgang(aktor->AusgangNr);
}

void Values_InfoImpulszaehlerSensorNr(ValueId id, int32_t v, ValueInfo* info) {
  Values_TemplateInfo_Row(id, v, info);
  bool allowed = v == 0 || (v >= 13 && v <= 15 && SensorType(v) == SENSOR_TYPE_IMPULS);
  // The mark is added on top of the row's description and is not cleared for an allowed number, so
  // a restriction set by the row stays in force.
  if (!allowed) info->notAllowed = 1;
}

// ---------------------------------------------------- function references
void Values_PrintSensorFunktion(ValueId, int32_t v, ValueTextMode mode) { PrintFunction(171, v, mode); }
void Values_PrintAktorFunktion(ValueId, int32_t v, ValueTextMode mode) { PrintFunction(5, v, mode); }
void Values_PrintSortierteAnlageWf(ValueId, int32_t v, ValueTextMode mode) { PrintFunction(26, v, mode); }
void Values_PrintSortierteSolarWf(ValueId, int32_t v, ValueTextMode mode) { PrintFunction(237, v, mode); }
void Values_PrintSortierteHeizungWf(ValueId, int32_t v, ValueTextMode mode) { PrintFunction(122, v, mode); }
void Values_PrintSortierteRelaisFunktion(ValueId, int32_t v, ValueTextMode mode) { PrintFunction(112, v, mode); }
void Values_PrintSortierterWmz(ValueId, int32_t v, ValueTextMode mode) { PrintFunction(281, v, mode); }

void Values_PrintGruppenObjekt(ValueId, int32_t v, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  if (v == 0) {
    Values_AppendUtf8("-");
    return;
  }
  // Group in the high word; the object as a function id (type low byte, number high byte).
  int32_t group = static_cast<int32_t>(static_cast<uint32_t>(v) >> 16);
  // For v = 0x00050203 the group is 5 and the object 0x0203, which prints name 3 of kind 122
  // followed by index 2.
  int32_t object = v & 0xFFFF;
  if (group == 5) {
    AppendFunctionName(122, object);
  } else if (group == 6) {
    Values_AppendKindEnumText(77, 0);
    Values_AppendUtf8(" ");
    // The circuit number is accepted in either byte: 0x0200 and 0x0002 both print 2, since an
    // empty high byte falls back to the object as it stands.
    Number(object >> 8 != 0 ? object >> 8 : object);
  } else {
    Values_AppendUtf8("???");
  }
}

// ------------------------------------------------------------ live values
void Values_PrintEinAusLive(ValueId, int32_t v, ValueTextMode mode) {
  if (IsUnassigned(v)) {
    if (WantsNumber(mode)) Values_PrintDashes();
    return;
  }
  Values_AppendEnumText(7, v);
}

void Values_PrintProzentLive(ValueId id, int32_t v, ValueTextMode mode) {
  if (IsUnassigned(v)) {
    if (WantsNumber(mode)) Values_PrintDashes();
    return;
  }
  Values_TemplateText_Prozent(id, v, mode);
}

// One number carries three kinds of state: codes -1 and -2 for off and on, -3..-6 for the manual
// modes, and 0 upwards for a percentage. Codes below -6, apart from the unassigned mark, print
// nothing.
void Values_PrintRelaisZustand(ValueId id, int32_t v, ValueTextMode mode) {
  if (IsUnassigned(v)) {
    if (WantsNumber(mode)) Values_PrintDashes();
    return;
  }
  if (v == -1 || v == -2) {
    Values_AppendEnumText(7, ~v);  // -1 Aus, -2 Ein
  } else if (v <= -3 && v >= -6) {
    // The manual modes of a relay in manual operation: Aus, Min., Max., Ein.
    static const int32_t kModes[] = {0, 1, 3, 4};
    // The index counts down from -3, so v = -5 gives index 2 and with it mode 3, Max. The table
    // skips mode 2, which has no state code here.
    Values_AppendKindEnumText(68, kModes[-3 - v]);
  } else if (v >= 0) {
    Values_TemplateText_Prozent(id, v, mode);
  }
}

void Values_TemplateText_WertOderStriche(ValueId id, int32_t v, ValueTextMode mode) {
  Values_PrintProzentLive(id, v, mode);
}

void Values_TemplateText_StatusOderWert(ValueId id, int32_t v, ValueTextMode mode) {
  if (IsUnassigned(v)) {
    if (WantsNumber(mode)) Values_PrintDashes();
    return;
  }
  // A channel in manual operation reports its status: -3 "Hand Aus" .. -6 "Hand Ein".
  if (v < 0) {
    // The complement turns the codes into enumeration numbers from 0 up: -1 becomes 0, -3 becomes
    // 2 and -6 becomes 5.
    Values_AppendKindEnumText(kKindRelaisStatus, ~v);
  } else {
    Values_TemplateText_Prozent(id, v, mode);
  }
}

void Values_TemplateText_ZustandOderStriche(ValueId id, int32_t v, ValueTextMode mode) {
  Values_PrintEinAusLive(id, v, mode);
}

void Values_TemplateText_ZustandOderWert(ValueId id, int32_t v, ValueTextMode mode) {
  if (IsUnassigned(v)) {
    if (WantsNumber(mode)) Values_PrintDashes();
    return;
  }
  if (v < 0) {
    Values_AppendEnumText(kEnumEinAus, ~v);
  } else {
    Values_TemplateText_Prozent(id, v, mode);
  }
}

// ------------------------------------------------------- heat-meter displays
void Values_PrintWmzVolumenAnzeige(ValueId id, int32_t, ValueTextMode mode) {
  Values_AppendWmzVolumen(ReadU32(static_cast<ValueId>(id - 1)), mode);
}

void Values_AppendWmzVolumen(uint32_t litres, ValueTextMode mode) {
  bool gallons = (Persistents_GetUnitSelector() >> 2) & 1;
  double total = static_cast<double>(litres);
  if (gallons) total /= 3.785411784;
  // The limit applies to the converted amount, so the change to thousands comes at 1000000 litres,
  // but in gallons at 3785412 litres. The small addend before the cast keeps a division result
  // just below a whole number from being truncated to the one before.
  if (total < 1000000.0) {
    if (WantsNumber(mode)) Values_AppendNumberGrouped(static_cast<int32_t>(total + 1e-6), 10, 12, 0, 0, '.', ' ');
    if (WantsUnit(mode)) Values_AppendUtf8(gallons ? " gal" : " l");
    return;
  }
  // From a million on, thousands: cubic metres of litres, thousands of gallons, two decimals.
  if (WantsNumber(mode)) {
    // Dividing by 10 gives hundredths of a thousand: 1234567 litres become 123456, shown with two
    // decimals as 1234.56 cubic metres.
    double hundredths = total / 10.0 + 1e-6;
    int32_t n = hundredths > INT32_MAX ? INT32_MAX : static_cast<int32_t>(hundredths);
    Values_AppendNumberGrouped(n, 10, 12, 2, 0, '.', ' ');
  }
  if (WantsUnit(mode)) Values_AppendUtf8(gallons ? " kgal" : " m³");
}

// As with the volume display, the passed value is ignored and the position of the ids matters: the
// Wh part lies two below and the count of 10^9 Wh one below.
void Values_PrintWmzEnergieAnzeige(ValueId id, int32_t, ValueTextMode mode) {
  Values_AppendWmzEnergie(ReadU32(static_cast<ValueId>(id - 2)), ReadU32(static_cast<ValueId>(id - 1)), mode);
}

void Values_AppendWmzEnergie(uint32_t wh, uint32_t gwh, ValueTextMode mode) {
  bool btu = (Persistents_GetUnitSelector() >> 4) & 1;
  // The two counters are joined in floating point because the sum in Wh soon exceeds 32 bits:
  // 500000000 Wh with a count of 2 is 2.5e9.
  double energy = static_cast<double>(wh) + static_cast<double>(gwh) * 1e9;
  if (btu) energy /= 0.293071;
  double figure;
  const char* suffix;
  if (energy < 1e9) {
    // Each branch scales to hundredths of its unit, matching the two decimals printed below.
    // 123456 Wh gives 12345.6, truncated to 123.45 kWh; 2.5e9 Wh gives 250000, which is 2500.00
    // MWh.
    figure = energy / 10.0;
    suffix = btu ? " MBTU" : " kWh";
  } else if (energy < 1e12) {
    figure = energy / 10000.0;
    suffix = btu ? " MMBTU" : " MWh";
  } else {
    figure = energy / 1e7;
    suffix = btu ? " MMMBTU" : " GWh";
  }
  if (WantsNumber(mode)) {
    // Truncated, with a guard against the rounding error of the unit division.
    figure += 1e-6;
    // The largest counts exceed int32_t even in hundredths of a GWh, and converting an
    // out-of-range double is undefined in C++, so the figure stops at INT32_MAX.
    int32_t n = figure > INT32_MAX ? INT32_MAX : static_cast<int32_t>(figure);
    Values_AppendNumberGrouped(n, 10, 12, 2, 0, '.', ' ');
  }
  if (WantsUnit(mode)) Values_AppendUtf8(suffix);
}

void Values_PrintWmzFaktor(ValueId, int32_t v, ValueTextMode mode) {
  if (WantsNumber(mode)) Values_AppendNumber(v, 10, 12, 7, 0);
}

void Values_PrintWmzAlternativWert(ValueId id, int32_t v, ValueTextMode mode) {
  if (WantsNumber(mode)) Number(v);
  if (!WantsUnit(mode)) return;
  Values_AppendUtf8(" ");
  // The unit text is the meter's own unit choice.
  const ValueId unitId = SiblingId(id, "AlternativWert", "AlternativAnzeigeEinheit");
  // The unit is an enumerated value whose text counts as its number part, hence the number bit
  // instead of the unit bit. Without the sibling value the text ends after the blank.
  if (unitId != 0) PrintValueOf(unitId, VALUE_TEXT_NUMBER);
}

void Values_PrintNeunstellig(ValueId, int32_t v, ValueTextMode mode) {
  if (WantsNumber(mode)) Values_AppendNumber(v, 10, 9, 0, 1);
}

void Values_PrintKwhZaehler(ValueId, int32_t v, ValueTextMode mode) {
  if (WantsNumber(mode)) Values_AppendNumber(v, 10, 9, 0, 1);
  if (WantsUnit(mode)) Values_AppendUtf8(" kWh");
}

// ------------------------------------------------------ dates and durations
void Values_InfoDatum(ValueId, int32_t, ValueInfo* info) {
  Values_BaseInfo(38, info);
  Values_TemplateSetRange(info, 0, 1609459199);
}

void Values_PrintDatum(ValueId, int32_t v, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  int year = 0, month = 0, day = 0;
  Time_SplitSeconds(static_cast<uint32_t>(v), &year, &month, &day, nullptr, nullptr, nullptr, nullptr);
  // The edit runs from year to month to day: position 0 masks month and day, 1 masks the day, 2
  // shows all. INT32_MAX outside the edit mode and -1 from the menu both leave the date unmasked.
  int32_t position = (mode & VALUE_TEXT_EDIT) ? Values_App_Hooks.Menu_GetEditPosition() : INT32_MAX;
  if (position >= 0 && position < 2) Values_AppendUtf8("??"); else Values_AppendNumber(day, 10, 2, 0, 1);
  Values_AppendUtf8(".");
  if (position >= 0 && position < 1) Values_AppendUtf8("??"); else Values_AppendNumber(month, 10, 2, 0, 1);
  Values_AppendUtf8(".");
  Values_AppendNumber(year, 10, 4, 0, 1);
}

void Values_PrintDauerSekunden(ValueId, int32_t s, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  if (s >= 86400) {
    // Started hours count in full: 90000 s is exactly 25 hours and prints "1 d, 1 h", while 90001
    // s gives 26 and "1 d, 2 h". The sum is formed in 64 bits because adding 3599 near INT32_MAX
    // would overflow.
    int32_t hours = static_cast<int32_t>((static_cast<int64_t>(s) + 3599) / 3600);
    AppendDaysHours(hours / 24, hours % 24, " d, ");
  } else if (s >= 1) {
    // Minutes are rounded up as well, so 1 s counts as one minute and 61 s as two. No wider type
    // is needed here, as s is below 86400.
    Values_AppendHoursMinutes((s + 59) / 60, 1);
  } else {
    Values_AppendUtf8("-");
  }
}

void Values_PrintCountdownMinuten(ValueId, int32_t s, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  if (s < 0) {
    Values_AppendUtf8("-");
    return;
  }
  // Rounding up keeps the countdown from reading zero while seconds remain: 1 s counts as one
  // minute. Zero itself is printed as a time, unlike a negative value, which gets the dash.
  Values_AppendHoursMinutes(static_cast<int32_t>((static_cast<int64_t>(s) + 59) / 60), 0);
}

void Values_PrintStundenTage(ValueId, int32_t h, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  Number(h / 24);
  Values_AppendUtf8("d ");
  Number(h % 24);
  Values_AppendUtf8("h");
}

void Values_PrintDauerTageStunden(ValueId, int32_t s, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  // Unlike Values_PrintDauerSekunden this one rounds down: 97199 s leaves 10799 s after one day
  // and prints "1d 2h".
  if (s >= 3600) {
    Number(s / 86400);
    Values_AppendUtf8("d ");
    Number(s % 86400 / 3600);
    Values_AppendUtf8("h");
  } else if (s == 0) {
    Values_AppendUtf8("-");
  } else if (s > 0) {
    // Below an hour the seconds themselves are passed where the other callers pass minutes, so the
    // same split by 60 yields minutes and seconds: 125 becomes 2 and 5.
    Values_AppendHoursMinutes(s, 1);
  } else {
    Values_AppendUtf8("-");
  }
}

// ---------------------------------------------------- solar system number
void Values_PrintSolarSystemId(ValueId, int32_t v, ValueTextMode mode) {
  if (!WantsNumber(mode)) return;
  // The number packs three two-digit parts: 10203 is 1-2-3. A first part of 0 means no system, and
  // the other two parts are then not shown.
  int32_t a = v / 10000 % 100;
  if (a < 1) {
    Values_AppendUtf8("0");
    return;
  }
  int32_t level = (mode & VALUE_TEXT_EDIT) ? Values_App_Hooks.Menu_GetEditPosition() : 2;
  // The menu reports -1 while no edit runs; without this line both later parts would show as "?".
  // During an edit, level 0 gives "1-?-?" and level 1 "1-2-?" for 10203.
  if (level < 0) level = 2;
  Number(a);
  Values_AppendUtf8("-");
  if (level >= 1) Number(v / 100 % 100); else Values_AppendUtf8("?");
  Values_AppendUtf8("-");
  if (level >= 2) Number(v % 100); else Values_AppendUtf8("?");
}

// ------------------------------------------------------------ fixed formats
void Values_PrintVierstellig(ValueId, int32_t v, ValueTextMode mode) {
  if (WantsNumber(mode)) Values_AppendNumber(v, 10, 4, 0, 1);
}

void Values_PrintSoftwareversion(ValueId, int32_t, ValueTextMode mode) {
  if (WantsNumber(mode)) Values_AppendUtf8("2.08");
}

void Values_PrintGesperrtPaar(ValueId id, int32_t v, ValueTextMode mode) {
  // Outside 1..3 the value is no bit pair and keeps its ordinary row text.
  if (v < 1 || v > 3) {
    Values_TemplateText_Row(id, v, mode);
    return;
  }
  // Bit 0: the slot's reference actuator is blocked; bit 1: its twin-pump relay.
  const char* own = "Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt";
  // Both names are derived from this value's own name, so the suffix must match it exactly. With v
  // = 3 the actuator comes first, then the comma, then the relay; 1 or 2 prints one of them
  // without a comma.
  if (v & 1) PrintValueOf(SiblingId(id, own, "Bezugsaktor1_Nr"), mode);
  if (v == 3) Values_AppendUtf8(",");
  if (v & 2) PrintValueOf(SiblingId(id, own, "Relais1_Nr"), mode);
}

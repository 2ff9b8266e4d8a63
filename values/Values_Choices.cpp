// Describes and on-change callbacks whose choices depend on the state of the
// installation: the unit selector, the heat meters' carry-overs, the masks of
// the solar layout, the sensor types the bound functions allow, the manual
// and operating modes, and the collector temperature partners.
#include <cstdint>
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "Values_Callbacks.h"
#include "Values_Limits.h"
#include "Values_Model.h"
#include "Values_Templates.h"
#include "Values_AppHooks.h"

namespace {

constexpr int kNameSize = 96;

// Appends text to a name buffer, always NUL-terminated.
void Put(char* out, int* at, const char* text) {
  while (*text != 0 && *at < kNameSize - 1) out[(*at)++] = *text++;
  out[*at] = 0;
}

void PutNumber(char* out, int* at, int32_t n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && k < 11);
  while (k > 0 && *at < kNameSize - 1) out[(*at)++] = digits[--k];
  out[*at] = 0;
}

// The id of the value named prefix, number, suffix; 0 when the model has none.
ValueId IdOf(const char* prefix, int32_t n, const char* suffix) {
  char name[kNameSize];
  int at = 0;
  name[0] = 0;
  Put(name, &at, prefix);
  if (n >= 0) PutNumber(name, &at, n);
  Put(name, &at, suffix);
  return Values_FindIdByName(name);
}

ValueId IdOf(const char* name) { return IdOf(name, -1, ""); }

// The value whose name is id's name with the ending `from` replaced by `to`.
ValueId Sibling(ValueId id, const char* from, const char* to) {
  const char* own = Values_GetName(id);
  if (own == nullptr) return 0;
  const size_t length = std::strlen(own);
  const size_t cut = std::strlen(from);
  if (length < cut || std::strcmp(own + length - cut, from) != 0 || length - cut >= kNameSize) return 0;
  char name[kNameSize];
  std::memcpy(name, own, length - cut);
  int at = static_cast<int>(length - cut);
  name[at] = 0;
  Put(name, &at, to);
  return Values_FindIdByName(name);
}

// The value's current content; 0 for an id outside the model.
int32_t Read(ValueId id) {
  const ValueRecord* record = Values_FindRecordById(id);
  return record != nullptr ? Values_GetRaw(id, record, 1) : 0;
}

// True when the value's name ends with the text.
bool EndsWith(ValueId id, const char* end) {
  const char* name = Values_GetName(id);
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  const size_t n = std::strlen(end);
  return length >= n && std::strcmp(name + length - n, end) == 0;
}

bool Quick(const ValueInfo* info) { return (info->flags & VALUE_INFO_QUICK) != 0; }

int32_t HighestMask(int32_t bits) { return bits <= 0 ? 0 : static_cast<int32_t>((1u << bits) - 1u); }

// ------------------------------------------------------------- sensor types
struct TypeMask {
  int32_t type;
  uint16_t mask;
};

// What each type delivers; a type without an entry delivers nothing.
constexpr TypeMask kSensorTypes[] = {{1, 0x01}, {2, 0x01}, {3, 0x01}, {4, 0x42}, {5, 0x02},
                                     {6, 0x20}, {7, 0x04}, {8, 0xA0}};
constexpr TypeMask kAnalogTypes[] = {{1, 0x05}, {2, 0x09}, {3, 0x101}};
constexpr TypeMask kTurbovaneTypes[] = {{1, 0x04}, {2, 0x04}, {3, 0x04}};

template <int N>
uint16_t MaskOf(const TypeMask (&table)[N], int32_t type) {
  for (const TypeMask& t : table)
    if (t.type == type) return t.mask;
  return 0;
}

// Type 0 only while nothing is required; any other type must cover what is required.
bool Covers(uint16_t typeMask, int32_t type, uint16_t required) {
  if (type == 0) return required == 0;
  return typeMask != 0 && (typeMask & required) == required;
}

// The channel n of a family whose instance holds the id (stride ids from its base).
int ChannelOf(ValueId id, int first, int last, int stride, int (*idOf)(int)) {
  for (int n = first; n <= last; ++n) {
    const int base = idOf(n);
    if (base != 0 && id >= base && id < base + stride) return n;
  }
  return 0;
}

// ------------------------------------------------------------------ modes
constexpr int32_t kHandMin = 1;
constexpr int32_t kHandMax = 3;
constexpr int32_t kBetriebsartUrlaub = 4;

void ManualMode(ValueInfo* info, int32_t v, bool speedControlled) {
  if ((v == kHandMin || v == kHandMax) && !speedControlled) info->notAllowed = 1;
}

// ------------------------------------------------------------ solar partners
constexpr int32_t kWfBereitschaft = 8;
constexpr int32_t kWfUeberwaerme = 12;
constexpr ValueId kUrlaubTKolMaxId = 6330;  // Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax
constexpr ValueId kKol1TnotId = 3542;       // Solar_Kol1_Tnot

// The unit form of a temperature value ("_C" or "_F") and its gap of ten degrees.
const char* UnitOf(ValueId id, int32_t* gap) {
  const bool fahrenheit = EndsWith(id, "_F");
  *gap = fahrenheit ? 180 : 100;
  return fahrenheit ? "_F" : "_C";
}

}  // namespace

// ------------------------------------------------------------- unit selector
void EinheitenSelector_OnChange(ValueId, const ValueRecord*, int32_t, int32_t newValue) {
  uint8_t* selector = &Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
  // Temperature, flow, pressure and energy (bits 1..4) follow bit 0; power (bit 5) is cleared.
  uint8_t bits = static_cast<uint8_t>(*selector & ~0x3Eu);
  if (newValue & 1) bits = static_cast<uint8_t>(bits | 0x1Eu);
  // Stored through the change tracking, so that the choice survives a restart.
  Persistents_SetByte(selector, bits);
}

// ------------------------------------------------------------------- masks
void Values_InfoKollektorMaske(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  Values_InfoSetMax(info, HighestMask(Values_App_Hooks.Solar_GetKollektorAnzahl(Values_App_Hooks.Anzeige_GetUmgebung())));
}

void Values_InfoSpeicherMaske(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  Values_InfoSetMax(info, HighestMask(Values_App_Hooks.Solar_GetSpeicherAnzahl(Values_App_Hooks.Anzeige_GetUmgebung())));
}

// The circuits that screed drying may select: bit (Nr - 1) of every heating
// circuit in use.
void Values_InfoHeizkreisMaske(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  int32_t maske = 0;
  for (int n = 1; n <= 7; ++n) {
    const HeizkreisTeilA* p = Heizkreis_TeilA(Heizkreis_DescriptorOf(n));
    if (p != nullptr && (p->Optionen1 & Heizkreis_Type_Bit) != 0 && p->Nr >= 1 && p->Nr <= 7)
      maske |= 1 << (p->Nr - 1);
  }
  Values_InfoSetMax(info, maske);
}

void Values_InfoSpeicherVorrang(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  Values_InfoSetMax(info, Values_App_Hooks.Solar_GetSpeicherAnzahl(Values_App_Hooks.Anzeige_GetUmgebung()));
}

int32_t Values_FeststoffkesselMaske() {
  constexpr int32_t kFeststoffkessel = 6;  // the solid-fuel boiler among the system function types
  int32_t mask = 0;
  for (int32_t k = 1; k <= 7; ++k) {
    const ValueId type = IdOf("Anlage_Wf", k, "_Type");
    if (type != 0 && Read(type) == kFeststoffkessel) mask |= 1 << (k - 1);
  }
  return mask;
}

void Values_InfoFeststoffkesselMaske(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  Values_InfoSetMax(info, Values_FeststoffkesselMaske());
}

// ------------------------------------------------------------- sensor types
uint16_t Values_GebundeneEingangsMaske(int n) {
  const Umgebung* env = Values_App_Hooks.Anzeige_GetUmgebung();
  uint16_t required = 0;
  if (env == nullptr || n < 1 || n > 65) return 0;
  for (int32_t i = 0; i < 100; ++i) {
    uint16_t function = 0;
    uint16_t mask = 0;
    if (!Values_App_Hooks.Tcc_GetEingangsFunktion(env, static_cast<uint8_t>(n), &function, &mask, i)) break;
    required = static_cast<uint16_t>(required | mask);
  }
  return required;
}

void Values_InfoSensorTyp(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  if (Quick(info)) return;
  const int n = Values_App_Hooks.Sensor_FindByValueId(id);
  bool allowed = Covers(MaskOf(kSensorTypes, value), value, Values_GebundeneEingangsMaske(n));
  // The impulse type needs an impulse input; the digital type only sensor 15 of a variant that offers it.
  if (value == 7 && SensorVolumenstromImpuls_DescriptorOf(n) == nullptr) allowed = false;
  if (value == 8 && (n != 15 || !Values_App_Hooks.Variant_IsCalvantisPB())) allowed = false;
  if (!allowed) info->notAllowed = 1;
}

void Values_InfoVolumenstromSensorTyp(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  if (Quick(info)) return;
  const int n = ChannelOf(id, 17, 18, 6, SensorGrundfosAnalog_IdOf);
  if (!Covers(MaskOf(kAnalogTypes, value), value, Values_GebundeneEingangsMaske(n))) info->notAllowed = 1;
}

void Values_InfoTurbovaneTyp(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  if (Quick(info)) return;
  if (!Covers(MaskOf(kTurbovaneTypes, value), value, Values_GebundeneEingangsMaske(21))) info->notAllowed = 1;
}

// -------------------------------------------------------------------- modes
void Values_InfoRelaisHandbetrieb(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  const RelaisTeilA* a = Relais_TeilA(Values_App_Hooks.Relais_GetRecord(Values_App_Hooks.Relais_FindByValueId(id)));
  ManualMode(info, value, a != nullptr && (a->Optionen & Relais_ODrehzahl_Bit) != 0);
}

void Values_InfoAusgangHandbetrieb(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  const AusgangTeilA* a = Ausgang_TeilA(Values_App_Hooks.Ausgang_GetRecord(Values_App_Hooks.Ausgang_FindByValueId(id)));
  ManualMode(info, value, a != nullptr && (a->Optionen & Ausgang_ODrehzahl_Bit) != 0);
}

void Values_InfoHandbetriebBisMax(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  Values_InfoSetMax(info, kHandMax);
}

void Values_InfoHeizkreisBetriebsart(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  if (Quick(info)) return;
  const ValueId active = Sibling(id, "_Betriebsart", "_BetriebsartenschalterAktiv");
  if (active == 0 || Read(active) == 0) return;
  const int32_t own = Read(Sibling(id, "_Betriebsart", "_BetriebsartenschalterBetriebsart"));
  if (value != kBetriebsartUrlaub && value != own) info->notAllowed = 1;
}

// ------------------------------------------------------- collector partners
void Values_InfoKollektorTnot(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  if (Quick(info)) return;
  int32_t gap = 0;
  const char* unit = UnitOf(id, &gap);
  bool bereitschaft = false;
  for (int32_t n = 1; n <= 16; ++n) {
    const int32_t type = Read(IdOf("Solar_Wf", n, "_Type"));
    if (type == kWfBereitschaft) bereitschaft = true;
    if (type == kWfUeberwaerme) {
      const ValueId tkolmax = IdOf("Solar_Wf", n, unit[1] == 'F' ? "_Ueberwaerme_TKolMax_F" : "_Ueberwaerme_TKolMax_C");
      if (tkolmax != 0) Values_InfoRaiseMin(info, Read(tkolmax) + gap, 0, 0);
    }
  }
  if (bereitschaft && Read(IdOf("Solar_Wf1_Bereitschaft_Variante")) == 2) {
    const ValueId tkolmax = IdOf("Solar_Wf1_Bereitschaft_TKolMax", -1, unit);
    if (tkolmax != 0) Values_InfoRaiseMin(info, Read(tkolmax) + gap, 0, 0);
  }
  if (Read(IdOf("Solar_Urlaubsfunktion_Kuehlung")) == 2) {
    const ValueId tkolmax = IdOf("Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax", -1, unit);
    if (tkolmax != 0) Values_InfoRaiseMin(info, Read(tkolmax) + gap, kUrlaubTKolMaxId, 0);
  }
}

void Values_InfoKuehlungTKolMax(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  if (Quick(info)) return;
  int32_t gap = 0;
  const char* unit = UnitOf(id, &gap);
  const int32_t collectors = Values_App_Hooks.Solar_GetKollektorAnzahl(Values_App_Hooks.Anzeige_GetUmgebung());
  for (int32_t k = 1; k <= collectors; ++k) {
    const ValueId tnot = IdOf("Solar_Kol", k, unit[1] == 'F' ? "_Tnot_F" : "_Tnot_C");
    if (tnot != 0 && Read(IdOf("Solar_Kol", k, "_Onot")) != 0) Values_InfoLowerMax(info, Read(tnot) - gap, 0, 0);
  }
}

void Values_InfoUrlaubTKolMax(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_Row(id, value, info);
  if (Quick(info)) return;
  int32_t gap = 0;
  const char* unit = UnitOf(id, &gap);
  const ValueId tnot = IdOf("Solar_Kol1_Tnot", -1, unit);
  if (tnot != 0) Values_InfoLowerMax(info, Read(tnot) - gap, kKol1TnotId, 0);
}

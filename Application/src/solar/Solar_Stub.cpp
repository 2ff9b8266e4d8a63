// Stand-in for the solar control's layout table and lookups until the solar
// control is built; the rows are the layouts of the system numbers.
#include "solar/Solar_Layout.h"

#include "Tcc.h"
#include "Values_Access.h"
#include "regelung/Aktor_Registry.h"

namespace {

constexpr SolarLayout kLayouts[28] = {
    {0, 0, 1, 0, 0, 0, 0, 0},  {1, 1, 1, 0, 0, 2, 2, 0},   {2, 1, 1, 1, 0, 6, 6, 0},   {2, 1, 2, 2, 0, 2, 14, 0},
    {3, 1, 1, 1, 0, 14, 14, 0}, {3, 1, 2, 2, 0, 2, 30, 0},  {1, 2, 1, 0, 3, 2, 6, 0},   {1, 2, 2, 0, 1, 6, 6, 0},
    {1, 2, 3, 0, 2, 2, 14, 0},  {2, 2, 1, 1, 3, 6, 14, 0},  {2, 2, 2, 1, 2, 6, 30, 0},  {2, 2, 3, 2, 1, 6, 30, 0},
    {2, 2, 4, 2, 3, 2, 30, 0},  {2, 2, 5, 2, 2, 2, 62, 0},  {3, 2, 1, 1, 3, 14, 30, 0}, {3, 2, 2, 1, 2, 14, 62, 0},
    {3, 2, 3, 2, 1, 6, 62, 0},  {3, 2, 4, 2, 3, 2, 62, 0},  {1, 3, 1, 0, 2, 2, 30, 0},  {1, 3, 2, 0, 1, 14, 14, 0},
    {1, 3, 3, 0, 3, 2, 14, 0},  {2, 3, 1, 1, 2, 6, 62, 0},  {2, 3, 2, 2, 1, 14, 62, 0}, {2, 3, 4, 1, 3, 6, 30, 0},
    {2, 3, 5, 2, 3, 2, 62, 0},  {1, 4, 1, 0, 2, 2, 62, 0},  {1, 4, 2, 0, 3, 2, 30, 0},  {1, 4, 3, 0, 1, 30, 30, 0},
};

}  // namespace

const SolarLayout* Solar_FindLayout(int32_t a, int32_t b, int32_t c) {
  const SolarLayout* found = nullptr;
  for (const SolarLayout& row : kLayouts)
    if (row.a == a && row.b == b && row.c == c) found = &row;
  return found;
}

const SolarLayout* Solar_FindLayoutWildcard(int32_t a, int32_t b, int32_t c) {
  const SolarLayout* best = nullptr;
  const int32_t want[3] = {a, b, c};
  for (const SolarLayout& row : kLayouts) {
    const int32_t have[3] = {row.a, row.b, row.c};
    const int32_t top[3] = {best ? best->a : 0, best ? best->b : 0, best ? best->c : 0};
    bool pass = true;
    for (int k = 0; k < 3 && pass; ++k) {
      if (want[k] >= 0 && want[k] != have[k]) pass = false;
      else if (want[k] < 0 && best != nullptr && top[k] > have[k]) pass = false;
    }
    if (pass) best = &row;
  }
  return best;
}

namespace {

// The layout of the stored system number; layout 1-1-1 when there is none.
const SolarLayout* CurrentLayout() {
  const ValueId systemId = Values_FindIdByName("Solar_SystemId");
  const ValueRecord* record = Values_FindRecordById(systemId);
  const SolarLayout* row = nullptr;
  if (record != nullptr) {
    const int32_t id = Values_GetRaw(systemId, record, 1);
    row = Solar_FindLayout(id / 10000 % 100, id / 100 % 100, id % 100);
  }
  return row != nullptr ? row : Solar_FindLayout(1, 1, 1);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int32_t Solar_GetKollektorAnzahl(const Umgebung*) { return Clamp(CurrentLayout()->a, 1, 3); }
int32_t Solar_GetSpeicherAnzahl(const Umgebung*) { return Clamp(CurrentLayout()->b, 1, 5); }

// Until the solar control is built, one test block on group 1 stands in for
// it: it runs relay 1 at 60 % while S1 is at least 5 K above S2.
namespace {

constexpr uint8_t kPumpenId = 1;
uint16_t pumpe;
uint8_t pumpeAktorNr;

uint32_t Signatur() { return 0x54455354u; }
int8_t Prioritaet() { return 0; }
uint16_t Intervall() { return 0; }

int32_t Verarbeite(Umgebung* env, const BlockKontext*) {
  uint8_t kollektorStatus = 0;
  uint8_t speicherStatus = 0;
  const int16_t kollektor = static_cast<int16_t>(Tcc_LeseEingang(env, 1, 0x01, &kollektorStatus));
  const int16_t speicher = static_cast<int16_t>(Tcc_LeseEingang(env, 2, 0x01, &speicherStatus));
  const bool laden = kollektorStatus == TCC_STATUS_GUELTIG && speicherStatus == TCC_STATUS_GUELTIG &&
                     kollektor - speicher >= 50;
  Tcc_SetEingangsWertByAktorFunktion(env, pumpe, 1, laden ? 60 : 0);
  return 0;
}

// Declares its sensors, so a fault of one shows in the message summary, and
// keeps its actuator record.
void Aktualisiere(Umgebung* env, const BlockKontext*) {
  for (int8_t s = 1; s <= 2; ++s)
    if ((Tcc_GetEingangsMaske(env, s) & 0x01) != 0) Tcc_DefiniereEingangsFunktion(env, s, 0x01, static_cast<uint8_t>(s), 1);
  Aktor_BindOrRelease(env, 1, &pumpeAktorNr, pumpe);
}

constexpr BlockKlassenBeschreibung kKlasse = {Signatur, Prioritaet, Intervall, Verarbeite, nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kBenutzer = {nullptr, nullptr, nullptr, Aktualisiere, nullptr, nullptr, nullptr};

}  // namespace

void Solar_ConfigureSystem(Umgebung* env, int32_t) {
  pumpe = Tcc_ErzeugeFunktion(kPumpenId, 1);
  if (Aktor_FindByFunktion(pumpe) == 0) pumpeAktorNr = static_cast<uint8_t>(Aktor_AssignRelaisPreset(env, pumpe, 1));
  else pumpeAktorNr = static_cast<uint8_t>(Aktor_FindByFunktion(pumpe));
  Tcc_DefiniereBlockGruppe(env, 1, 1, 1);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 1, &kKlasse);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 1, 1, &kBenutzer);
  Tcc_DefiniereBlockObjekt(env, 1, 1, 1, 1);
  Tcc_AktualisiereBloecke(env, 1, 0, 1);
}

// The overheat-dissipation block belongs to the solar control.
void Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(ValueId, const ValueRecord*, int32_t, int32_t) {}

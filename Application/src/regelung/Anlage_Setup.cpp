/*
 * Builds the control environment from the stored settings and then lets the application's blocks
 * register in it. Anlage_SetupIo defines inputs, relays, signal outputs, actuator links and the
 * solar layout in one go; Anlage_ReconfigureStep runs it as step 0 and does the rest one step per
 * call, so a caller can spread the rebuild or finish it at once with Anlage_Reconfigure. The order
 * matters, since later steps use channels and records that earlier ones left. Stored types, modes
 * and system numbers outside their tables are replaced by defaults and noted in
 * konfigurationsFehler.
 */
#include "regelung/Anlage_Setup.h"

#include "Tcc.h"
#include "TccAktorTypen.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Regelung_Dienste.h"

namespace {

constexpr int32_t kStandardSystemId = 10101;  // layout 1-1-1

uint32_t konfigurationsFehler;
int64_t gemeldeteSystemId = INT64_MIN;  // none: no stored number is this one

// Value ids looked up once by name; 0 when the model has no such value.
struct NamensId {
  const char* name;
  ValueId id;
  bool gesucht;
};

ValueId IdVon(NamensId& n) {
  // The flag and not the id marks the lookup as done, so a name the model lacks is also searched
  // only once and goes on giving 0.
  if (!n.gesucht) {
    n.id = Values_FindIdByName(n.name);
    n.gesucht = true;
  }
  return n.id;
}

// A value the model lacks reads as 0, which the set-up below treats as switched off.
int32_t WertVon(NamensId& n) {
  const ValueId id = IdVon(n);
  return id != 0 ? Values_GetById(id) : 0;
}

// Entry k - 1 belongs to heating circuit k. The tables are not const, because IdVon keeps the
// found ids in them.
NamensId heizkreisType[7] = {
    {"Heizung_Heizkreis1_Type", 0, false}, {"Heizung_Heizkreis2_Type", 0, false},
    {"Heizung_Heizkreis3_Type", 0, false}, {"Heizung_Heizkreis4_Type", 0, false},
    {"Heizung_Heizkreis5_Type", 0, false}, {"Heizung_Heizkreis6_Type", 0, false},
    {"Heizung_Heizkreis7_Type", 0, false}};
NamensId heizkreisFernzugriff[7] = {
    {"Heizung_Heizkreis1_OFernzugriff", 0, false}, {"Heizung_Heizkreis2_OFernzugriff", 0, false},
    {"Heizung_Heizkreis3_OFernzugriff", 0, false}, {"Heizung_Heizkreis4_OFernzugriff", 0, false},
    {"Heizung_Heizkreis5_OFernzugriff", 0, false}, {"Heizung_Heizkreis6_OFernzugriff", 0, false},
    {"Heizung_Heizkreis7_OFernzugriff", 0, false}};
NamensId heizkreisFernzugriffModus[7] = {
    {"Heizung_Heizkreis1_Fernzugriff_Modus", 0, false}, {"Heizung_Heizkreis2_Fernzugriff_Modus", 0, false},
    {"Heizung_Heizkreis3_Fernzugriff_Modus", 0, false}, {"Heizung_Heizkreis4_Fernzugriff_Modus", 0, false},
    {"Heizung_Heizkreis5_Fernzugriff_Modus", 0, false}, {"Heizung_Heizkreis6_Fernzugriff_Modus", 0, false},
    {"Heizung_Heizkreis7_Fernzugriff_Modus", 0, false}};
NamensId anforderungModus[2] = {{"Heizung_RelaisAnforderung1_Aktiviert_Modus", 0, false},
                                {"Heizung_RelaisAnforderung2_Aktiviert_Modus", 0, false}};

// Bits are only added here. Anlage_SetupIo clears them at its start, except the one for the system
// number, so afterwards the word holds the faults of all channels together; wert names the single
// channel in the report.
void MeldeFehler(Umgebung* env, uint32_t bit, const char* text, int32_t wert) {
  konfigurationsFehler |= bit;
  Tcc_MeldeFehler(env, "Anlage_SetupIo", __FILE__, __LINE__, text, 0, wert);
}

// The capability mask of a stored sensor type; a type outside the table is
// taken as no sensor and reported.
uint16_t MaskeVonSensor(Umgebung* env, int n) {
  const SensorTeilA* teil = Sensor_TeilA(Sensor_DescriptorOf(n));
  // A missing record is no fault and gives mask 0 without a report, the same mask as the stored
  // type 0.
  if (teil == nullptr) return 0;
  const int32_t typ = teil->Type;
  if (typ < 0 || typ > 8) {
    MeldeFehler(env, ANLAGE_FEHLER_SENSORTYP, "sensor type outside its table", n);
    return 0;
  }
  return Sensor_TypZuMaske(typ);
}

uint16_t MaskeVonDigitalSensor(Umgebung* env, int n) {
  const SensorGrundfosDigitalTeilA* teil = SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(n));
  if (teil == nullptr) return 0;
  const int32_t typ = teil->Type;
  if (typ < 0 || typ > 3) {
    MeldeFehler(env, ANLAGE_FEHLER_DIGITALTYP, "digital sensor type outside its table", n);
    return 0;
  }
  return SensorGrundfosDigital_TypZuMaske(typ);
}

uint8_t BetriebsartVon(Umgebung* env, int32_t handbetrieb, int kanal) {
  // A value outside 0 to 4 is only reported here. The conversion then gives 2, the same mode as
  // for the stored value 0.
  if (handbetrieb < 0 || handbetrieb > 4)
    MeldeFehler(env, ANLAGE_FEHLER_HANDBETRIEB, "manual mode outside its table", kanal);
  return Relais_HandbetriebZuBetriebsart(handbetrieb);
}

bool SystemIdGueltig(int32_t id) { return Solar_IstSystemIdGueltig(id); }

}  // namespace

uint16_t Sensor_TypZuMaske(int32_t typ) {
  // The position is the stored type: type 4 gives 0x42, and types 1 to 3 share 0x01. Mask 0 makes
  // Anlage_DefiniereEingangWennBelegt leave the input out.
  static constexpr uint16_t kMasken[9] = {0, 0x01, 0x01, 0x01, 0x42, 0x02, 0x20, 0x04, 0xA0};
  return typ >= 0 && typ <= 8 ? kMasken[typ] : 0;
}

uint16_t SensorGrundfosDigital_TypZuMaske(int32_t typ) {
  static constexpr uint16_t kMasken[4] = {0, 0x05, 0x09, 0x101};
  return typ >= 0 && typ <= 3 ? kMasken[typ] : 0;
}

uint8_t Relais_HandbetriebZuBetriebsart(int32_t handbetrieb) {
  // The stored numbering and that of the framework differ: 0, 1, 2, 3, 4 become 2, 3, 1, 4, 5.
  static constexpr uint8_t kArten[5] = {2, 3, 1, 4, 5};
  return handbetrieb >= 0 && handbetrieb <= 4 ? kArten[handbetrieb] : 2;
}

uint32_t Anlage_GetKonfigurationsFehler() { return konfigurationsFehler; }

AnlageZustand* Anlage_GetZustand(const Umgebung* env) {
  // The callers here test the result for null before they write a mask.
  return static_cast<AnlageZustand*>(Tcc_GetBenutzerDaten(env));
}

// Gives the stored number when it is valid, else the standard layout. The stored setting itself is
// not corrected, so the fault bit stays until a valid number is found.
int32_t Anlage_GetGueltigeSystemId(Umgebung* env) {
  const int32_t id = Values_GetById(ValueId_Solar_SystemId);
  if (SystemIdGueltig(id)) {
    konfigurationsFehler &= ~ANLAGE_FEHLER_SYSTEMID;
    gemeldeteSystemId = INT64_MIN;
    return id;
  }
  konfigurationsFehler |= ANLAGE_FEHLER_SYSTEMID;
  // This runs at every rebuild, so a faulty number is reported only when it differs from the last
  // one reported. A valid number in between resets the memory, and the same faulty number is then
  // reported again.
  if (id != gemeldeteSystemId) {
    gemeldeteSystemId = id;
    Tcc_MeldeFehler(env, "Anlage_GetGueltigeSystemId", __FILE__, __LINE__,
                    "solar system number without a layout, layout 1-1-1 used", 0, id);
  }
  return kStandardSystemId;
}

void Anlage_DefiniereEingangWennBelegt(Umgebung* env, int8_t eingang, int8_t gruppe, uint16_t maske) {
  if (maske != 0) Tcc_DefiniereEingang(env, eingang, gruppe, maske);
}

uint16_t Relais_BelegtMaske(const Umgebung* env) {
  uint16_t maske = 0;
  // Relay r sets bit r - 1 when the framework does not report it as available. With relays 2 and 5
  // unavailable the mask is 0x12.
  for (int r = 1; r <= 14; ++r)
    if (!Tcc_IstRelaisVorhanden(env, static_cast<int8_t>(r), 0, 1)) maske |= static_cast<uint16_t>(1u << (r - 1));
  return maske;
}

uint16_t Ausgang_BelegtMaske(const Umgebung* env) {
  uint16_t maske = 0;
  for (int o = 1; o <= 4; ++o)
    if (!Tcc_IstAusgangVorhanden(env, static_cast<int8_t>(o), 0, 1)) maske |= static_cast<uint16_t>(1u << (o - 1));
  return maske;
}

void Anlage_SetupIo(Umgebung* env, int8_t modus, int32_t systemId) {
  // The faults found are those of this set-up only.
  konfigurationsFehler &= ANLAGE_FEHLER_SYSTEMID;

  // 1. A fresh environment with the unit flag and the clock.
  Tcc_InitialisiereUmgebung(env, static_cast<uint8_t>(modus));
  // Filled in after the initialisation, so that it cannot overwrite these values.
  env->temperaturEinheit = static_cast<uint32_t>(Values_GetById(ValueId_TemperatureHysteresisSelector));
  env->systemdatum = static_cast<uint32_t>(Values_GetById(ValueId_Systemdatum));
  env->systemzeit = static_cast<uint32_t>(Values_GetById(ValueId_Systemzeit));

  // 2. The solar state area and the bytes the solar layouts fill.
  if (Tcc_HatBenutzerDaten(env)) Solar_ResetZustand(env);
  for (uint8_t& b : env->anwendungsBytes) b = 0;

  // 3. The application's actuator types.
  Tcc_DefiniereAktorTyp(env, 1, &Tcc_AktorTyp_Weiterleitung);
  // Aktor_VerbindeKanaele in step 10 defines actuators of these types, so they have to be known
  // before it.
  Tcc_DefiniereAktorTyp(env, 2, &Tcc_AktorTyp_Relais);
  Tcc_DefiniereAktorTyp(env, 3, &Tcc_AktorTyp_Ausgang);
  Tcc_DefiniereAktorTyp(env, 4, &Tcc_AktorTyp_Aufteilung);

  // 4. The controller's inputs.
  for (int s = 1; s <= 8; ++s) Anlage_DefiniereEingangWennBelegt(env, static_cast<int8_t>(s), 1, MaskeVonSensor(env, s));
  Anlage_DefiniereEingangWennBelegt(env, 13, 1, MaskeVonSensor(env, 13));
  // Input 16 has no stored type to ask, so it is defined at every set-up with a fixed mask.
  Tcc_DefiniereEingang(env, 16, 1, 0x10);
  Anlage_DefiniereEingangWennBelegt(env, 19, 1, MaskeVonDigitalSensor(env, 19));
  Anlage_DefiniereEingangWennBelegt(env, 20, 1, MaskeVonDigitalSensor(env, 20));

  // 5. The controller's relays and signal outputs.
  for (int r = 1; r <= 5; ++r) Tcc_DefiniereRelais(env, static_cast<int8_t>(r), 1);
  for (int o = 1; o <= 2; ++o) {
    const AusgangTeilA* teil = Ausgang_TeilA(Ausgang_DescriptorOf(o));
    const uint8_t signal = teil != nullptr && (teil->Optionen & Ausgang_Signal_Bit) != 0 ? 1 : 0;
    Tcc_DefiniereAusgang(env, static_cast<int8_t>(o), 1, signal);
  }

  // 6. The activated extension modules.
  for (int m = 1; m <= 5; ++m) {
    const ModulTeilA* modul = Modul_TeilA(Modul_DescriptorOf(m));
    if (modul == nullptr || (modul->Optionen & Modul_Aktiviert_Bit) == 0) continue;
    // Module m has six inputs from 22 + 6 * (m - 1) and five relays from 15 + 5 * (m - 1), in
    // group m + 1 because group 1 is the controller. Module 2 gets inputs 28 to 33 and relays 20
    // to 24 in group 3. Module 5 ends at input 51 and relay 39, just below the virtual inputs and
    // the heat-request relays.
    for (int s = 22 + 6 * (m - 1); s <= 27 + 6 * (m - 1); ++s)
      Anlage_DefiniereEingangWennBelegt(env, static_cast<int8_t>(s), static_cast<int8_t>(m + 1), MaskeVonSensor(env, s));
    for (int r = 15 + 5 * (m - 1); r <= 19 + 5 * (m - 1); ++r)
      Tcc_DefiniereRelais(env, static_cast<int8_t>(r), static_cast<int8_t>(m + 1));
  }

  // 7. The virtual inputs of the heating circuits.
  for (int k = 1; k <= 7; ++k) {
    if (WertVon(heizkreisType[k - 1]) == 0) continue;
    // Circuit k has input 51 + k and, with remote access on and in mode 2, also input 58 + k;
    // circuit 3 has 54 and 61. The ranges 52 to 58 and 59 to 65 do not overlap.
    Tcc_DefiniereEingang(env, static_cast<int8_t>(51 + k), 7, 0x01);
    if (WertVon(heizkreisFernzugriff[k - 1]) != 0 && WertVon(heizkreisFernzugriffModus[k - 1]) == 2)
      Tcc_DefiniereEingang(env, static_cast<int8_t>(58 + k), 7, 0x42);
  }

  // 8. The heat-request relays 40 and 41, shared.
  for (int i = 0; i < 2; ++i) {
    if (WertVon(anforderungModus[i]) == 0) continue;
    const int8_t relais = static_cast<int8_t>(40 + i);
    Tcc_DefiniereRelais(env, relais, 7);
    // Has to happen before step 10, where Aktor_VerbindeKanaele reads this mark to give the relay
    // an actuator that several functions can feed.
    Tcc_SetRelaisGeteilt(env, relais, 1);
  }

  // 9. Minimum and mode of every relay and signal output.
  for (int r = 1; r <= 45; ++r) {
    // Goes over all relay numbers with a stored record, whether or not the steps above defined the
    // relay.
    const RelaisTeilA* teil = Relais_TeilA(Relais_DescriptorOf(r));
    if (teil == nullptr) continue;
    Tcc_SetRelaisMinimum(env, static_cast<int8_t>(r), static_cast<uint8_t>(teil->MinDrehzahl));
    Tcc_SetRelaisBetriebsart(env, static_cast<int8_t>(r), BetriebsartVon(env, teil->Handbetrieb, r));
  }
  for (int o = 1; o <= 4; ++o) {
    const AusgangTeilA* teil = Ausgang_TeilA(Ausgang_DescriptorOf(o));
    if (teil == nullptr) continue;
    Tcc_SetAusgangMinimum(env, static_cast<int8_t>(o), static_cast<uint16_t>(teil->MinDrehzahl));
    // The offset of 100 keeps signal outputs apart from relays in a fault report: output 3 appears
    // as 103.
    Tcc_SetAusgangBetriebsart(env, static_cast<int8_t>(o), BetriebsartVon(env, teil->Handbetrieb, 100 + o));
  }

  // 10. The actuator records on their channels.
  Aktor_VerbindeKanaele(env);

  // 11. Block group 8: screed drying and the heat-exchanger pump.
  Tcc_DefiniereBlockGruppe(env, 8, 2, 2);

  // 12. The solar system layout.
  Solar_ConfigureSystem(env, systemId);

  // 13. The channels still free after the set-up.
  if (AnlageZustand* z = Anlage_GetZustand(env)) {
    // The first of three snapshots; the next ones follow after the solar registration and after
    // step 8 of a rebuild. Comparing them shows which channels each stage took.
    z->relaisMaskeSetup = Relais_BelegtMaske(env);
    z->ausgangMaskeSetup = Ausgang_BelegtMaske(env);
  }
}

void Anlage_SetupIoAndClearMasks(Umgebung* env, int8_t modus, int32_t systemId) {
  Anlage_SetupIo(env, modus, systemId);
  if (AnlageZustand* z = Anlage_GetZustand(env)) {
    // The later snapshots are taken only in Anlage_ReconfigureStep. After a set-up alone they are
    // cleared, so that they do not show the state of an earlier rebuild.
    z->relaisMaskeSolar = 0;
    z->ausgangMaskeSolar = 0;
    z->relaisMaskeAlle = 0;
    z->ausgangMaskeAlle = 0;
  }
}

void Anlage_ReconfigureInit(Umgebung* env, uint32_t modus, ReconfigureTask* task) {
  *task = ReconfigureTask{};
  // Nothing is built yet; the first call through schritt runs step 0. The task keeps only the
  // pointer, so the environment has to outlive it.
  task->schritt = Anlage_ReconfigureStep;
  task->umgebung = env;
  task->modus = modus;
  task->schrittNr = 0;
}

// Does one piece of work per call and returns 1 as long as it wants to be called again. After step
// 13 the number is 14, and from then on a call returns 0 and changes nothing.
int Anlage_ReconfigureStep(ReconfigureTask* task) {
  Umgebung* env = task->umgebung;
  AnlageZustand* z = Anlage_GetZustand(env);
  switch (task->schrittNr) {
    case 0:
      Anlage_SetupIo(env, static_cast<int8_t>(task->modus), Anlage_GetGueltigeSystemId(env));
      break;
    case 1:
      Solar_RegisterWfTypes(env);
      if (z != nullptr) {
        z->relaisMaskeSolar = Relais_BelegtMaske(env);
        z->ausgangMaskeSolar = Ausgang_BelegtMaske(env);
      }
      break;
    case 2:
      Anlage_RegisterWfTypes(env);
      break;
    case 3:
      Anlage_WTUmwaelzpumpe_Register(env);
      break;
    case 4:
      Heizung_RegisterRelaisFunktionen(env);
      break;
    case 5:
      Heizung_RegisterHeizkreise(env);
      break;
    case 6:
      Heizung_RegisterEstrichtrocknung(env);
      break;
    case 7:
      Heizung_RegisterWfTypes(env);
      break;
    case 8:
      Wmz_RegisterTypes(env);
      if (z != nullptr) {
        z->relaisMaskeAlle = Relais_BelegtMaske(env);
        z->ausgangMaskeAlle = Ausgang_BelegtMaske(env);
      }
      break;
    case 9:
      // Every object is updated once per rebuild: the registrars update
      // their own groups, this pass lets every object refresh its records.
      Tcc_ErzeugeIterator_AktualisiereBloecke(env, 0, 0, 0, &task->iterator);
      break;
    case 10:
      // While the iterator reports 1 the step number is not raised, so each call advances the
      // iterator once and the update of many objects is spread over many calls.
      if (task->iterator.schritt(&task->iterator) == 1) return 1;
      break;
    case 11:
      Wsu_Age();
      break;
    case 12:
      // Ageing has to follow the updates of step 10, in which owners set the age of their records
      // back to 0. Done earlier, it could release a record whose owner was about to refresh it.
      Aktor_Age(env);
      break;
    case 13:
      Tcc_InvalidiereAktoren(env);
      break;
    default:
      return 0;
  }
  ++task->schrittNr;
  return 1;
}

void Anlage_Reconfigure(Umgebung* env, uint32_t modus) {
  ReconfigureTask task;
  Anlage_ReconfigureInit(env, modus, &task);
  // The work is done in the loop condition. The call returns only when the whole rebuild is
  // finished, which is why the task can live on the stack.
  while (task.schritt(&task) == 1) {
  }
}

// Runs only the refresh functions, in the order in which the steps above register their groups.
void Anlage_RefreshWfTypeNames(Umgebung* env) {
  Solar_RefreshKollektorSpeicherNames(env);
  Solar_RefreshWfList(env);
  Anlage_RefreshWfList(env);
  // Block group 8 has no list of its own.
  Heizung_RefreshRelaisFunktionList(env);
  Heizung_RefreshHeizkreisList(env);
  Heizung_RefreshEstrichtrocknung();
  Heizung_RefreshWfList(env);
  Wmz_RefreshList(env);
}

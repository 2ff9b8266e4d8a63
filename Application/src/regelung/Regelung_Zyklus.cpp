#include "regelung/Regelung_Zyklus.h"

#include "Persistents_Locks.h"
#include "Tcc.h"
#include "Tvm_Platform.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Dienste.h"
#include "regelung/Regelung_Meldungen.h"

namespace {

// Start-up delay and measurement hold-off, in control cycles.
constexpr int8_t kAnlaufZyklen = 15;
// Time the reconfiguration may take in one pass of the main cycle.
constexpr uint32_t kKonfigurationsBudgetUs = 20000;
constexpr uint32_t kPhasenBudget = 1000;

Umgebung umgebung;
// The application's state block, handed to the environment as user data.
AnlageZustand anlageZustand;
ReconfigureTask konfigurationsAufgabe;

int8_t anlaufZyklen;

constexpr PhasenEintrag kPhasen[7] = {
    {45, Regelung_PhaseMessen, nullptr},
    {55, Regelung_PhaseKonfigurationStart, nullptr},
    {70, Regelung_PhaseKonfiguration, nullptr},
    {30, Regelung_PhaseUmgebung, nullptr},
    {30, Regelung_PhaseBloecke, nullptr},
    {30, Regelung_PhaseAktoren, nullptr},
    {30, Regelung_PhaseAusgaenge, nullptr},
};
PhasenZustand phasenZustand;
PhasenAufgabe phasenAufgabe = {0, nullptr, 7, kPhasen, &phasenZustand, nullptr};
PhasenPlan phasenPlan = {&konfigurationsAufgabe, 1, &phasenAufgabe};

bool InbetriebnahmeAbgeschlossen() { return Values_GetById(ValueId_InbetriebnahmeAbgeschlossen) != 0; }

bool BloeckeErlaubt() { return anlaufZyklen == 0 && InbetriebnahmeAbgeschlossen(); }

// Counts a cycle counter down; one at 0 or below (as a signed byte) is 0.
void ZaehleHerunter(int8_t& zaehler) { zaehler = zaehler <= 0 ? 0 : static_cast<int8_t>(zaehler - 1); }

// Deletes the objects of one slot family whose creation was never confirmed.
void LoescheUnbestaetigte(int8_t gruppe, const char* format, int anzahl) {
  for (int n = 1; n <= anzahl; ++n) {
    char name[48];
    int laenge = 0;
    // The slot's flag name: the format with its one %d replaced by n.
    for (const char* p = format; *p != '\0' && laenge < 40; ++p) {
      if (p[0] == '%' && p[1] == 'd') {
        if (n >= 10) name[laenge++] = static_cast<char>('0' + n / 10);
        name[laenge++] = static_cast<char>('0' + n % 10);
        ++p;
      } else {
        name[laenge++] = *p;
      }
    }
    name[laenge] = '\0';
    const ValueId id = Values_FindIdByName(name);
    if (id == 0) continue;  // no stored record for this slot
    if (Values_GetById(id) != 0) Tcc_LoescheBlockObjekt(&umgebung, gruppe, static_cast<int8_t>(n));
  }
}

}  // namespace

Umgebung* Regelung_GetUmgebung() { return &umgebung; }

int Regelung_Initialize() {
  anlaufZyklen = kAnlaufZyklen;
  Regelung_ResetAnforderungen();
  Tcc_InitialisierePhasen(&phasenPlan);
  Tcc_SetBenutzerDaten(&umgebung, &anlageZustand);
  // The start's reconfiguration reports what it finds through the callbacks.
  Tcc_SetUmgebungsFunktionen(&umgebung, Regelung_GetUmgebungsFunktionen());

  ReconfigureTask start;
  Anlage_ReconfigureInit(&umgebung, 1, &start);
  while (start.schritt(&start) == 1) {
  }

  LoescheUnbestaetigte(2, "Solar_Wf%d_NeueFunktion", 16);
  LoescheUnbestaetigte(3, "Anlage_Wf%d_NeueFunktion", 16);
  LoescheUnbestaetigte(5, "Heizung_Wf%d_NeueFunktion", 16);
  LoescheUnbestaetigte(6, "Heizung_Heizkreis%d_NeueFunktion", 7);
  LoescheUnbestaetigte(7, "Wmz%d_NeueFunktion", 7);
  return 0;
}

int Regelung_RunScheduler() {
  Tcc_VerarbeitePhasen(&phasenPlan, kPhasenBudget);
  return 0;
}

int Regelung_Run() {
  if (Persistents_IsStoreLocked()) {
    // Outputs only: automatic requests are off, manual modes and a running
    // anti-seize still reach the outputs; the display keeps ticking.
    Regelung_ResetAnforderungen();
    Regelung_AnwendenRelais(&umgebung);
    Regelung_AnwendenAusgaenge(&umgebung);
    const int32_t r = Bus_StartSendRound(1);
    Menu_PostTick();
    Menu_RequestRedraw();
    return r;
  }
  if (Produktionstest_IsActive()) {
    Regelung_ResetAnforderungen();
    Regelung_Messen();
    Produktionstest_Run();
    return Bus_StartSendRound(1);
  }
  while (Tcc_IstPhasenZyklusAktiv(&phasenPlan, &phasenAufgabe)) Tcc_VerarbeitePhasen(&phasenPlan, kPhasenBudget);
  Tcc_StartePhasenZyklus(&phasenPlan, &phasenAufgabe);
  return 0;
}

int32_t Regelung_PhaseMessen(uint32_t, void*) {
  Regelung_ResetAnforderungen();
  Regelung_MessenSchritt();  // unless the bus holds measurement off
  return 0;
}

int32_t Regelung_PhaseKonfigurationStart(uint32_t, void* kontext) {
  Anlage_ReconfigureInit(&umgebung, 1, static_cast<ReconfigureTask*>(kontext));
  return 0;
}

int32_t Regelung_PhaseKonfiguration(uint32_t, void* kontext) {
  ReconfigureTask* aufgabe = static_cast<ReconfigureTask*>(kontext);
  const uint32_t start = Tvm_GetPrecisionTime();
  const uint32_t frist = start + Tvm_GetPrecisionInterval(kKonfigurationsBudgetUs);
  while (aufgabe->schritt(aufgabe) != 0) {
    if (static_cast<int32_t>(Tvm_GetPrecisionTime() - frist) >= 0) return 2;
  }
  return 0;
}

int32_t Regelung_PhaseUmgebung(uint32_t, void*) {
  Anzeige_CopyUmgebung(&umgebung);
  Tcc_SetUmgebungsFunktionen(&umgebung, Regelung_GetUmgebungsFunktionen());
  Tcc_SetBenutzerDaten(&umgebung, &anlageZustand);
  return 0;
}

int32_t Regelung_PhaseBloecke(uint32_t, void*) {
  if (BloeckeErlaubt()) {
    Regelung_Urlaubsfunktion(&umgebung);
    Tcc_VerarbeiteBloecke(&umgebung, 0, 0, 0);
  }
  return 0;
}

int32_t Regelung_PhaseAktoren(uint32_t, void*) {
  if (BloeckeErlaubt()) Regelung_Blockierschutz(&umgebung);
  Regelung_VerarbeiteAktoren(&umgebung);
  return 0;
}

int32_t Regelung_PhaseAusgaenge(uint32_t, void*) {
  Regelung_AnwendenRelais(&umgebung);
  Regelung_AnwendenAusgaenge(&umgebung);
  Regelung_Statistik(&umgebung);
  Regelung_Meldungen(&umgebung);
  Bus_StartSendRound(anlaufZyklen > 0 ? 1 : 0);
  Regelung_MessPauseAbzaehlen();
  ZaehleHerunter(anlaufZyklen);
  return 0;
}

int8_t Regelung_GetAnlaufZyklen() { return anlaufZyklen; }
void Regelung_SetAnlaufZyklen(int8_t anlauf) { anlaufZyklen = anlauf; }
bool Regelung_HatSchedulerArbeit() { return Tcc_HatPhasenArbeit(&phasenPlan); }
bool Regelung_IstZyklusAktiv() { return Tcc_IstPhasenZyklusAktiv(&phasenPlan, &phasenAufgabe); }
uint32_t Regelung_GetAktuellePhase() { return phasenZustand.aktuellePhase; }

int Regelung_StartupFlags() {
  int r = Solar_SetNeustartErkannt();
  if (r < 0) return r;
  return Anlage_WTUmwaelzpumpe_Init();
}

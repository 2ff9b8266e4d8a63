/*
 * Decides from thermostat, temperature difference, volume flow, reference and week timer
 * conditions whether one output is off or on, and at what level up to 100. Lade fills a frame with
 * the settings and input functions, Funktionsblock_Algorithmus evaluates it, and Speichere copies
 * the results to the display fields. Aktualisiere must have bound the sensors before, since Lade
 * reads the function numbers it leaves in the live part. The hysteresis flags in
 * FunktionsblockDaten have to survive from cycle to cycle. The minimum switch-off time closes a
 * loop: Speichere stores its phase, and Lade answers a running lock with a program that holds the
 * output off.
 */
#include "heizung/Funktionsblock.h"

#include "Values_Access.h"
#include "heizung/Anlage_WfTyp.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Wsu.h"

using namespace AnlageWfTyp;

namespace {

constexpr uint8_t kFehler = 8;
constexpr uint8_t kAus = HeizungBaustein::STATUS_AUS;
constexpr uint8_t kEin = HeizungBaustein::STATUS_EIN;
constexpr uint8_t kUnbenutzt = HeizungBaustein::STATUS_DEAKTIVIERT;

// Running result of one evaluation, handed from block to block. An unused block leaves it
// untouched, so it neither holds the output off nor asks for it.
struct Lauf {
  // Starts true and is cleared by an enabled block that is off. With no block enabled it stays
  // true, which is why the final decision tests aus as well.
  bool alle = true;
  // Output level requested so far; a later block may replace the value of an earlier one.
  int32_t aus = 0;
  // One invalid input of an enabled block is enough to force the output off, whatever the other
  // blocks or the program say.
  bool fehler = false;
};

// A threshold block (thermostat or volume flow): the flag by the hysteresis,
// then its share of the result.
uint8_t Schwelle(Lauf& l, uint8_t option, uint8_t* flag, int32_t wert, bool gueltig, int32_t ein, int32_t aus) {
  // Runs before the option and validity tests, which clear the flag again, so a block that was
  // unused or had no valid reading comes back from the off state.
  Hysterese(flag, wert, ein, aus);
  if (!option) {
    *flag = 0;
    return kUnbenutzt;
  }
  if (!gueltig) {
    *flag = 0;
    l.fehler = true;
    return kFehler;
  }
  if (*flag) {
    l.aus = 100;
    return kEin;
  }
  l.alle = false;
  return kAus;
}

// Collects the configured references and those that are on as bit masks, one bit per slot. With
// relays in slots 0 and 2 and only slot 0 on, maskeR is 5 and einR is 1: EINER and NICHT_ALLE
// hold, ALLE and KEINER do not. With no reference configured the masks are all 0, so ALLE and
// KEINER hold and the other two fail.
bool Bezug(Umgebung* env, const FunktionsblockRahmen* r) {
  uint8_t maskeR = 0;
  uint8_t einR = 0;
  uint8_t maskeA = 0;
  uint8_t einA = 0;
  for (int i = 0; i < 5; ++i) {
    if (r->bezugsRelais[i] != 0) {
      maskeR = static_cast<uint8_t>(maskeR | 1u << i);
      if (Tcc_GetRelaisStatus(env, static_cast<int8_t>(r->bezugsRelais[i])) == TCC_STATUS_EIN)
        einR = static_cast<uint8_t>(einR | 1u << i);
    }
    if (r->bezugsAusgang[i] != 0) {
      maskeA = static_cast<uint8_t>(maskeA | 1u << i);
      if (Tcc_GetAusgangStatus(env, static_cast<int8_t>(r->bezugsAusgang[i])) == TCC_STATUS_EIN)
        einA = static_cast<uint8_t>(einA | 1u << i);
    }
  }
  const bool alleEin = einR == maskeR && einA == maskeA;
  switch (r->bezugsModus) {
    case FUNKTIONSBLOCK_BEZUG_ALLE: return alleEin;
    case FUNKTIONSBLOCK_BEZUG_EINER: return (einR | einA) != 0;
    case FUNKTIONSBLOCK_BEZUG_NICHT_ALLE: return !alleEin;
    default: return (einR | einA) == 0;
  }
}

}  // namespace

// Zeroing the frame also clears the program pointer and length, so the plain conjunction decides
// unless the caller sets a program.
void Funktionsblock_RahmenVorgaben(const Umgebung*, FunktionsblockRahmen* r) {
  *r = FunktionsblockRahmen{};
  r->aktiviert = 1;
  // A frame whose caller does not load the week timer must not read as
  // "timer off", which would hold the output off.
  r->wsuStatus = SCHALT_STATUS_DEAKTIVIERT;
}

// A small stack machine over the values 0 and 1. Operators that lack operands are skipped without
// a report, so the caller has to judge the program by the returned count. THERMOSTAT1,
// THERMOSTAT2, NICHT, UND with the flags 1 and 0 builds 1 0, then 1 1, then a single 1, and
// returns 1.
int Funktionsblock_Programm(const FunktionsblockRahmen* r, const FunktionsblockDaten* d,
                            uint8_t stapel[FUNKTIONSBLOCK_STAPEL]) {
  int n = 0;
  // The fifth entry ends the loop even if an operator follows that would shrink the stack, so a
  // program that needs a later operator must stay at four entries or fewer until then.
  for (uint32_t i = 0; i < r->programmLaenge && n < FUNKTIONSBLOCK_STAPEL; ++i) {
    const uint8_t op = r->programm[i];
    // -1 means that nothing is pushed; NICHT and the two-operand operators change the stack in
    // place instead.
    int push = -1;
    switch (op) {
      case FUNKTIONSBLOCK_OP_OPTION_THERMOSTAT1: push = r->optThermostat1 != 0; break;
      case FUNKTIONSBLOCK_OP_OPTION_THERMOSTAT2: push = r->optThermostat2 != 0; break;
      case FUNKTIONSBLOCK_OP_OPTION_DIFFERENZ: push = r->optDifferenz != 0; break;
      case FUNKTIONSBLOCK_OP_TIMER_IN_BENUTZUNG: push = r->wsuStatus != SCHALT_STATUS_DEAKTIVIERT; break;
      case FUNKTIONSBLOCK_OP_OPTION_BEZUG: push = r->optBezug != 0; break;
      case FUNKTIONSBLOCK_OP_THERMOSTAT1: push = d->thermostat1 != 0; break;
      case FUNKTIONSBLOCK_OP_THERMOSTAT2: push = d->thermostat2 != 0; break;
      case FUNKTIONSBLOCK_OP_DIFFERENZ: push = d->differenz != 0; break;
      // Timer and references are read from the frame's status bytes, so these must be set in the
      // same cycle before the program runs.
      case FUNKTIONSBLOCK_OP_TIMER_EIN: push = r->statusTimer == kEin; break;
      case FUNKTIONSBLOCK_OP_BEZUG_EIN: push = r->statusBezug == kEin; break;
      case FUNKTIONSBLOCK_OP_DUP:
        if (n >= 1) push = stapel[n - 1];
        break;
      case FUNKTIONSBLOCK_OP_NICHT:
        if (n >= 1) stapel[n - 1] = stapel[n - 1] ? 0 : 1;
        break;
      case FUNKTIONSBLOCK_OP_UND:
      case FUNKTIONSBLOCK_OP_ODER:
      case FUNKTIONSBLOCK_OP_NAND:
      case FUNKTIONSBLOCK_OP_NOR:
      case FUNKTIONSBLOCK_OP_XOR: {
        if (n < 2) break;
        const bool a = stapel[n - 2] != 0;
        const bool b = stapel[n - 1] != 0;
        bool e = false;
        switch (op) {
          case FUNKTIONSBLOCK_OP_UND: e = a && b; break;
          case FUNKTIONSBLOCK_OP_ODER: e = a || b; break;
          case FUNKTIONSBLOCK_OP_NAND: e = !(a && b); break;
          case FUNKTIONSBLOCK_OP_NOR: e = !(a || b); break;
          default: e = a != b; break;
        }
        --n;
        stapel[n - 1] = e ? 1 : 0;
        break;
      }
      case FUNKTIONSBLOCK_OP_NULL: push = 0; break;
      case FUNKTIONSBLOCK_OP_EINS: push = 1; break;
      default: break;  // 0 and 20..255: ignored
    }
    if (push >= 0) stapel[n++] = static_cast<uint8_t>(push);
  }
  return n;
}

// Evaluates the blocks in a fixed order because later ones build on or replace l.aus: thresholds,
// references, difference, timer, then the optional program, with errors decided last. Relay and
// actuator are written on every path, so a block that is not activated sends 0 rather than leaving
// the last level standing.
void Funktionsblock_Algorithmus(Umgebung* env, FunktionsblockRahmen* r, FunktionsblockDaten* d) {
  Lauf l;
  if (!r->aktiviert) {
    // The hysteresis flags in d are not touched here and keep their last state while the block is
    // not activated.
    r->status = kUnbenutzt;
    r->statusThermostat1 = r->statusThermostat2 = r->statusDifferenz = kUnbenutzt;
    r->statusTimer = r->statusBezug = r->statusVolumenstrom = kUnbenutzt;
  } else {
    bool gueltig[5];
    int16_t wert[5];
    for (int i = 0; i < 5; ++i) wert[i] = Lese(env, r->eingang[i], &gueltig[i]);

    r->statusThermostat1 = Schwelle(l, r->optThermostat1, &d->thermostat1, wert[0], gueltig[0], r->th1Ein, r->th1Aus);
    r->statusThermostat2 = Schwelle(l, r->optThermostat2, &d->thermostat2, wert[1], gueltig[1], r->th2Ein, r->th2Aus);
    // The reading is held as int16_t; the cast restores larger flows, so 40000, held as -25536, is
    // compared as 40000 again.
    r->statusVolumenstrom =
        Schwelle(l, r->optVolumenstrom, &d->volumenstrom, static_cast<uint16_t>(wert[4]), gueltig[4], r->vsEin, r->vsAus);

    if (!r->optBezug) {
      r->statusBezug = kUnbenutzt;
    } else if (Bezug(env, r)) {
      l.aus = 100;
      r->statusBezug = kEin;
    } else {
      l.alle = false;
      r->statusBezug = kAus;
    }

    const int32_t dt = wert[2] - wert[3];
    // The share depends on how far the difference lies from dTSoll. The call comes before the
    // option test, so it also runs with the difference switched off, with drehzahl as its state
    // between cycles.
    const uint16_t anteil = Tcc_BerechneZehntelMitHysterese(static_cast<int16_t>(dt - r->dTSoll),
                                                            static_cast<uint16_t>(r->anstieg), &d->drehzahl);
    Hysterese(&d->differenz, dt, r->dTEin, r->dTAus);
    if (!r->optDifferenz) {
      d->differenz = 0;
      r->statusDifferenz = kUnbenutzt;
    } else if (!gueltig[2] || !gueltig[3]) {
      d->differenz = 0;
      l.aus = 0;
      l.fehler = true;
      r->statusDifferenz = kFehler;
    } else if (d->differenz) {
      // Replaces the 100 of a threshold or reference block, so an active difference sets the
      // speed. A minDrehzahl of 30 and a share of 20 request 50.
      l.aus = Begrenze(r->minDrehzahl + anteil, r->minDrehzahl, 100);
      r->statusDifferenz = kEin;
    } else {
      l.alle = false;
      r->statusDifferenz = kAus;
    }

    if (r->wsuStatus == SCHALT_STATUS_DEAKTIVIERT) {
      r->statusTimer = kUnbenutzt;
    } else if (r->wsuStatus == SCHALT_STATUS_EIN) {
      // A level already requested, such as a speed of 50, is kept. The 100 applies if no other
      // block asked for output, which lets the timer run the output alone.
      if (l.aus == 0) l.aus = 100;
      r->statusTimer = kEin;
    } else {
      // With these flags cleared the hysteresis starts from off when the timer returns, and the
      // program below reads the three conditions as 0. The status bytes set above keep their
      // values.
      d->thermostat1 = 0;
      d->thermostat2 = 0;
      d->differenz = 0;
      l.alle = false;
      r->statusTimer = kAus;
    }

    if (r->programm != nullptr && r->programmLaenge != 0) {
      uint8_t stapel[FUNKTIONSBLOCK_STAPEL];
      // An empty stack or several entries leave the conjunction in force. A single entry replaces
      // alle completely, including the timer's veto, so a program has to test TIMER_EIN itself if
      // the timer is to count.
      if (Funktionsblock_Programm(r, d, stapel) == 1) {
        l.alle = stapel[0] != 0;
        if (stapel[0] && l.aus == 0) l.aus = 100;
      }
    }

    if (l.fehler) {
      l.aus = 0;
      r->status = kFehler;
    } else if (!l.alle || l.aus < 1) {
      l.aus = 0;
      r->status = kAus;
    } else {
      r->status = kEin;
    }
  }
  r->ausgabe = static_cast<int16_t>(l.aus);
  r->relaisStatus = Tcc_SchreibeRelaisByFunktion(env, r->relaisFunktion, static_cast<int8_t>(l.aus));
  Tcc_SetEingangsWertByAktorFunktion(env, r->aktor, 1, l.aus);
}

// ------------------------------------------------- system optional function type 9

namespace {

// While the minimum switch-off time counts, the program holds the output off.
constexpr uint8_t kHalteAus[] = {FUNKTIONSBLOCK_OP_NULL};

// Phases of the minimum switch-off time: KEINE without the option, LAUF while the output is on,
// SPERRE while the lock counts down, FREI when the output may start again.
enum : uint8_t { PHASE_KEINE = 0, PHASE_LAUF = 1, PHASE_SPERRE = 2, PHASE_FREI = 3 };

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Sensor1_Funktion = Temperatur(env, Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OThermostat1_Bit), &p->Sensor1_Nr, 31, k);
  live->Sensor2_Funktion = Temperatur(env, Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OThermostat2_Bit), &p->Sensor2_Nr, 32, k);
  // The difference needs both of its sensors, so one option governs the two bindings.
  const bool differenz = Bit(p->Optionen1, Anlage_Wf_Funktionsblock_ODifferenz_Bit);
  live->Sensor3_Funktion = Temperatur(env, differenz, &p->Sensor3_Nr, 33, k);
  live->Sensor4_Funktion = Temperatur(env, differenz, &p->Sensor4_Nr, 34, k);
  live->SensorVolumenstrom1_Funktion = static_cast<int16_t>(
      Sensor_BindEingang(env, Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OVolumenstrom_Bit) ? 1 : 0,
                         reinterpret_cast<uint8_t*>(&p->SensorVolumenstrom1_Nr), SENSOR_FAEHIGKEIT_VOLUMENSTROM, 70,
                         k->benutzerNr));
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  BindeSchalter(env, p);
  if (p->SchaltuhrNr != 0) Wsu_Keep(env, reinterpret_cast<uint8_t*>(&p->SchaltuhrNr), static_cast<uint8_t>(p->SchaltuhrNr));
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<FunktionsblockRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->eingang[0] = static_cast<uint16_t>(live->Sensor1_Funktion);
  r->eingang[1] = static_cast<uint16_t>(live->Sensor2_Funktion);
  r->eingang[2] = static_cast<uint16_t>(live->Sensor3_Funktion);
  r->eingang[3] = static_cast<uint16_t>(live->Sensor4_Funktion);
  r->eingang[4] = static_cast<uint16_t>(live->SensorVolumenstrom1_Funktion);
  r->aktor = static_cast<uint16_t>(p->Relais1_Funktion);
  r->optThermostat1 = Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OThermostat1_Bit) ? 1 : 0;
  r->optThermostat2 = Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OThermostat2_Bit) ? 1 : 0;
  r->optDifferenz = Bit(p->Optionen1, Anlage_Wf_Funktionsblock_ODifferenz_Bit) ? 1 : 0;
  r->optBezug = Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OBezugsrelais_Bit) ? 1 : 0;
  r->optVolumenstrom = Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OVolumenstrom_Bit) ? 1 : 0;
  // The stored choice lists the modes in the menu's order.
  static constexpr uint8_t kModus[4] = {FUNKTIONSBLOCK_BEZUG_EINER, FUNKTIONSBLOCK_BEZUG_ALLE,
                                        FUNKTIONSBLOCK_BEZUG_KEINER, FUNKTIONSBLOCK_BEZUG_NICHT_ALLE};
  // The mask keeps the index inside the table: a stored 2 selects KEINER, and a stored 5 becomes 1
  // and selects ALLE.
  r->bezugsModus = kModus[static_cast<uint8_t>(p->Funktionsblock_Bezugsrelais_Modus) & 3u];
  const uint16_t bezug[5] = {p->Funktionsblock_Bezugsrelais1_Nr, p->Funktionsblock_Bezugsrelais2_Nr,
                             p->Funktionsblock_Bezugsrelais3_Nr, p->Funktionsblock_Bezugsrelais4_Nr,
                             p->Funktionsblock_Bezugsrelais5_Nr};
  for (int i = 0; i < 5; ++i) {
    int relais = 0;
    int ausgang = 0;
    RelaisOderAusgang_Decode(bezug[i], &relais, &ausgang);
    r->bezugsRelais[i] = static_cast<uint8_t>(relais);
    r->bezugsAusgang[i] = static_cast<uint8_t>(ausgang);
  }
  r->th1Ein = Wert(env, p->Funktionsblock_TTh1Ein_C, p->Funktionsblock_TTh1Ein_F);
  r->th1Aus = Wert(env, p->Funktionsblock_TTh1Aus_C, p->Funktionsblock_TTh1Aus_F);
  r->th2Ein = Wert(env, p->Funktionsblock_TTh2Ein_C, p->Funktionsblock_TTh2Ein_F);
  r->th2Aus = Wert(env, p->Funktionsblock_TTh2Aus_C, p->Funktionsblock_TTh2Aus_F);
  r->dTEin = Wert(env, p->Funktionsblock_dTEin_K, p->Funktionsblock_dTEin_R);
  r->dTAus = Wert(env, p->Funktionsblock_dTAus_K, p->Funktionsblock_dTAus_R);
  r->dTSoll = Wert(env, p->Funktionsblock_dTSoll_K, p->Funktionsblock_dTSoll_R);
  r->anstieg = Wert(env, static_cast<uint8_t>(p->Funktionsblock_Anstieg_K), p->Funktionsblock_Anstieg_R);
  r->minDrehzahl = Aktor_GetMinDrehzahl(p->Relais1_Nr);
  const bool gallonen = Values_GetById(ValueId_FlowSelector) != 0;
  // Both thresholds get the same factor in either unit, so a setting of 10 becomes 60; the
  // algorithm compares them with the reading without further scaling.
  r->vsEin = (gallonen ? p->Funktionsblock_VolumenstromEin_GpMin : p->Funktionsblock_VolumenstromEin_LpMin) * 6;
  r->vsAus = (gallonen ? p->Funktionsblock_VolumenstromAus_GpMin : p->Funktionsblock_VolumenstromAus_LpMin) * 6;
  r->wsuStatus = Wsu_GetStatus(env, Bit(p->Optionen1, Anlage_Wf_OSchaltuhr_Bit) ? 1 : 0,
                               static_cast<uint8_t>(p->SchaltuhrNr));
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  live->Status_Anzeige = Anzeige(aktiv, r->wsuStatus);
  // The lock was set by Speichere in an earlier cycle. The program pushes a single 0, which
  // overrules the blocks. The frame holds just a pointer, so the array must outlive this call.
  if (live->Funktionsblock_Status_Mindestausschaltzeit_Phase == PHASE_SPERRE) {
    r->programm = kHalteAus;
    r->programmLaenge = sizeof kHalteAus;
  }
}

int8_t Zeichen(uint8_t status) { return status == kEin ? 2 : 1; }  // check mark or "x"

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const FunktionsblockRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  live->Funktionsblock_Status_Thermostat1 = Zeichen(r->statusThermostat1);
  live->Funktionsblock_Status_Thermostat2 = Zeichen(r->statusThermostat2);
  live->Funktionsblock_Status_Differenz = Zeichen(r->statusDifferenz);
  live->Funktionsblock_Status_Timer = Zeichen(r->statusTimer);
  live->Funktionsblock_Status_Bezugsrelais = Zeichen(r->statusBezug);
  live->Funktionsblock_Status_Volumenstrom = Zeichen(r->statusVolumenstrom);
  int8_t& phase = live->Funktionsblock_Status_Mindestausschaltzeit_Phase;
  int32_t& countdown = live->Funktionsblock_Status_Mindestausschaltzeit_dtCountdown;
  if (!Bit(p->Optionen2, Anlage_Wf_Funktionsblock_OMindestausschaltzeit_Bit)) {
    phase = PHASE_KEINE;
  } else if (r->status == kEin) {
    phase = PHASE_LAUF;
  } else {
    // Any status other than on arrives here, so an error or a deactivation during a run starts the
    // lock too.
    switch (phase) {
      // The output has not run since the option took effect, so there is nothing to wait for.
      case PHASE_KEINE: phase = PHASE_FREI; break;
      case PHASE_LAUF:
        phase = PHASE_SPERRE;
        // The countdown runs in cycles: a setting of 5 gives 300 and holds the output off for the
        // next 300 cycles. A setting of 0 still holds it for one, because the release comes with
        // the next call.
        countdown = static_cast<int32_t>(p->Funktionsblock_dtMindestausschaltzeit) * 60;
        break;
      case PHASE_SPERRE:
        if (--countdown < 1) phase = PHASE_FREI;
        break;
      default: break;
    }
  }
  live->Funktionsblock_Status_Countdown = phase == PHASE_SPERRE ? 2 : 1;
  return 0;
}

constexpr int8_t Prioritaet() { return 25; }

// The frame and state types named here must match the casts in Lade and Speichere, which receive
// the frame as an untyped pointer.
constexpr BlockKlassenBeschreibung kBeschreibung = {
    nullptr, Prioritaet, nullptr,
    Verarbeite<FunktionsblockRahmen, FunktionsblockDaten, Funktionsblock_RahmenVorgaben, Funktionsblock_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {
    Anlage_WfErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, Aktualisiere, Anlage_GetWfInstanzDaten, Lade, Speichere};

}  // namespace

const AnlageWfKlasse Anlage_FunktionsblockKlasse = {&kBeschreibung, &kFunktionen};

/*
 * Collects the relay and signal-output requests of one control cycle in two tables and turns them
 * into live values and host outputs. The framework's callbacks write the tables, and only while
 * the actuator phase flag is set; reads are possible at any time. Clearing the requested flags
 * starts a cycle, and the apply step then switches off what nobody requested, lets manual modes
 * override, picks the value for the current position in the period and limits it. Period and
 * start-up counters stay in the entries from cycle to cycle, so the apply step must run exactly
 * once per cycle. Inputs are read directly from the sensors' live parts.
 */
#include "regelung/Regelung_Umgebung.h"

#include "Persistents_Blocks.h"
#include "Tvm_Devices.h"
#include "Tvm_Platform.h"
#include "Values_Access.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

constexpr const char* QUELLE = "Application/src/regelung/Regelung_Umgebung.cpp";

// Bits of the unit selector: each quantity has its own second unit.
constexpr uint8_t EINHEIT_TEMPERATUR = 0x02;
// These bits sit in the same selector byte as the temperature bit, so one installation can show
// Fahrenheit together with litres per hour.
constexpr uint8_t EINHEIT_VOLUMENSTROM = 0x04;
constexpr uint8_t EINHEIT_DRUCK = 0x08;

// Kinds of input the framework asks for.
enum : uint16_t {
  ART_TEMPERATUR = 1,
  ART_FERNVERSTELLER = 2,
  ART_VOLUMENSTROM = 4,
  ART_DRUCK = 8,
  ART_EINSTRAHLUNG = 16,
  ART_SCHALTER = 32,
  ART_BETRIEBSART = 64,
  ART_RAUMGERAET = 128,
  ART_FEUCHTE = 256,
};

// The answer for a temperature input without a live part; the other kinds answer 0 in that case,
// each with the status KEIN_WERT.
constexpr int16_t KEIN_WERT = 9999;

// Manual modes of a channel's settings.
enum : int8_t {
  HAND_AUS = 0,
  HAND_MIN = 1,
  HAND_AUTO = 2,
  HAND_MAX = 3,
  HAND_EIN = 4,
};

// Cycles of the start-up kick: every start from 0 runs this long at 100 %.
constexpr int32_t ANLAUF_ZYKLEN = 10;

// Indexed by channel number minus one. The entries start zeroed, which means no request, position
// 0 and no start-up cycles run.
AusgangsAnforderung relaisTabelle[REGELUNG_RELAIS_ANZAHL];
AusgangsAnforderung signalTabelle[REGELUNG_AUSGANG_ANZAHL];
const AusgangsAnforderung leereAnforderung{};
// Gate for the writing callbacks: 1 only between the two calls that set and clear the phase.
uint8_t aktorPhase = 0;

// The bounds are tested before the index is formed, and a relay number without a device record has
// no entry either. Callers must handle null.
AusgangsAnforderung* RelaisEintrag(int relais) {
  if (relais < 1 || relais > REGELUNG_RELAIS_ANZAHL || Relais_GetRecord(relais) == nullptr) return nullptr;
  return &relaisTabelle[relais - 1];
}

AusgangsAnforderung* SignalEintrag(int ausgang) {
  if (ausgang < 1 || ausgang > REGELUNG_AUSGANG_ANZAHL || Ausgang_GetRecord(ausgang) == nullptr) return nullptr;
  return &signalTabelle[ausgang - 1];
}

void SetzeStatus(uint8_t* status, uint8_t wert) {
  if (status != nullptr) *status = wert;
}

// Saturates instead of wrapping: 200 becomes 127, where a bare cast would give -56 and so switch
// the channel off.
int8_t AlsProzent(int32_t wert) {
  if (wert < -128) return -128;
  if (wert > 127) return 127;
  return (int8_t)wert;
}

// A write outside the actuator phase is a programming error of its caller:
// it is refused and reported, the cycle goes on.
bool SchreibenErlaubt(Umgebung* env, const char* funktion, int32_t zeile, int kanal) {
  if (aktorPhase) return true;
  Tcc_MeldeFehler(env, funktion, QUELLE, zeile, "TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS",
                  TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, kanal);
  return false;
}

// Stores a request; among several writers of one cycle the largest first
// value wins, and on a tie the later writer.
uint8_t Schreibe(AusgangsAnforderung& e, int8_t wert1, int32_t taktzeit1, int8_t wert2, uint32_t taktzeit2) {
  // Only the first value decides, and the four fields are taken together: after 70 for 3 cycles, a
  // request of 30 for 9 cycles leaves both the value and the length of the first writer.
  if (!e.angefordert || wert1 >= e.wert1) {
    e.wert1 = wert1;
    e.taktzeit1 = taktzeit1;
    e.wert2 = wert2;
    // The unsigned length is capped before the cast, since a length above INT32_MAX would turn
    // negative and its part would vanish from the period.
    e.taktzeit2 = taktzeit2 > (uint32_t)INT32_MAX ? INT32_MAX : (int32_t)taktzeit2;
  }
  e.angefordert = 1;
  const bool ein = (wert1 > 0 && taktzeit1 > 0) || (wert2 > 0 && taktzeit2 > 0);
  e.status = ein ? TCC_STATUS_EIN : TCC_STATUS_AUS;
  return e.status;
}

// Answers with the larger value of the two parts that have a length, not the one at the current
// position: 30 for 5 cycles and 70 for 5 read as 70, but with a second length of 0 as 30.
uint8_t Lese(const AusgangsAnforderung& e, uint8_t* status) {
  int32_t wert = e.taktzeit1 >= 1 ? e.wert1 : 0;
  if (e.taktzeit2 > 0 && e.wert2 > wert) wert = e.wert2;
  SetzeStatus(status, e.status);
  return (uint8_t)wert;
}

// Steps shared by both tables: an entry not requested in this cycle is off;
// a manual mode replaces the request.
void Vorbereiten(AusgangsAnforderung& e, int8_t handbetrieb, int8_t minimum, int8_t maximum) {
  // Clearing the flag at the start of a cycle left last cycle's values in place, so they are
  // dropped here, when it is certain that no writer came.
  if (!e.angefordert) {
    e.wert1 = 0;
    e.wert2 = 0;
    e.taktzeit1 = 0;
    e.taktzeit2 = 0;
    e.status = TCC_STATUS_AUS;
  }
  if (handbetrieb == HAND_AUTO) return;
  int8_t wert = 0;
  switch (handbetrieb) {
    case HAND_MIN: wert = minimum; break;
    case HAND_MAX: wert = maximum; break;
    case HAND_EIN: wert = 100; break;
    // HAND_AUS and unknown modes end here with 0, so a damaged setting switches the channel off.
    default: break;
  }
  e.wert1 = wert;
  // A manual value becomes a period of one cycle, which also brings the position back to 0 when it
  // is next counted.
  e.taktzeit1 = 1;
  e.wert2 = 0;
  e.taktzeit2 = 0;
}

// The value of the current position in the period; a negative request is off.
int32_t Periodenwert(const AusgangsAnforderung& e) {
  // Negative lengths count as 0, and the sum is formed in 64 bits because two lengths near
  // INT32_MAX would overflow 32.
  const int64_t t1 = e.taktzeit1 > 0 ? e.taktzeit1 : 0;
  const int64_t t2 = e.taktzeit2 > 0 ? e.taktzeit2 : 0;
  if (t1 + t2 == 0) return 0;
  // With 100 for 3 cycles and 0 for 7, positions 0 to 2 give 100 and positions 3 to 9 give 0.
  const int32_t wert = (int64_t)e.periodenZaehler < t1 ? e.wert1 : e.wert2;
  return wert > 0 ? wert : 0;
}

void ZaehlePeriode(AusgangsAnforderung& e) {
  const int64_t t1 = e.taktzeit1 > 0 ? e.taktzeit1 : 0;
  const int64_t t2 = e.taktzeit2 > 0 ? e.taktzeit2 : 0;
  const int64_t periode = t1 + t2;
  const int64_t naechster = (int64_t)e.periodenZaehler + 1;
  // A period of 10 runs through positions 0 to 9. If a new request shortens it to 5 while the
  // position is 8, the next count lands on 0; a period of 0 also holds it there.
  e.periodenZaehler = naechster >= periode ? 0 : (uint32_t)naechster;
}

// Off stays off and is not raised to the minimum. Otherwise 10 with limits 30 and 80 becomes 30,
// and 95 becomes 80; the maximum is applied last and wins if the limits cross.
int32_t Begrenze(int32_t wert, int8_t minimum, int8_t maximum) {
  if (wert == 0) return 0;
  if (wert < minimum) wert = minimum;
  if (wert > maximum) wert = maximum;
  return wert;
}

// Applies one relay in a fixed order: request, anti-seize, period, start-up kick, limits, live
// value, host output.
void AnwendenRelais(Umgebung* env, int relais, int blockierschutzRelais) {
  RelaisTeilA* einstellung = Relais_TeilA(Relais_GetRecord(relais));
  RelaisTeilRam* live = Relais_TeilRam(Relais_GetRecord(relais));
  AusgangsAnforderung* e = RelaisEintrag(relais);
  if (einstellung == nullptr || live == nullptr || e == nullptr) return;
  const int8_t hand = einstellung->Handbetrieb;
  Vorbereiten(*e, hand, einstellung->MinDrehzahl, einstellung->MaxDrehzahl);
  // Anti-seize runs the relay under its cursor, but never against a manual
  // mode the user chose: a relay set to "Aus" stays off.
  if (hand == HAND_AUTO && relais == blockierschutzRelais) {
    // Must follow the preparation step, which would otherwise zero this value for a relay nobody
    // requested.
    e->wert1 = 100;
    e->taktzeit1 = 1;
    e->wert2 = 0;
    e->taktzeit2 = 0;
  }
  int32_t ausgabe = Periodenwert(*e);
  if (ausgabe == 0) {
    // Every off cycle re-arms the kick, so the on part of a period begins with it each time.
    e->anlaufZaehler = 0;
  } else if (e->anlaufZaehler < ANLAUF_ZYKLEN) {
    // A steady 40 % thus runs ten cycles at 100 and reaches 40 in the eleventh. The kick also
    // applies in manual modes and is not held to the maximum.
    ++e->anlaufZaehler;
    ausgabe = 100;
  } else if (hand == HAND_AUTO) {
    ausgabe = Begrenze(ausgabe, einstellung->MinDrehzahl, einstellung->MaxDrehzahl);
  }
  // The live value shows the speed before the adapter rule below, so a relay sent at 100 may still
  // display 40.
  live->Wert = AlsProzent(ausgabe);
  live->Status = (int8_t)Tcc_GetRelaisStatus(env, (int8_t)relais);
  // A relay that feeds a speed adapter runs fully on; the adapter takes the
  // speed from its signal output.
  int32_t gesendet = ausgabe;
  if ((einstellung->Optionen & Relais_OAdapter_Bit) != 0 && ausgabe != 0) gesendet = 100;
  const int host = Regelung_GetHostAusgangRelais(relais);
  // Relays above 5 have no host output; their live values and counters are kept all the same.
  if (host >= 0) Output_SetValueForType(host, REGELUNG_HOST_TYP_PWM, gesendet);
  // Counted last, so that this cycle still uses the position it started with.
  ZaehlePeriode(*e);
}

// Works like the relay path, but without anti-seize and start-up kick.
void AnwendenAusgang(Umgebung* env, int ausgang) {
  AusgangTeilA* einstellung = Ausgang_TeilA(Ausgang_GetRecord(ausgang));
  AusgangTeilRam* live = Ausgang_TeilRam(Ausgang_GetRecord(ausgang));
  AusgangsAnforderung* e = SignalEintrag(ausgang);
  if (einstellung == nullptr || live == nullptr || e == nullptr) return;
  const int8_t hand = einstellung->Handbetrieb;
  Vorbereiten(*e, hand, einstellung->MinDrehzahl, einstellung->MaxDrehzahl);
  int32_t ausgabe = Periodenwert(*e);
  if (hand == HAND_AUTO) ausgabe = Begrenze(ausgabe, einstellung->MinDrehzahl, einstellung->MaxDrehzahl);
  live->Wert = AlsProzent(ausgabe);
  live->Status = (int8_t)Tcc_GetAusgangStatus(env, (int8_t)ausgang);
  // The heating profile drives its pump with the inverted signal.
  int32_t gesendet = ausgabe;
  // A stopped pump is sent as 100 and a request of 30 as 70; the live value stays uninverted.
  if ((einstellung->Optionen & Ausgang_Profil_Bit) != 0) gesendet = 100 - ausgabe;
  const int host = Regelung_GetHostAusgangSignal(ausgang);
  if (host >= 0) {
    const int typ = (einstellung->Optionen & Ausgang_Signal_Bit) != 0 ? REGELUNG_HOST_TYP_SPANNUNG : REGELUNG_HOST_TYP_PWM;
    Output_SetValueForType(host, typ, gesendet);
  }
  ZaehlePeriode(*e);
}

// A live flow reaches 99,999 l/h: the 16-bit answer holds at its largest.
uint16_t Volumenstrom16(uint32_t wert) { return wert > 32767u ? 32767u : (uint16_t)wert; }

}  // namespace

// Relay 1 maps to 0 and relay 5 to 4. Callers test for -1 before they send.
int Regelung_GetHostAusgangRelais(int relais) {
  return relais >= 1 && relais <= REGELUNG_HOST_RELAIS ? relais - 1 : -1;
}

int Regelung_GetHostAusgangSignal(int ausgang) {
  return ausgang >= 1 && ausgang <= REGELUNG_HOST_AUSGAENGE ? REGELUNG_HOST_AUSGANG_ERSTER + ausgang - 1 : -1;
}

// The callbacks are assigned by position, so their order must match the slots of the framework's
// table.
const RegelungUmgebungsFunktionen Regelung_UmgebungsFunktionen = {
    {Regelung_LeseEingang, Regelung_SchreibeRelais, Regelung_LeseRelais, Regelung_KopiereRelais,
     Regelung_ResetRelais, Regelung_SchreibeAusgang, Regelung_LeseAusgang, Regelung_MeldeFehler},
    REGELUNG_RELAIS_ANZAHL,
};

const UmgebungsFunktionen* Regelung_GetUmgebungsFunktionen() { return &Regelung_UmgebungsFunktionen.funktionen; }

// The kind is compared as a whole value, so a combination of two bits matches no case and answers
// KEIN_WERT. Signed readings travel as their 16-bit pattern: the caller must cast back to int16_t
// to see -50 instead of 65486.
uint16_t Regelung_LeseEingang(Umgebung*, int8_t eingang, uint16_t art, uint8_t* status) {
  const SensorRecord* sensor = Sensor_GetRecord(eingang);
  if (sensor == nullptr) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  const uint8_t einheiten = Persistents_GetUnitSelector();
  switch (art) {
    case ART_TEMPERATUR:
    case ART_FERNVERSTELLER: {
      const SensorTeilRam* live = Sensor_TeilRam(sensor);
      if (live == nullptr) {
        SetzeStatus(status, TCC_STATUS_KEIN_WERT);
        return (uint16_t)KEIN_WERT;
      }
      SetzeStatus(status, (uint8_t)live->Status);
      return (uint16_t)((einheiten & EINHEIT_TEMPERATUR) != 0 ? live->Wert_F : live->Wert_C);
    }
    case ART_VOLUMENSTROM: {
      const SensorVolumenstromTeilRam* live = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(eingang));
      if (live == nullptr) break;
      SetzeStatus(status, (uint8_t)live->Status);
      return Volumenstrom16((einheiten & EINHEIT_VOLUMENSTROM) != 0 ? live->Wert_GpH : live->Wert_LpH);
    }
    case ART_DRUCK: {
      const SensorDruckTeilRam* live = SensorDruck_TeilRam(SensorDruck_GetRecord(eingang));
      if (live == nullptr) break;
      SetzeStatus(status, (uint8_t)live->Status);
      return (uint16_t)((einheiten & EINHEIT_DRUCK) != 0 ? live->Wert_Psi : live->Wert_Bar);
    }
    case ART_EINSTRAHLUNG: {
      const SensorEinstrahlungTeilRam* live = SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(eingang));
      if (live == nullptr) break;
      SetzeStatus(status, TCC_STATUS_GUELTIG);
      return (uint16_t)live->Wert;
    }
    case ART_SCHALTER: {
      const SensorSchalterTeilRam* live = SensorSchalter_TeilRam(SensorSchalter_GetRecord(eingang));
      if (live == nullptr) break;
      SetzeStatus(status, TCC_STATUS_GUELTIG);
      return (live->Zustand & SensorSchalter_Wert_Bit) != 0 ? 1 : 0;
    }
    case ART_BETRIEBSART: {
      const SensorBetriebsartenschalterTeilRam* live =
          SensorBetriebsartenschalter_TeilRam(SensorBetriebsartenschalter_DescriptorOf(eingang));
      if (live == nullptr) break;
      SetzeStatus(status, TCC_STATUS_GUELTIG);
      return (uint16_t)(int16_t)live->Betriebsart;
    }
    case ART_RAUMGERAET:
      SetzeStatus(status, TCC_STATUS_GUELTIG);
      return 0;
    case ART_FEUCHTE: {
      const SensorLuftfeuchtigkeitTeilRam* live =
          SensorLuftfeuchtigkeit_TeilRam(SensorLuftfeuchtigkeit_GetRecord(eingang));
      if (live == nullptr) break;
      SetzeStatus(status, TCC_STATUS_GUELTIG);
      return (uint16_t)(int16_t)live->Wert;
    }
    default:
      break;
  }
  SetzeStatus(status, TCC_STATUS_KEIN_WERT);
  return 0;
}

uint8_t Regelung_SchreibeRelais(Umgebung* env, int8_t relais, int8_t wert1, int32_t taktzeit1, int8_t wert2,
                                uint32_t taktzeit2) {
  if (!SchreibenErlaubt(env, "Regelung_SchreibeRelais", __LINE__, relais)) return TCC_STATUS_UNGUELTIG;
  AusgangsAnforderung* e = RelaisEintrag(relais);
  if (e == nullptr) return TCC_STATUS_UNGUELTIG;
  return Schreibe(*e, wert1, taktzeit1, wert2, taktzeit2);
}

uint8_t Regelung_LeseRelais(Umgebung*, int8_t relais, uint8_t* status) {
  const AusgangsAnforderung* e = RelaisEintrag(relais);
  if (e == nullptr) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  return Lese(*e, status);
}

// The copy replaces the target's request without comparing sizes, but later writers in the same
// cycle compete with it as usual. The source's period position is not copied, so the two relays
// can run out of step.
uint8_t Regelung_KopiereRelais(Umgebung* env, int8_t relais, int8_t quellRelais) {
  if (!SchreibenErlaubt(env, "Regelung_KopiereRelais", __LINE__, relais)) return TCC_STATUS_UNGUELTIG;
  AusgangsAnforderung* ziel = RelaisEintrag(relais);
  const AusgangsAnforderung* quelle = RelaisEintrag(quellRelais);
  if (ziel == nullptr || quelle == nullptr) return TCC_STATUS_UNGUELTIG;
  ziel->wert1 = quelle->wert1;
  ziel->taktzeit1 = quelle->taktzeit1;
  ziel->wert2 = quelle->wert2;
  ziel->taktzeit2 = quelle->taktzeit2;
  ziel->status = quelle->status;
  ziel->angefordert = 1;
  return ziel->status;
}

void Regelung_ResetRelais(Umgebung* env, int8_t relais) {
  AusgangsAnforderung* e = RelaisEintrag(relais);
  if (e == nullptr) return;
  if (!SchreibenErlaubt(env, "Regelung_ResetRelais", __LINE__, relais)) return;
  // Counts as a request of 0 % with an empty period; a later write of 0 or more in the same cycle
  // replaces it.
  e->angefordert = 1;
  e->wert1 = 0;
  e->wert2 = 0;
  e->taktzeit1 = 0;
  e->taktzeit2 = 0;
}

uint8_t Regelung_SchreibeAusgang(Umgebung* env, int8_t ausgang, int16_t wert1, int32_t taktzeit1, int16_t wert2,
                                 uint32_t taktzeit2) {
  if (!SchreibenErlaubt(env, "Regelung_SchreibeAusgang", __LINE__, ausgang)) return TCC_STATUS_UNGUELTIG;
  AusgangsAnforderung* e = SignalEintrag(ausgang);
  if (e == nullptr) return TCC_STATUS_UNGUELTIG;
  // Both values are saturated to 8 bits before they compete, so 300 and 200 tie at 127 and the
  // later one wins.
  return Schreibe(*e, AlsProzent(wert1), taktzeit1, AlsProzent(wert2), taktzeit2);
}

uint16_t Regelung_LeseAusgang(Umgebung*, int8_t ausgang, uint8_t* status) {
  const AusgangsAnforderung* e = SignalEintrag(ausgang);
  if (e == nullptr) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  return Lese(*e, status);
}

void Regelung_MeldeFehler(Umgebung*, const char* funktion, const char* datei, int32_t zeile, const char* fehler,
                          int32_t code, int32_t wert) {
  // Null texts are printed as empty because a null pointer for %s is undefined.
  Tvm_JniKernel_PrintF("Framework error %s (%d) in %s, %s line %d, value %d\n", fehler != nullptr ? fehler : "",
                       (int)code, funktion != nullptr ? funktion : "", datei != nullptr ? datei : "", (int)zeile,
                       (int)wert);
}

void Regelung_SetAktorPhase(uint8_t aktiv) { aktorPhase = aktiv ? 1 : 0; }

uint8_t Regelung_IstAktorPhase() { return aktorPhase; }

void Regelung_VerarbeiteAktoren(Umgebung* env) {
  // The phase is set before the event goes out, so that writes made while an actuator handles it
  // are accepted too.
  Regelung_SetAktorPhase(1);
  Tcc_SendeAktorEreignis(env, 2);
  Tcc_VerarbeiteAktoren(env);
  Regelung_SetAktorPhase(0);
}

const AusgangsAnforderung* Regelung_GetAusgangsAnforderung(int8_t relais) {
  const AusgangsAnforderung* e = RelaisEintrag(relais);
  return e != nullptr ? e : &leereAnforderung;
}

const AusgangsAnforderung* Regelung_GetSignalAnforderung(int8_t ausgang) {
  const AusgangsAnforderung* e = SignalEintrag(ausgang);
  return e != nullptr ? e : &leereAnforderung;
}

// Only the flag is cleared. Reads before the first write therefore still see the previous cycle's
// request, and the counters survive.
void Regelung_ResetAnforderungen() {
  for (AusgangsAnforderung& e : relaisTabelle) e.angefordert = 0;
  for (AusgangsAnforderung& e : signalTabelle) e.angefordert = 0;
}

void Regelung_AnwendenRelais(Umgebung* env) {
  // The relay under the cursor of a running anti-seize sweep, 0 for none.
  const bool sweep = Values_GetById(ValueId_Blockierschutz_Status) == TCC_STATUS_EIN;
  // The cursor is read once for the whole pass; 0 matches no relay because the loop starts at 1.
  const int blockierschutzRelais = sweep ? (int)Values_GetById(ValueId_Blockierschutz_RelaisNr) : 0;
  for (int relais = 1; relais <= REGELUNG_RELAIS_ANZAHL; ++relais) AnwendenRelais(env, relais, blockierschutzRelais);
}

void Regelung_AnwendenAusgaenge(Umgebung* env) {
  for (int ausgang = 1; ausgang <= REGELUNG_AUSGANG_ANZAHL; ++ausgang) AnwendenAusgang(env, ausgang);
}

void Regelung_AnwendenAnforderungen(Umgebung* env) {
  Regelung_AnwendenRelais(env);
  Regelung_AnwendenAusgaenge(env);
}

void Regelung_SplitTemperatureCF(const Umgebung* env, int16_t value, uint16_t* celsius, uint16_t* fahrenheit) {
  int32_t c;
  int32_t f;
  if (env != nullptr && env->temperaturEinheit == 1) {
    // The division comes first, as the control code has always computed it.
    c = (value - 320) / 9 * 5;
    f = value;
  } else {
    c = value;
    f = value * 9 / 5 + 320;
  }
  if (celsius != nullptr) *celsius = static_cast<uint16_t>(c);
  if (fahrenheit != nullptr) *fahrenheit = static_cast<uint16_t>(f);
}

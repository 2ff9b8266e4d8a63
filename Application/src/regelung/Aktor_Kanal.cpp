/*
 * Gives relays and signal outputs their actuators in the framework and connects the functions of
 * the actuator records to them. The live AktorFunktion field of a channel is the shared state: 0
 * means no actuator yet, another value is the function that drives the channel.
 * Aktor_VerbindeKanaele clears these fields, serves the shared channels and then walks the
 * records; the two loaders find their channel by searching the same fields for the function they
 * are given. Channels must be defined, and marked as shared where needed, before the linking runs.
 */
#include "regelung/Aktor_Kanal.h"

#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

int32_t Vorbereitung(Umgebung*, const uint16_t*) { return 0; }

int32_t Abschluss(Umgebung*, const uint16_t*, AktorKanalParameter*, int32_t) { return 0; }

const AktorOperationen keineOperationen = {nullptr, nullptr, nullptr};

// Callers test the result for null, since a record may name channel 0 or a number without a
// channel record.
RelaisTeilRam* RelaisLive(int relais) { return Relais_TeilRam(Relais_GetRecord(relais)); }
AusgangTeilRam* AusgangLive(int ausgang) { return Ausgang_TeilRam(Ausgang_GetRecord(ausgang)); }

// The live field is signed while functions are unsigned 16-bit numbers. Function 49153 is held as
// -16383, and compared without this cast it would not equal the unsigned 49153, because both sides
// are widened to int.
uint16_t Aktorfunktion(int16_t gespeichert) { return (uint16_t)gespeichert; }

// Writes the new function into the channel's live field at once, so that the next record on the
// same channel finds it and defines no second actuator.
uint16_t DefiniereKanal(Umgebung* env, int8_t typ, uint8_t id, uint8_t index, const AktorOperationen* ops,
                        int16_t* ziel) {
  const uint16_t f = Tcc_DefiniereAktor(env, typ, 0, id, index, ops);
  *ziel = (int16_t)f;
  return f;
}

}  // namespace

const AktorOperationen Relais_AktorOperationen = {Vorbereitung, Relais_LadeAktorParameter, Abschluss};
const AktorOperationen Ausgang_AktorOperationen = {Vorbereitung, Ausgang_LadeAktorParameter, Abschluss};

const AktorOperationen* Aktor_GetFunktionOps() { return &keineOperationen; }

uint16_t Relais_GetAktorFunktion(Umgebung* env, int8_t relais) {
  RelaisTeilRam* live = RelaisLive(relais);
  if (live == nullptr) return 0;
  // An actuator defined earlier in the set-up is reused, be it the channel's own or the function
  // of a record that drives only this relay.
  if (live->AktorFunktion != 0) return Aktorfunktion(live->AktorFunktion);
  return DefiniereKanal(env, TCC_AKTORTYP_RELAIS, AKTOR_ID_RELAIS, (uint8_t)relais, &Relais_AktorOperationen,
                        &live->AktorFunktion);
}

uint16_t Ausgang_GetAktorFunktion(Umgebung* env, int8_t ausgang) {
  AusgangTeilRam* live = AusgangLive(ausgang);
  if (live == nullptr) return 0;
  if (live->AktorFunktion != 0) return Aktorfunktion(live->AktorFunktion);
  return DefiniereKanal(env, TCC_AKTORTYP_AUSGANG, AKTOR_ID_AUSGANG, (uint8_t)ausgang, &Ausgang_AktorOperationen,
                        &live->AktorFunktion);
}

void Aktor_VerbindeKanaele(Umgebung* env) {
  for (int relais = 1; relais <= TCC_MAX_RELAIS; ++relais) {
    RelaisTeilRam* live = RelaisLive(relais);
    if (live == nullptr) continue;
    // A function left from the previous set-up would look like an existing actuator, and none
    // would be defined in the new environment.
    live->AktorFunktion = 0;
    // A shared relay has one actuator of its own that all its users feed.
    if (Tcc_GetRelaisGeteilt(env, (int8_t)relais)) Relais_GetAktorFunktion(env, (int8_t)relais);
  }
  for (int ausgang = 1; ausgang <= TCC_MAX_AUSGAENGE; ++ausgang) {
    AusgangTeilRam* live = AusgangLive(ausgang);
    if (live == nullptr) continue;
    live->AktorFunktion = 0;
    if (Tcc_GetAusgangGeteilt(env, (int8_t)ausgang)) Ausgang_GetAktorFunktion(env, (int8_t)ausgang);
  }
  // A record now meets a shared channel's actuator, the function of an earlier record, or 0. When
  // two records name only the same unshared relay, the first function becomes the relay's actuator
  // and the second is forwarded to it.
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    const AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(n));
    if (a == nullptr || a->Funktion == 0) continue;
    const uint16_t f = (uint16_t)a->Funktion;
    const uint8_t id = Tcc_GetIdByAktorFunktion(f);
    const uint8_t index = Tcc_GetIndexByAktorFunktion(f);
    // A channel number without a channel record counts as none.
    RelaisTeilRam* relaisLive = RelaisLive(a->RelaisNr);
    AusgangTeilRam* ausgangLive = AusgangLive(a->AusgangNr);
    const int8_t relais = relaisLive != nullptr ? a->RelaisNr : 0;
    const int8_t ausgang = ausgangLive != nullptr ? a->AusgangNr : 0;
    uint16_t r = relais != 0 ? Aktorfunktion(relaisLive->AktorFunktion) : 0;
    uint16_t o = ausgang != 0 ? Aktorfunktion(ausgangLive->AktorFunktion) : 0;
    // A channel without an actuator yet gets one: the function itself when it
    // drives only that channel, a channel actuator of its own when it drives both.
    if (relais != 0 && r == 0) {
      // With both channels in use f is needed for the split actuator below, so the relay gets an
      // actuator under its own number: relay 3 gets id 52 and index 3.
      r = ausgang != 0 ? DefiniereKanal(env, TCC_AKTORTYP_RELAIS, AKTOR_ID_RELAIS, (uint8_t)relais,
                                        &Relais_AktorOperationen, &relaisLive->AktorFunktion)
                       : DefiniereKanal(env, TCC_AKTORTYP_RELAIS, id, index, &Relais_AktorOperationen,
                                        &relaisLive->AktorFunktion);
    }
    if (ausgang != 0 && o == 0) {
      o = relais != 0 ? DefiniereKanal(env, TCC_AKTORTYP_AUSGANG, AKTOR_ID_AUSGANG, (uint8_t)ausgang,
                                       &Ausgang_AktorOperationen, &ausgangLive->AktorFunktion)
                      : DefiniereKanal(env, TCC_AKTORTYP_AUSGANG, id, index, &Ausgang_AktorOperationen,
                                       &ausgangLive->AktorFunktion);
    }
    if (relais != 0 && ausgang != 0) {
      // The signal output carries the speed; the relay switches with it, or
      // takes the speed itself when it feeds a speed adapter.
      Tcc_DefiniereAktor(env, TCC_AKTORTYP_AUFTEILUNG, 0, id, index, Aktor_GetFunktionOps());
      const RelaisTeilA* einstellung = Relais_TeilA(Relais_GetRecord(relais));
      const int8_t relaisAusgang = (einstellung->Optionen & Relais_OAdapter_Bit) != 0 ? 1 : 2;
      // With the adapter bit the relay hangs on output 1 of the split, like the signal output;
      // without it on output 2.
      Tcc_VerbindeAktoren(env, f, relaisAusgang, r, 1);
      Tcc_VerbindeAktoren(env, f, 1, o, 1);
    } else if (relais != 0 && r != f) {
      Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, id, index, Aktor_GetFunktionOps());
      Tcc_VerbindeAktoren(env, f, 1, r, 1);
    } else if (ausgang != 0 && o != f) {
      Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, id, index, Aktor_GetFunktionOps());
      Tcc_VerbindeAktoren(env, f, 1, o, 1);
    }
  }
}

void Relais_LadeAktorParameter(Umgebung*, const uint16_t* funktion, AktorKanalParameter* parameter) {
  if (funktion == nullptr || parameter == nullptr) return;
  for (int relais = 1; relais <= TCC_MAX_RELAIS; ++relais) {
    const RelaisRecord* record = Relais_GetRecord(relais);
    // The loop runs on after a match, so the highest matching relay counts. Without a match the
    // parameters stay as the caller filled them.
    if (record == nullptr || Aktorfunktion(Relais_TeilRam(record)->AktorFunktion) != *funktion) continue;
    const RelaisTeilA* einstellung = Relais_TeilA(record);
    parameter->kanal = (uint8_t)relais;
    // The on/off relays (R5 and the last relay of every module) run at 100 %
    // whatever their speed option says.
    if (Relais_IsDrehzahlFaehig(relais) != 0 && (einstellung->Optionen & Relais_ODrehzahl_Bit) != 0) {
      parameter->minimum = einstellung->MinDrehzahl;
      parameter->maximum = einstellung->MaxDrehzahl;
    } else {
      parameter->minimum = 100;
      parameter->maximum = 100;
    }
    parameter->invertiert = (einstellung->Optionen & Relais_OInvertiert_Bit) != 0 ? 1 : 0;
  }
}

void Ausgang_LadeAktorParameter(Umgebung*, const uint16_t* funktion, AktorKanalParameter* parameter) {
  if (funktion == nullptr || parameter == nullptr) return;
  for (int ausgang = 1; ausgang <= TCC_MAX_AUSGAENGE; ++ausgang) {
    const AusgangRecord* record = Ausgang_GetRecord(ausgang);
    if (record == nullptr || Aktorfunktion(Ausgang_TeilRam(record)->AktorFunktion) != *funktion) continue;
    const AusgangTeilA* einstellung = Ausgang_TeilA(record);
    parameter->kanal = (uint8_t)ausgang;
    // No capability test as for the relays: the option bit alone chooses between the stored limits
    // and 100 %.
    if ((einstellung->Optionen & Ausgang_ODrehzahl_Bit) != 0) {
      parameter->minimum = einstellung->MinDrehzahl;
      parameter->maximum = einstellung->MaxDrehzahl;
    } else {
      parameter->minimum = 100;
      parameter->maximum = 100;
    }
    parameter->invertiert = (einstellung->Optionen & Ausgang_OInvertiert_Bit) != 0 ? 1 : 0;
  }
}

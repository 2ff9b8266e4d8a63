/*
 * Carries out one control run for each of four actuator kinds. A run takes the winning request
 * over the actuator's inputs, shapes it where the kind calls for it, and passes the result to the
 * output links, from which later actuators draw their requests. The relay and signal-output kinds
 * share one routine that also writes the channel.
 */
#include "TccAktorTypen.h"

#include "TccUmgebung.h"

namespace {

struct Anforderung {
  uint8_t prioritaet;
  int32_t wert;
  uint16_t taktzeit1;
  uint16_t taktzeit2;
};

// The winning request over all inputs of the actuator (all 0 when none).
Anforderung Gewinner(Umgebung* env, uint16_t funktion) {
  Anforderung a{};
  Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, funktion, 0, &a.prioritaet, &a.wert, &a.taktzeit1,
                                                  &a.taktzeit2);
  return a;
}

// Priorities 10..19 ask for "off": value 0 with cycle times 1 and 0.
void AusBand(Anforderung& a) {
  if ((int8_t)a.prioritaet / 10 == 1) {
    a.wert = 0;
    a.taktzeit1 = 1;
    a.taktzeit2 = 0;
  }
}

void GibWeiter(Umgebung* env, uint16_t funktion, uint8_t ausgang, const Anforderung& a) {
  Tcc_SetAusgangsWertUndTaktzeitenByAktorFunktion(env, funktion, ausgang, (int8_t)a.prioritaet, a.wert,
                                                  (int16_t)a.taktzeit1, (int16_t)a.taktzeit2);
}

void Kanal(Umgebung* env, const uint16_t* funktion, bool relais) {
  AktorKanalParameter record{0, 100, 100, 0};
  Tcc_LeseAktorParameter(env, funktion, &record);
  const int32_t vorbereitet = Tcc_RufeAktorVorbereitung(env, funktion);
  Anforderung a = Gewinner(env, *funktion);
  // Inversion comes before the off band, so priority 12 still switches an inverted channel off:
  // with maximum 100, value 0 becomes 100 and then 0 again.
  if (record.invertiert) a.wert = a.wert < 1 ? record.maximum : 0;
  AusBand(a);
  // With limits 30 and 80, a value of 10 becomes 30 and 95 becomes 80, while 0 and below end at 0
  // and are not lifted to the minimum.
  if (a.wert <= 0)
    a.wert = 0;
  else if (a.wert < record.minimum)
    a.wert = record.minimum;
  else if (a.wert > record.maximum)
    a.wert = record.maximum;
  if (relais) {
    Tcc_SchreibeRelaisUndTaktzeiten(env, (int8_t)record.kanal, (int8_t)a.wert, a.taktzeit1, 0, a.taktzeit2);
    // The links behind get the state read back from the relay, not the state asked for.
    a.wert = Tcc_LeseRelais(env, (int8_t)record.kanal, nullptr);
  } else {
    Tcc_SchreibeAusgang(env, (int8_t)record.kanal, (int16_t)a.wert, a.taktzeit1, 0, a.taktzeit2);
  }
  GibWeiter(env, *funktion, 1, a);
  Tcc_RufeAktorAbschluss(env, funktion, &record, vorbereitet);
}

}  // namespace

void Tcc_AktorRegelung_Weiterleitung(Umgebung* env, const uint16_t* funktion) {
  // The record is null here, so a parameter callback of this type must accept that, as must the
  // completion callback.
  Tcc_LeseAktorParameter(env, funktion, nullptr);
  Anforderung a = Gewinner(env, *funktion);
  AusBand(a);
  GibWeiter(env, *funktion, 1, a);
  Tcc_RufeAktorAbschluss(env, funktion, nullptr, 0);
}

void Tcc_AktorRegelung_Relais(Umgebung* env, const uint16_t* funktion) { Kanal(env, funktion, true); }

void Tcc_AktorRegelung_Ausgang(Umgebung* env, const uint16_t* funktion) { Kanal(env, funktion, false); }

// Output 1 carries the request, output 2 an on/off signal of it. No off band
// here: the relay and signal-output actuators behind apply it themselves.
void Tcc_AktorRegelung_Aufteilung(Umgebung* env, const uint16_t* funktion) {
  AktorKanalParameter record{};
  Tcc_LeseAktorParameter(env, funktion, &record);
  const int32_t vorbereitet = Tcc_RufeAktorVorbereitung(env, funktion);
  const Anforderung a = Gewinner(env, *funktion);
  GibWeiter(env, *funktion, 1, a);
  // Any nonzero value counts as on: a request of 35 gives 35 on output 1 and 100 on output 2.
  GibWeiter(env, *funktion, 2, Anforderung{a.prioritaet, a.wert != 0 ? 100 : 0, 1, 0});
  Tcc_RufeAktorAbschluss(env, funktion, &record, vorbereitet);
}

const AktorRegelungsFunktionen Tcc_AktorTyp_Weiterleitung = {Tcc_AktorRegelung_Weiterleitung, nullptr};
const AktorRegelungsFunktionen Tcc_AktorTyp_Relais = {Tcc_AktorRegelung_Relais, nullptr};
const AktorRegelungsFunktionen Tcc_AktorTyp_Ausgang = {Tcc_AktorRegelung_Ausgang, nullptr};
const AktorRegelungsFunktionen Tcc_AktorTyp_Aufteilung = {Tcc_AktorRegelung_Aufteilung, nullptr};

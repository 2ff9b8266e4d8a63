#include "TccRelais.h"

#include "TccUmgebung.h"
#include "Tvm_Fatal.h"

namespace {

bool GueltigesRelais(int relais) { return relais >= 1 && relais <= TCC_MAX_RELAIS; }
bool GueltigerAusgang(int ausgang) { return ausgang >= 1 && ausgang <= TCC_MAX_AUSGAENGE; }

int8_t Besitzer(const Umgebung* env) { return (int8_t)(env->bloecke.laufendesObjekt - 1); }

template <int N>
bool KanalHatFunktion(const TccKanalFunktion (&funktionen)[N], uint32_t anzahl, int kanal) {
  for (uint32_t i = 0; i < anzahl; ++i)
    if (funktionen[i].kanal == kanal) return true;
  return false;
}

template <int N>
int8_t KanalByFunktion(const TccKanalFunktion (&funktionen)[N], uint32_t anzahl, uint16_t funktion) {
  for (uint32_t i = 0; i < anzahl; ++i)
    if (funktionen[i].funktion == funktion) return (int8_t)funktionen[i].kanal;
  return 0;
}

template <int N>
int NteFunktion(const Umgebung* env, const TccKanalFunktion (&funktionen)[N], uint32_t anzahl, int kanal,
                uint16_t* funktion, BlockKontext* besitzer, int32_t n) {
  int32_t gefunden = 0;
  for (uint32_t i = 0; i < anzahl; ++i) {
    if (funktionen[i].kanal != kanal) continue;
    if (gefunden++ == n) {
      if (funktion != nullptr) *funktion = funktionen[i].funktion;
      if (besitzer != nullptr) Tcc_GetBlockObjektKontextByPosition(env, funktionen[i].besitzer, besitzer);
      return 1;
    }
  }
  if (funktion != nullptr) *funktion = 0;
  if (besitzer != nullptr) Tcc_GetBlockObjektKontextByPosition(env, -1, besitzer);
  return 0;
}

template <int N>
uint16_t NeueFunktion(Umgebung* env, TccKanalFunktion (&funktionen)[N], uint32_t& anzahl, int kanal, uint8_t id,
                      uint8_t index) {
  TVM_ASSERT(id != 0);
  TVM_ASSERT(anzahl < (uint32_t)N);
  const uint16_t funktion = (uint16_t)((index << 8) | id);
  TccKanalFunktion& f = funktionen[anzahl++];
  f.kanal = (uint8_t)kanal;
  f.funktion = funktion;
  f.besitzer = Besitzer(env);
  return funktion;
}

void SetzeStatus(uint8_t* status, uint8_t wert) {
  if (status != nullptr) *status = wert;
}

}  // namespace

// ---------------------------------------------------------------- relays

void Tcc_DefiniereRelais(Umgebung* env, int8_t relais, int8_t typ) {
  TVM_ASSERT(GueltigesRelais(relais));
  TVM_ASSERT(typ >= 1 && typ <= 7);
  TccRelaisBereich& r = env->relais;
  TVM_ASSERT(r.typ[relais - 1] == 0);
  r.anzahl++;
  r.typ[relais - 1] = (uint8_t)typ;
  r.geteilt[relais - 1] = 0;
  r.minimum[relais - 1] = 0;
  r.betriebsart[relais - 1] = TCC_BETRIEBSART_AUTOMATIK;
}

uint8_t Tcc_GetRelaisAnzahl(const Umgebung* env) { return env->relais.anzahl; }

uint8_t Tcc_GetRelaisTyp(const Umgebung* env, int8_t relais) {
  return GueltigesRelais(relais) ? env->relais.typ[relais - 1] : 0;
}

uint8_t Tcc_GetRelaisGeteilt(const Umgebung* env, int8_t relais) {
  return GueltigesRelais(relais) ? env->relais.geteilt[relais - 1] : 0;
}

void Tcc_SetRelaisGeteilt(Umgebung* env, int8_t relais, uint8_t geteilt) {
  TVM_ASSERT(GueltigesRelais(relais));
  env->relais.geteilt[relais - 1] = geteilt;
}

uint8_t Tcc_GetRelaisMinimum(const Umgebung* env, int8_t relais) {
  TVM_ASSERT(GueltigesRelais(relais));
  return env->relais.minimum[relais - 1];
}

void Tcc_SetRelaisMinimum(Umgebung* env, int8_t relais, uint8_t prozent) {
  TVM_ASSERT(GueltigesRelais(relais));
  env->relais.minimum[relais - 1] = prozent;
}

uint8_t Tcc_GetRelaisBetriebsart(const Umgebung* env, int8_t relais) {
  TVM_ASSERT(GueltigesRelais(relais));
  return env->relais.betriebsart[relais - 1];
}

void Tcc_SetRelaisBetriebsart(Umgebung* env, int8_t relais, uint8_t betriebsart) {
  TVM_ASSERT(GueltigesRelais(relais));
  env->relais.betriebsart[relais - 1] = betriebsart;
}

uint8_t Tcc_LeseRelais(Umgebung* env, int8_t relais, uint8_t* status) {
  if (!GueltigesRelais(relais)) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  const TccRelaisBereich& r = env->relais;
  if (r.typ[relais - 1] == 0) {
    SetzeStatus(status, TCC_STATUS_NICHT_DEFINIERT);
    return 0;
  }
  switch (r.betriebsart[relais - 1]) {
    case TCC_BETRIEBSART_AUS:
      SetzeStatus(status, TCC_STATUS_AUS_ERZWUNGEN);
      return 0;
    case TCC_BETRIEBSART_MINIMUM:
      SetzeStatus(status, TCC_STATUS_MINIMUM);
      return r.minimum[relais - 1];
    case TCC_BETRIEBSART_EIN:
      SetzeStatus(status, TCC_STATUS_EIN_ERZWUNGEN);
      return 100;
    case TCC_BETRIEBSART_EIN_RELAIS:
      SetzeStatus(status, TCC_STATUS_EIN_ERZWUNGEN_RELAIS);
      return 100;
    default:
      break;
  }
  if (env->funktionen == nullptr || env->funktionen->leseRelais == nullptr) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  uint8_t ersatz = 0;
  return env->funktionen->leseRelais(env, relais, status != nullptr ? status : &ersatz);
}

uint8_t Tcc_GetRelaisStatus(Umgebung* env, int8_t relais) {
  uint8_t status = 0;
  Tcc_LeseRelais(env, relais, &status);
  return status;
}

uint8_t Tcc_IstRelaisAktiv(Umgebung* env, int8_t relais) {
  switch (Tcc_GetRelaisStatus(env, relais)) {
    case 3:
    case 4:
    case 5:
    case 10:
    case 11:
      return 1;
    default:
      return 0;
  }
}

uint8_t Tcc_SchreibeRelaisUndTaktzeiten(Umgebung* env, int8_t relais, int8_t wert1, int32_t taktzeit1,
                                        int8_t wert2, uint32_t taktzeit2) {
  if (!GueltigesRelais(relais)) return TCC_STATUS_UNGUELTIG;
  const TccRelaisBereich& r = env->relais;
  if (r.typ[relais - 1] == 0) return TCC_STATUS_NICHT_DEFINIERT;
  const uint8_t betriebsart = r.betriebsart[relais - 1];
  if (betriebsart >= TCC_BETRIEBSART_AUS && betriebsart <= TCC_BETRIEBSART_EIN_RELAIS) return betriebsart;
  const int minimum = r.minimum[relais - 1];
  if (wert1 > 0 && wert1 < minimum) wert1 = (int8_t)minimum;
  if (wert2 > 0 && wert2 < minimum) wert2 = (int8_t)minimum;
  if (env->funktionen == nullptr || env->funktionen->schreibeRelais == nullptr) return TCC_STATUS_UNGUELTIG;
  return env->funktionen->schreibeRelais(env, relais, wert1, taktzeit1, wert2, taktzeit2);
}

uint8_t Tcc_SchreibeRelais(Umgebung* env, int8_t relais, int8_t wert) {
  return Tcc_SchreibeRelaisUndTaktzeiten(env, relais, wert, 1, 0, 0);
}

uint8_t Tcc_KopiereRelais(Umgebung* env, int8_t relais, int8_t quellRelais) {
  if (!GueltigesRelais(relais) || !GueltigesRelais(quellRelais)) return TCC_STATUS_UNGUELTIG;
  if (relais == quellRelais) return Tcc_GetRelaisStatus(env, relais);
  if (env->funktionen == nullptr || env->funktionen->kopiereRelais == nullptr) return TCC_STATUS_UNGUELTIG;
  return env->funktionen->kopiereRelais(env, relais, quellRelais);
}

void Tcc_SetzeRelaisZurueck(Umgebung* env, int8_t relais) {
  if (!GueltigesRelais(relais)) return;
  if (env->funktionen != nullptr && env->funktionen->setzeRelaisZurueck != nullptr)
    env->funktionen->setzeRelaisZurueck(env, relais);
}

uint16_t Tcc_DefiniereRelaisFunktion(Umgebung* env, int8_t relais, uint8_t id, uint8_t index) {
  TVM_ASSERT(GueltigesRelais(relais));
  return NeueFunktion(env, env->relais.funktionen, env->relais.funktionsAnzahl, relais, id, index);
}

int8_t Tcc_GetRelaisByFunktion(const Umgebung* env, uint16_t funktion) {
  return KanalByFunktion(env->relais.funktionen, env->relais.funktionsAnzahl, funktion);
}

uint8_t Tcc_SchreibeRelaisUndTaktzeitenByFunktion(Umgebung* env, uint16_t funktion, int8_t wert1,
                                                  int32_t taktzeit1, int8_t wert2, uint32_t taktzeit2) {
  const int8_t relais = Tcc_GetRelaisByFunktion(env, funktion);
  if (relais == 0) return TCC_STATUS_UNGUELTIG;
  return Tcc_SchreibeRelaisUndTaktzeiten(env, relais, wert1, taktzeit1, wert2, taktzeit2);
}

uint8_t Tcc_SchreibeRelaisByFunktion(Umgebung* env, uint16_t funktion, int8_t wert) {
  return Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, funktion, wert, 1, 0, 0);
}

uint8_t Tcc_KopiereRelaisByFunktion(Umgebung* env, uint16_t funktion, int8_t quellRelais) {
  const int8_t relais = Tcc_GetRelaisByFunktion(env, funktion);
  if (relais == 0) return TCC_STATUS_UNGUELTIG;
  return Tcc_KopiereRelais(env, relais, quellRelais);
}

int Tcc_GetRelaisFunktion(const Umgebung* env, uint8_t relais, uint16_t* funktion, int32_t n) {
  return NteFunktion(env, env->relais.funktionen, env->relais.funktionsAnzahl, relais, funktion, nullptr, n);
}

int Tcc_GetRelaisFunktionUndBlock(const Umgebung* env, uint8_t relais, uint16_t* funktion,
                                  BlockKontext* besitzer, int32_t n) {
  return NteFunktion(env, env->relais.funktionen, env->relais.funktionsAnzahl, relais, funktion, besitzer, n);
}

bool Tcc_IstRelaisVorhanden(const Umgebung* env, int8_t relais, int8_t typ, uint8_t nurFreie) {
  if (!GueltigesRelais(relais)) return false;
  const TccRelaisBereich& r = env->relais;
  if (r.typ[relais - 1] == 0) return false;
  if (typ != 0 && r.typ[relais - 1] != (uint8_t)typ) return false;
  return !nurFreie || r.geteilt[relais - 1] != 0 || !KanalHatFunktion(r.funktionen, r.funktionsAnzahl, relais);
}

int Tcc_ZaehleRelais(const Umgebung* env, int8_t typ, uint8_t nurFreie) {
  int anzahl = 0;
  for (int r = 1; r <= TCC_MAX_RELAIS; ++r)
    if (Tcc_IstRelaisVorhanden(env, (int8_t)r, typ, nurFreie)) ++anzahl;
  return anzahl;
}

// ---------------------------------------------------------------- signal outputs

void Tcc_DefiniereAusgang(Umgebung* env, int8_t ausgang, int8_t typ, uint8_t option) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  TVM_ASSERT(typ == 1);
  TccAusgangsBereich& a = env->ausgaenge;
  TVM_ASSERT(a.typ[ausgang - 1] == 0);
  a.anzahl++;
  a.typ[ausgang - 1] = (uint8_t)typ;
  a.option[ausgang - 1] = option;
  a.geteilt[ausgang - 1] = 0;
  a.minimum[ausgang - 1] = 0;
  a.betriebsart[ausgang - 1] = TCC_BETRIEBSART_AUTOMATIK;
}

uint8_t Tcc_GetAusgangsAnzahl(const Umgebung* env) { return env->ausgaenge.anzahl; }

uint8_t Tcc_GetAusgangsTyp(const Umgebung* env, int8_t ausgang) {
  return GueltigerAusgang(ausgang) ? env->ausgaenge.typ[ausgang - 1] : 0;
}

uint8_t Tcc_GetAusgangsOption(const Umgebung* env, int8_t ausgang) {
  return GueltigerAusgang(ausgang) ? env->ausgaenge.option[ausgang - 1] : 0;
}

uint8_t Tcc_GetAusgangGeteilt(const Umgebung* env, int8_t ausgang) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  return env->ausgaenge.geteilt[ausgang - 1];
}

void Tcc_SetAusgangGeteilt(Umgebung* env, int8_t ausgang, uint8_t geteilt) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  env->ausgaenge.geteilt[ausgang - 1] = geteilt;
}

uint16_t Tcc_GetAusgangMinimum(const Umgebung* env, int8_t ausgang) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  return env->ausgaenge.minimum[ausgang - 1];
}

void Tcc_SetAusgangMinimum(Umgebung* env, int8_t ausgang, uint16_t minimum) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  env->ausgaenge.minimum[ausgang - 1] = minimum;
}

uint8_t Tcc_GetAusgangsBetriebsart(const Umgebung* env, int8_t ausgang) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  return env->ausgaenge.betriebsart[ausgang - 1];
}

void Tcc_SetAusgangBetriebsart(Umgebung* env, int8_t ausgang, uint8_t betriebsart) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  env->ausgaenge.betriebsart[ausgang - 1] = betriebsart;
}

uint16_t Tcc_LeseAusgang(Umgebung* env, int8_t ausgang, uint8_t* status) {
  if (!GueltigerAusgang(ausgang)) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  const TccAusgangsBereich& a = env->ausgaenge;
  if (a.typ[ausgang - 1] == 0) {
    SetzeStatus(status, TCC_STATUS_NICHT_DEFINIERT);
    return 0;
  }
  switch (a.betriebsart[ausgang - 1]) {
    case TCC_BETRIEBSART_AUS:
      SetzeStatus(status, TCC_STATUS_AUS_ERZWUNGEN);
      return 0;
    case TCC_BETRIEBSART_MINIMUM:
      SetzeStatus(status, TCC_STATUS_MINIMUM);
      return a.minimum[ausgang - 1];
    case TCC_BETRIEBSART_EIN:
      SetzeStatus(status, TCC_STATUS_EIN_ERZWUNGEN);
      return 100;
    default:
      break;
  }
  if (env->funktionen == nullptr || env->funktionen->leseAusgang == nullptr) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  uint8_t ersatz = 0;
  return env->funktionen->leseAusgang(env, ausgang, status != nullptr ? status : &ersatz);
}

uint8_t Tcc_GetAusgangStatus(Umgebung* env, int8_t ausgang) {
  uint8_t status = 0;
  Tcc_LeseAusgang(env, ausgang, &status);
  return status;
}

uint8_t Tcc_IstAusgangAktiv(Umgebung* env, int8_t ausgang) {
  const uint8_t status = Tcc_GetAusgangStatus(env, ausgang);
  return (status == 3 || status == 4 || status == 10) ? 1 : 0;
}

uint8_t Tcc_SchreibeAusgang(Umgebung* env, int8_t ausgang, int16_t wert1, int32_t taktzeit1, int16_t wert2,
                            uint32_t taktzeit2) {
  if (!GueltigerAusgang(ausgang)) return TCC_STATUS_UNGUELTIG;
  const TccAusgangsBereich& a = env->ausgaenge;
  if (a.typ[ausgang - 1] == 0) return TCC_STATUS_NICHT_DEFINIERT;
  const uint8_t betriebsart = a.betriebsart[ausgang - 1];
  if (betriebsart >= TCC_BETRIEBSART_AUS && betriebsart <= TCC_BETRIEBSART_EIN) return betriebsart;
  const int minimum = a.minimum[ausgang - 1];
  if (wert1 > 0 && wert1 < minimum) wert1 = (int16_t)minimum;
  if (wert2 > 0 && wert2 < minimum) wert2 = (int16_t)minimum;
  if (env->funktionen == nullptr || env->funktionen->schreibeAusgang == nullptr) return TCC_STATUS_UNGUELTIG;
  return env->funktionen->schreibeAusgang(env, ausgang, wert1, taktzeit1, wert2, taktzeit2);
}

uint8_t Tcc_SchreibeAusgangWert(Umgebung* env, int8_t ausgang, int16_t wert) {
  return Tcc_SchreibeAusgang(env, ausgang, wert, 1, 0, 0);
}

uint16_t Tcc_DefiniereAusgangsFunktion(Umgebung* env, int8_t ausgang, uint8_t id, uint8_t index) {
  TVM_ASSERT(GueltigerAusgang(ausgang));
  return NeueFunktion(env, env->ausgaenge.funktionen, env->ausgaenge.funktionsAnzahl, ausgang, id, index);
}

int8_t Tcc_GetAusgangByFunktion(const Umgebung* env, uint16_t funktion) {
  return KanalByFunktion(env->ausgaenge.funktionen, env->ausgaenge.funktionsAnzahl, funktion);
}

uint8_t Tcc_SchreibeAusgangUndTaktzeitenByFunktion(Umgebung* env, uint16_t funktion, int16_t wert1,
                                                   int32_t taktzeit1, int16_t wert2, uint32_t taktzeit2) {
  const int8_t ausgang = Tcc_GetAusgangByFunktion(env, funktion);
  if (ausgang == 0) return TCC_STATUS_UNGUELTIG;
  return Tcc_SchreibeAusgang(env, ausgang, wert1, taktzeit1, wert2, taktzeit2);
}

uint8_t Tcc_SchreibeAusgangByFunktion(Umgebung* env, uint16_t funktion, int16_t wert) {
  return Tcc_SchreibeAusgangUndTaktzeitenByFunktion(env, funktion, wert, 1, 0, 0);
}

int Tcc_GetAusgangsFunktion(const Umgebung* env, uint8_t ausgang, uint16_t* funktion, int32_t n) {
  return NteFunktion(env, env->ausgaenge.funktionen, env->ausgaenge.funktionsAnzahl, ausgang, funktion, nullptr,
                     n);
}

int Tcc_GetAusgangsFunktionUndBlock(const Umgebung* env, uint8_t ausgang, uint16_t* funktion,
                                    BlockKontext* besitzer, int32_t n) {
  return NteFunktion(env, env->ausgaenge.funktionen, env->ausgaenge.funktionsAnzahl, ausgang, funktion,
                     besitzer, n);
}

bool Tcc_IstAusgangVorhanden(const Umgebung* env, int8_t ausgang, int8_t typ, uint8_t nurFreie) {
  if (!GueltigerAusgang(ausgang)) return false;
  const TccAusgangsBereich& a = env->ausgaenge;
  if (a.typ[ausgang - 1] == 0) return false;
  if (typ != 0 && a.typ[ausgang - 1] != (uint8_t)typ) return false;
  return !nurFreie || a.geteilt[ausgang - 1] != 0 ||
         !KanalHatFunktion(a.funktionen, a.funktionsAnzahl, ausgang);
}

int Tcc_ZaehleAusgaenge(const Umgebung* env, int8_t typ, uint8_t nurFreie) {
  int anzahl = 0;
  for (int a = 1; a <= TCC_MAX_AUSGAENGE; ++a)
    if (Tcc_IstAusgangVorhanden(env, (int8_t)a, typ, nurFreie)) ++anzahl;
  return anzahl;
}

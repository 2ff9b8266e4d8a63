// Class units of group 1 whose work the output stage, the function monitoring
// and the holiday function bring: until then they hold their class's place
// in the processing order. Until the output stage is built, the status class
// stands in for it: it runs the layout's pumps at 60 % while collector 1 is
// at least 5 K above store 1.
#include "TccAktoren.h"
#include "TccEingaenge.h"
#include "Values_Model.h"
#include "solar/Solar.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Layout.h"

namespace {

int16_t Lese(Umgebung* env, int8_t eingang, bool* gueltig) {
  uint8_t status = 0;
  const int16_t t = eingang > 0 ? static_cast<int16_t>(Tcc_LeseEingang(env, eingang, 0x01, &status)) : 0;
  *gueltig = status == 7;
  return t;
}

bool Laden(Umgebung* env) {
  const Solar_KolTeilA* kollektor = Solar_Kol_TeilA(Solar_GetKollektor(1));
  const Solar_SpTeilA* speicher = Solar_Sp_TeilA(Solar_GetSpeicher(1));
  if (kollektor == nullptr || speicher == nullptr) return false;
  bool gk = false, gs = false;
  const int16_t tk = Lese(env, kollektor->Sensor1_Nr, &gk);
  const int16_t ts = Lese(env, speicher->Sensor1_Nr, &gs);
  return gk && gs && tk - ts >= 50;
}

int32_t StatusVerarbeite(Umgebung* env, const BlockKontext*) {
  const SolarAustausch* x = Solar_GetAustausch(env);
  if (x == nullptr) return 0;
  const int32_t wert = Laden(env) ? 60 : 0;
  // Pumps: of the collectors (roles 0..2), the primary pump (6), of the stores (7..11).
  for (int rolle = 0; rolle < SOLAR_ROLLEN; ++rolle) {
    const bool pumpe = rolle <= 2 || (rolle >= 6 && rolle <= 11);
    if (pumpe && x->aktorFunktion[rolle] != 0) Tcc_SetEingangsWertByAktorFunktion(env, x->aktorFunktion[rolle], 1, wert);
  }
  return 0;
}

uint32_t StatusSignatur() { return SOLAR_SIGNATUR_STATUS; }
int8_t StatusPrioritaet() { return 11; }
uint32_t KontrolleSignatur() { return SOLAR_SIGNATUR_FUNKTIONSKONTROLLE; }
int8_t KontrollePrioritaet() { return 80; }
uint32_t KuehlungSignatur() { return SOLAR_SIGNATUR_KUEHLUNG; }
int8_t UrlaubPrioritaet() { return -22; }
int8_t UeberwaermePrioritaet() { return 25; }

}  // namespace

const BlockKlassenBeschreibung Solar_Status_Klasse = {StatusSignatur, StatusPrioritaet, nullptr, StatusVerarbeite,
                                                      nullptr, nullptr};
const BlockKlassenBeschreibung Solar_Funktionskontrolle_Klasse = {KontrolleSignatur, KontrollePrioritaet, nullptr,
                                                                  nullptr, nullptr, nullptr};
const BlockKlassenBeschreibung Solar_Urlaubsfunktion_Klasse = {KuehlungSignatur, UrlaubPrioritaet, nullptr, nullptr,
                                                               nullptr, nullptr};
const BlockKlassenBeschreibung Solar_Ueberwaermeabfuhr_Klasse = {nullptr, UeberwaermePrioritaet, nullptr, nullptr,
                                                                 nullptr, nullptr};

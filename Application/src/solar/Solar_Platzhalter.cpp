// Class units of group 1 whose work the output stage, the function monitoring
// and the holiday function bring: until then they hold their class's place
// in the processing order. Until the output stage is built, the status class
// stands in for it: it runs the layout's pumps at 60 % while the loading
// control demands a store (its first delayed demand).
#include "TccAktoren.h"
#include "solar/Solar.h"
#include "solar/Solar_Klassen.h"

namespace {

int32_t StatusVerarbeite(Umgebung* env, const BlockKontext*) {
  const SolarAustausch* x = Solar_GetAustausch(env);
  if (x == nullptr) return 0;
  const int32_t wert = x->ladesteuerung != nullptr && x->ladesteuerung->verzoegert[0] != 0 ? 60 : 0;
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

// Test-only JNI export that plays a consumer of a heat request: it reports
// itself the way a heating circuit or a hot-water function does at the end of
// its cycle, on the control cycle's environment.
#include <jni.h>

#include "Tcc.h"
#include "heizung/Heizung_Relais.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Zyklus.h"

namespace {

bool Definiert(const Umgebung* env, uint16_t funktion) {
  for (const TccAktor& a : env->aktoren.aktoren)
    if (a.funktion == funktion) return true;
  return false;
}

}  // namespace

// The consumer (group, class, user number) with its request relay on
// actuator record aktor, placed on the heat-request relay (40 or 41), asks
// for heat with the value (0 = no heat).
extern "C" JNIEXPORT void JNICALL Java_de_tavex_tavexvm_HeizungProbe_melde(JNIEnv*, jclass, jint gruppe, jint klasse,
                                                                          jint nummer, jint aktor, jint relais,
                                                                          jint wert) {
  Umgebung* env = Regelung_GetUmgebung();
  const uint16_t f = Tcc_ErzeugeAktorFunktion(59, static_cast<uint8_t>(nummer + 8 * gruppe));
  AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(aktor));
  if (a == nullptr) return;
  a->Funktion = static_cast<int16_t>(f);
  a->RelaisNr = static_cast<int8_t>(relais);
  Aktor_TeilRam(Aktor_GetRecord(aktor))->Alter = 0;
  if (!Definiert(env, f)) Tcc_DefiniereAktor(env, 1, 0, 59, static_cast<uint8_t>(nummer + 8 * gruppe), Aktor_GetFunktionOps());
  Tcc_SetEingangsWertByAktorFunktion(env, f, 1, wert);
  BlockKontext k{};
  k.gruppe = static_cast<uint8_t>(gruppe);
  k.klasse = static_cast<uint8_t>(klasse);
  k.benutzerNr = static_cast<uint8_t>(nummer);
  const HeizungRelaisPaar paar{static_cast<int16_t>(f), static_cast<int8_t>(aktor)};
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
}

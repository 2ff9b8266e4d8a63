// Stand-ins for the measurement, the request tables and the actuator
// registry until they are built.
#include "TccUmgebung.h"
#include "regelung/Regelung_Dienste.h"

namespace {
bool aktorPhase = false;
constexpr UmgebungsFunktionen kFunktionen = {};
}  // namespace

void Regelung_Messen(Umgebung*) {}
void Regelung_ResetAnforderungen() {}
void Regelung_AnwendenRelais(Umgebung*) {}
void Regelung_AnwendenAusgaenge(Umgebung*) {}
const UmgebungsFunktionen* Regelung_GetUmgebungsFunktionen() { return &kFunktionen; }
void Regelung_SetAktorPhase(bool aktiv) { aktorPhase = aktiv; }
bool Regelung_IstAktorPhase() { return aktorPhase; }
void Aktor_VerbindeKanaele(Umgebung*) {}
void Aktor_Age(Umgebung*) {}

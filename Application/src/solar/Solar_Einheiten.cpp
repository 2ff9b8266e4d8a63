// Class units of collectors, stores, loading release and loading control.
#include "solar/Solar.h"
#include "solar/Solar_Klassen.h"

namespace {

// Describes four solar block classes as constant tables that hold no state. Each class has one
// function returning its signature and one returning its priority, and its description table takes
// these two as its first entries and leaves the other four null. A second table per class, for
// user functions, is empty.
uint32_t KollektorenSignatur() { return SOLAR_SIGNATUR_KOLLEKTOREN; }
int8_t KollektorenPrioritaet() { return -30; }
uint32_t SpeicherSignatur() { return SOLAR_SIGNATUR_SPEICHER; }
int8_t SpeicherPrioritaet() { return -29; }
uint32_t FreigabeSignatur() { return SOLAR_SIGNATUR_LADEFREIGABE; }
int8_t FreigabePrioritaet() { return -23; }
uint32_t SteuerungSignatur() { return SOLAR_SIGNATUR_LADESTEUERUNG; }
// The only positive priority here: the four values rise -30, -29, -23, 10 from collectors through
// stores and loading release to loading control.
int8_t SteuerungPrioritaet() { return 10; }

}  // namespace

// A const at namespace scope is local to its unit unless declared extern beforehand, so other
// units can link to these tables only if such a declaration comes first.
const BlockKlassenBeschreibung Solar_Kollektoren_Klasse = {KollektorenSignatur, KollektorenPrioritaet, nullptr,
                                                           nullptr, nullptr, nullptr};
// The empty braces zero-initialise members that have no default of their own, so function pointers
// among them are null.
const BlockKlassenBenutzerFunktionen Solar_Kollektoren_Benutzer = {};
const BlockKlassenBeschreibung Solar_Speicher_Klasse = {SpeicherSignatur, SpeicherPrioritaet, nullptr, nullptr,
                                                        nullptr, nullptr};
const BlockKlassenBenutzerFunktionen Solar_Speicher_Benutzer = {};
const BlockKlassenBeschreibung Solar_Ladefreigabe_Klasse = {FreigabeSignatur, FreigabePrioritaet, nullptr, nullptr,
                                                            nullptr, nullptr};
const BlockKlassenBenutzerFunktionen Solar_Ladefreigabe_Benutzer = {};
const BlockKlassenBeschreibung Solar_Ladesteuerung_Klasse = {SteuerungSignatur, SteuerungPrioritaet, nullptr,
                                                             nullptr, nullptr, nullptr};
const BlockKlassenBenutzerFunktionen Solar_Ladesteuerung_Benutzer = {};

// Stand-ins for the classes of the solar optional-function types whose
// algorithms are not built yet: each type is registered with its signature
// and class priority, can be created, confirmed and deleted in its slot, and
// processes nothing. A type's own unit replaces its two tables here.
#include "solar/Solar.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

// The record of a type with its own instance data.
static void* RoehrenkollektorDaten(Umgebung*, const BlockKontext*) { return Solar_GetRoehrenkollektorRecord(); }
static void* BypassDaten(Umgebung*, const BlockKontext*) { return Solar_GetBypassRecord(); }
static void* KtBypassDaten(Umgebung*, const BlockKontext*) { return Solar_GetKtBypassRecord(); }
static void* ZieltemperaturDaten(Umgebung*, const BlockKontext*) { return Solar_GetZieltemperaturRecord(); }
static void* FrostschutzDaten(Umgebung*, const BlockKontext*) { return Solar_GetFrostschutzRecord(); }
static void* BereitschaftDaten(Umgebung*, const BlockKontext*) { return Solar_GetBereitschaftRecord(); }

static void Erzeugt(Umgebung* env, const BlockKontext* k) { Solar_InitNeueWf(env, k); }

#define SOLAR_WF_STAND_IN(Name, sig, prio, daten)                                                        \
  static uint32_t Name##Signatur() { return sig; }                                                      \
  static int8_t Name##Prioritaet() { return prio; }                                                     \
  const BlockKlassenBeschreibung Solar_Wf##Name##_Klasse = {Name##Signatur, Name##Prioritaet, nullptr,   \
                                                            nullptr, nullptr, nullptr};                 \
  const BlockKlassenBenutzerFunktionen Solar_Wf##Name##_Benutzer = {                                    \
      Solar_WfErzeugenErlaubt, Erzeugt, Solar_DeleteWfShared, nullptr, daten, nullptr, nullptr};

SOLAR_WF_STAND_IN(Roehrenkollektor, 0x1B9B71EBu, -19, RoehrenkollektorDaten)
SOLAR_WF_STAND_IN(Bypass, 0x914539D3u, -28, BypassDaten)
SOLAR_WF_STAND_IN(KtBypass, 0xAC427FA9u, -27, KtBypassDaten)
SOLAR_WF_STAND_IN(Zieltemperatur, 0xD538AC7Eu, -18, ZieltemperaturDaten)
SOLAR_WF_STAND_IN(Frostschutz, 0x7C2378D0u, -21, FrostschutzDaten)
SOLAR_WF_STAND_IN(NhUnterdrueckung, 0x0CD48621u, 0, Solar_GetWfInstanzDaten)
SOLAR_WF_STAND_IN(Parallelrelais, 0x61A68FAEu, 50, Solar_GetWfInstanzDaten)
SOLAR_WF_STAND_IN(Bereitschaft, SOLAR_SIGNATUR_KUEHLUNG, -22, BereitschaftDaten)

#undef SOLAR_WF_STAND_IN

// The cooling unit's stand-in: the class's load operation fills the frame and
// its store operation runs, but nothing is chosen.
int32_t Solar_Kuehlung_Verarbeite(Umgebung* env, const BlockKontext* k) {
  SolarKuehlungParameter p{};
  p.aktiv = 1;
  Tcc_LadeParameter(env, k, &p);
  return Tcc_SpeichereErgebnisse(env, k, &p, Tcc_GetInstanzDaten(env, k));
}
void Solar_Kuehlung_Ruecksetzen(Umgebung*, const BlockKontext*) {}

// Stand-ins for the classes of the solar optional-function types whose
// algorithms are not built yet: each type is registered with its signature
// and class priority, can be created, confirmed and deleted in its slot, and
// processes nothing. A type's own unit replaces its two tables here.
#include "solar/Solar.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

// The record of a type with its own instance data.
static void* ExtWtDaten(Umgebung*, const BlockKontext*) { return Solar_GetExtWtRecord(); }
static void* DrainBackDaten(Umgebung*, const BlockKontext*) { return Solar_GetDrainBackRecord(); }

static void Erzeugt(Umgebung* env, const BlockKontext* k) { Solar_InitNeueWf(env, k); }

#define SOLAR_WF_STAND_IN(Name, sig, prio, daten)                                                        \
  static uint32_t Name##Signatur() { return sig; }                                                      \
  static int8_t Name##Prioritaet() { return prio; }                                                     \
  const BlockKlassenBeschreibung Solar_Wf##Name##_Klasse = {Name##Signatur, Name##Prioritaet, nullptr,   \
                                                            nullptr, nullptr, nullptr};                 \
  const BlockKlassenBenutzerFunktionen Solar_Wf##Name##_Benutzer = {                                    \
      Solar_WfErzeugenErlaubt, Erzeugt, Solar_DeleteWfShared, nullptr, daten, nullptr, nullptr};

SOLAR_WF_STAND_IN(ExtWT, 0xA63F3B8Eu, -26, ExtWtDaten)
SOLAR_WF_STAND_IN(DrainBack, 0xE9926340u, -25, DrainBackDaten)
SOLAR_WF_STAND_IN(Zwillingspumpe, 0x1D94EF0Au, 40, Solar_GetWfInstanzDaten)
SOLAR_WF_STAND_IN(Ueberwaerme, SOLAR_SIGNATUR_UEBERWAERME, 0, Solar_GetWfInstanzDaten)
SOLAR_WF_STAND_IN(Volumenstromueberwachung, SOLAR_SIGNATUR_VOLUMENSTROM, -17, Solar_GetWfInstanzDaten)
SOLAR_WF_STAND_IN(Druckueberwachung, SOLAR_SIGNATUR_DRUCK, -16, Solar_GetWfInstanzDaten)

#undef SOLAR_WF_STAND_IN


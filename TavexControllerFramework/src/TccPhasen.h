#pragma once
// Phase scheduler: cuts periodic work into ordered phases and runs one phase
// per call, each only when the call's budget covers the phase's estimate.
#include <cstdint>

struct PhasenPlan;
struct PhasenAufgabe;
struct PhasenEintrag;

struct PhasenStatistik {
  uint32_t laeufe;
  uint32_t maxVersatz;
  uint32_t maxDauer;
  uint32_t summeDauer;
  void (*betreten)(PhasenPlan* plan, PhasenAufgabe* aufgabe, const PhasenEintrag* eintrag);
  void (*verlassen)(PhasenPlan* plan, PhasenAufgabe* aufgabe, const PhasenEintrag* eintrag);
};

struct PhasenEintrag {
  uint32_t schaetzung;  // estimated run time in budget units
  int32_t (*operation)(uint32_t budget, void* kontext);  // 0 = phase finished
  PhasenStatistik* statistik;
};

struct AufgabenStatistik {
  uint32_t zyklen;
  uint32_t ueberlaeufe;
  uint32_t reserviert;
  uint32_t maxZykluszeit;
  uint32_t summeZykluszeit;
  void (*zyklusStart)(PhasenPlan* plan, PhasenAufgabe* aufgabe);
  void (*zyklusEnde)(PhasenPlan* plan, PhasenAufgabe* aufgabe);
  void (*ueberlauf)(PhasenPlan* plan, PhasenAufgabe* aufgabe);
};

struct PhasenZustand {
  uint32_t uhr;
  uint32_t zyklusStart;
  uint32_t naechsteFaelligkeit;
  uint32_t phasenStart;
  uint32_t startAnforderung;
  uint32_t aktuellePhase;  // 0 idle, 1..count running, count + 1 all done
};

struct PhasenAufgabe {
  uint32_t periode;  // 0 = cycles start only on request
  void (*zyklusStart)(void* kontext);
  int32_t phasenAnzahl;
  const PhasenEintrag* phasen;
  PhasenZustand* zustand;
  AufgabenStatistik* statistik;
};

struct PhasenPlan {
  void* kontext;
  int32_t aufgabenAnzahl;
  PhasenAufgabe* aufgaben;
};

void Tcc_InitialisierePhasen(PhasenPlan* plan);
void Tcc_AktualisierePhasenZeit(PhasenPlan* plan, uint32_t vergangen);
void Tcc_StartePhasenZyklus(PhasenPlan* plan, PhasenAufgabe* aufgabe);
bool Tcc_IstPhasenZyklusAktiv(const PhasenPlan* plan, const PhasenAufgabe* aufgabe);
// Whether a call of Tcc_VerarbeitePhasen would do anything: a task's cycle runs or is asked for.
bool Tcc_HatPhasenArbeit(const PhasenPlan* plan);
PhasenAufgabe* Tcc_GetPhasenAufgabe(PhasenPlan* plan, int32_t n);
const PhasenEintrag* Tcc_GetPhasenEintrag(const PhasenAufgabe* aufgabe, int32_t n);
int32_t Tcc_VerarbeitePhasenAufgabe(PhasenPlan* plan, PhasenAufgabe* aufgabe, uint32_t budget);
int32_t Tcc_VerarbeitePhasen(PhasenPlan* plan, uint32_t budget);

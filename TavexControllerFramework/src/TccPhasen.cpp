/*
 * Drives periodic tasks through their phases, with all progress kept in each task's state record.
 * Tcc_InitialisierePhasen comes first; after that the clock update starts due cycles, and the
 * processing calls run the phases one at a time. A cycle goes from phase 1 to the last, then
 * through one extra closing position back to idle. If a cycle comes due while the previous one
 * still runs, a request is stored and served when that one closes.
 */
#include "TccPhasen.h"

#include <atomic>

namespace {

uint32_t Lade(const uint32_t& wort) { return std::atomic_ref<const uint32_t>(wort).load(std::memory_order_relaxed); }

// The clock and the times measured against it, read together: the read is
// repeated until the clock is the same before and after, so no value of
// another clock update is mixed in.
struct Zeiten {
  uint32_t uhr;
  uint32_t zyklusStart;
  uint32_t naechsteFaelligkeit;
  uint32_t phasenStart;
};

Zeiten LiesZeiten(const PhasenZustand* z) {
  Zeiten t;
  do {
    t.uhr = Lade(z->uhr);
    t.zyklusStart = Lade(z->zyklusStart);
    t.naechsteFaelligkeit = Lade(z->naechsteFaelligkeit);
    t.phasenStart = Lade(z->phasenStart);
  } while (Lade(z->uhr) != t.uhr);
  return t;
}

// Elapsed time between two clock values; a negative difference counts as 0.
uint32_t Differenz(uint32_t spaeter, uint32_t frueher) {
  const int32_t d = (int32_t)(spaeter - frueher);
  return d < 0 ? 0u : (uint32_t)d;
}

// Closes the statistics of the old phase, then opens those of phase n. Idle (0) and the closing
// position (count + 1) lie outside the table and are skipped. The leave hook still sees the old
// phase number, the enter hook the new one.
void BetrittPhase(PhasenPlan* plan, PhasenAufgabe* a, uint32_t n) {
  PhasenZustand* z = a->zustand;
  const Zeiten t = LiesZeiten(z);
  const uint32_t alt = z->aktuellePhase;
  if (a->statistik != nullptr && alt >= 1 && alt <= (uint32_t)a->phasenAnzahl && a->phasen != nullptr) {
    const PhasenEintrag* e = &a->phasen[alt - 1];
    if (PhasenStatistik* s = e->statistik) {
      const uint32_t dauer = Differenz(t.uhr, t.phasenStart);
      s->summeDauer += dauer;
      s->laeufe++;
      if (dauer > s->maxDauer) s->maxDauer = dauer;
      if (s->verlassen != nullptr) s->verlassen(plan, a, e);
    }
  }
  z->phasenStart = t.uhr;
  z->aktuellePhase = n;
  if (a->statistik != nullptr && n >= 1 && n <= (uint32_t)a->phasenAnzahl && a->phasen != nullptr) {
    const PhasenEintrag* e = &a->phasen[n - 1];
    if (PhasenStatistik* s = e->statistik) {
      const uint32_t versatz = Differenz(t.uhr, t.zyklusStart);
      if (versatz > s->maxVersatz) s->maxVersatz = versatz;
      if (s->betreten != nullptr) s->betreten(plan, a, e);
    }
  }
}

void StarteZyklus(PhasenPlan* plan, PhasenAufgabe* a) {
  // Must precede BetrittPhase, which measures the offset of phase 1 against this start.
  a->zustand->zyklusStart = Lade(a->zustand->uhr);
  BetrittPhase(plan, a, 1);
  if (a->zyklusStart != nullptr) a->zyklusStart(plan->kontext);
  if (AufgabenStatistik* s = a->statistik) {
    s->zyklen++;
    if (s->zyklusStart != nullptr) s->zyklusStart(plan, a);
  }
}

}  // namespace

void Tcc_InitialisierePhasen(PhasenPlan* plan) {
  for (int32_t i = 0; i < plan->aufgabenAnzahl; ++i) *plan->aufgaben[i].zustand = PhasenZustand{};
  // With clock and due time both 0, every task with a period is due at once, so its first cycle
  // starts here and its hooks already run.
  Tcc_AktualisierePhasenZeit(plan, 0);
}

void Tcc_AktualisierePhasenZeit(PhasenPlan* plan, uint32_t vergangen) {
  for (int32_t i = 0; i < plan->aufgabenAnzahl; ++i) {
    PhasenAufgabe* a = &plan->aufgaben[i];
    PhasenZustand* z = a->zustand;
    z->uhr += vergangen;
    // Without a period the due time would never advance and the loop below would not end.
    if (a->periode == 0) continue;
    // Catches up on each missed period. With period 100, due time 100 and an idle task, a step
    // from 0 to 250 starts one cycle, counts one overrun and leaves 300 as due time.
    while ((int32_t)(z->uhr - z->naechsteFaelligkeit) >= 0) {
      z->naechsteFaelligkeit += a->periode;
      if (z->aktuellePhase == 0) {
        StarteZyklus(plan, a);
      } else {
        if (AufgabenStatistik* s = a->statistik) {
          s->ueberlaeufe++;
          if (s->ueberlauf != nullptr) s->ueberlauf(plan, a);
        }
        // A flag, not a counter: several overruns lead to one follow-up cycle.
        z->startAnforderung = 1;
      }
    }
  }
}

void Tcc_StartePhasenZyklus(PhasenPlan* plan, PhasenAufgabe* aufgabe) {
  // A request during a running cycle is dropped, not stored.
  if (Tcc_IstPhasenZyklusAktiv(plan, aufgabe)) return;
  StarteZyklus(plan, aufgabe);
}

bool Tcc_IstPhasenZyklusAktiv(const PhasenPlan*, const PhasenAufgabe* aufgabe) {
  return aufgabe->zustand->aktuellePhase > 0;
}

bool Tcc_HatPhasenArbeit(const PhasenPlan* plan) {
  for (int32_t i = 0; i < plan->aufgabenAnzahl; ++i) {
    const PhasenZustand* z = plan->aufgaben[i].zustand;
    if (z->aktuellePhase != 0 || z->startAnforderung != 0) return true;
  }
  return false;
}

PhasenAufgabe* Tcc_GetPhasenAufgabe(PhasenPlan* plan, int32_t n) {
  if (plan == nullptr || n < 1 || n > plan->aufgabenAnzahl) return nullptr;
  return &plan->aufgaben[n - 1];
}

const PhasenEintrag* Tcc_GetPhasenEintrag(const PhasenAufgabe* aufgabe, int32_t n) {
  if (aufgabe == nullptr || aufgabe->phasen == nullptr || n < 1 || n > aufgabe->phasenAnzahl) return nullptr;
  return &aufgabe->phasen[n - 1];
}

// Advances one task by at most one step. The answer is 0 after progress, 1 when the budget is too
// small, the operation's own nonzero answer while it is unfinished, or, when idle, the waiting
// time shifted left by 8 plus 2.
int32_t Tcc_VerarbeitePhasenAufgabe(PhasenPlan* plan, PhasenAufgabe* aufgabe, uint32_t budget) {
  PhasenZustand* z = aufgabe->zustand;
  const uint32_t p = z->aktuellePhase;
  // -1 = stay in the current phase.
  int64_t naechste = -1;
  int32_t ergebnis = 0;
  if (p > (uint32_t)aufgabe->phasenAnzahl) {
    if (AufgabenStatistik* s = aufgabe->statistik) {
      const Zeiten t = LiesZeiten(z);
      const uint32_t zeit = Differenz(t.uhr, t.zyklusStart);
      s->summeZykluszeit += zeit;
      if (zeit > s->maxZykluszeit) s->maxZykluszeit = zeit;
      if (s->zyklusEnde != nullptr) s->zyklusEnde(plan, aufgabe);
    }
    naechste = 0;
  } else if (p >= 1) {
    const PhasenEintrag* e = Tcc_GetPhasenEintrag(aufgabe, (int32_t)p);
    if (e != nullptr && budget < e->schaetzung) {
      ergebnis = 1;
    } else {
      // A phase without an operation counts as finished.
      ergebnis = (e != nullptr && e->operation != nullptr) ? e->operation(budget, plan->kontext) : 0;
      if (ergebnis == 0) naechste = p + 1;
    }
  }
  // A stored request leads from the closing position straight into phase 1, without an idle step.
  if ((p == 0 || naechste == 0) && z->startAnforderung) {
    z->startAnforderung = 0;
    StarteZyklus(plan, aufgabe);
    ergebnis = 0;
  } else if (naechste >= 0) {
    BetrittPhase(plan, aufgabe, (uint32_t)naechste);
  }
  if (z->aktuellePhase == 0) {
    const Zeiten t = LiesZeiten(z);
    const int32_t d = (int32_t)(t.naechsteFaelligkeit - t.uhr);
    const uint32_t warten = (!z->startAnforderung && d >= 0) ? (uint32_t)d : 0u;
    // A wait of 25 gives 25 * 256 + 2 = 6402; shifting right by 8 recovers 25.
    ergebnis = (int32_t)((warten << 8) + 2u);
  }
  return ergebnis;
}

// Earlier tasks take precedence, since each call begins with the first and ends after one step of
// progress.
int32_t Tcc_VerarbeitePhasen(PhasenPlan* plan, uint32_t budget) {
  for (int32_t i = 0; i < plan->aufgabenAnzahl; ++i) {
    const int32_t ergebnis = Tcc_VerarbeitePhasenAufgabe(plan, &plan->aufgaben[i], budget);
    if (ergebnis == 0) return 0;
    // An idle task's waiting time caps the budget of those after it: with 20 left until it is due,
    // a later phase estimated at 30 does not start.
    if (ergebnis != 1 && ((uint32_t)ergebnis >> 8) < budget) budget = (uint32_t)ergebnis >> 8;
  }
  return (int32_t)((budget << 8) + 2u);
}

// The class process of the slot engine: what the algorithm sees with and
// without instance data under each family's rule, and what reaches the store
// step. The block context carries its own user functions, so the framework
// takes them without any registered class.
#include <gtest/gtest.h>

#include <cstdint>

#include "Tcc.h"
#include "regelung/Regelung_WfSlots.h"

namespace {

struct Rahmen {
  int32_t vorgabe;
  int32_t geladen;
  int32_t gesehen;  // the counter the algorithm found in the instance data
  int32_t laeufe;
};

struct Daten {
  int32_t zaehler;
};

// What the fake class hands out and what its store step received.
struct Welt {
  bool mitDaten;
  Daten daten;
  bool gespeichert;
  Rahmen gespeicherterRahmen;
  void* gespeicherteDaten;
};
Welt welt;

void Vorgaben(const Umgebung*, Rahmen* r) {
  // The loaded parameter must land after the defaults.
  r->vorgabe = 7;
  r->geladen = -1;
}
void Algorithmus(Umgebung*, Rahmen* r, Daten* d) {
  r->gesehen = d->zaehler;
  ++r->laeufe;
  ++d->zaehler;
}
void AlgorithmusMitKontext(Umgebung* env, const BlockKontext* k, Rahmen* r, Daten* d) {
  ASSERT_EQ(k->objekt, 3);
  Algorithmus(env, r, d);
}

void* InstanzDaten(Umgebung*, const BlockKontext*) { return welt.mitDaten ? &welt.daten : nullptr; }
void Lade(Umgebung*, const BlockKontext*, void* rahmen) { static_cast<Rahmen*>(rahmen)->geladen = 42; }
int32_t Speichere(Umgebung*, const BlockKontext*, void* rahmen, void* daten) {
  welt.gespeichert = true;
  welt.gespeicherterRahmen = *static_cast<Rahmen*>(rahmen);
  welt.gespeicherteDaten = daten;
  return 5;
}
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {nullptr,      nullptr, nullptr,  nullptr,
                                                        InstanzDaten, Lade,    Speichere};

using Verarbeitung = int32_t (*)(Umgebung*, const BlockKontext*);
using RegelungWf::OhneDaten;

struct Fall {
  const char* name;
  Verarbeitung verarbeite;
  bool mitDaten;
  int32_t erwarteteLaeufe;  // 0: the algorithm is skipped
  int32_t erwarteterVorgabewert;
};

TEST(RegelungWfVerarbeite, EachFamilysRuleForMissingInstanceDataAndTheFrameItStores) {
  const Fall faelle[] = {
      // The system and heating rule: without data the algorithm runs on zeros
      // that are not kept; the store step gets no data.
      {"Nullen, mit Daten", RegelungWf::Verarbeite<OhneDaten::Nullen, Rahmen, Daten, Vorgaben, Algorithmus>, true,
       1, 7},
      {"Nullen, ohne Daten", RegelungWf::Verarbeite<OhneDaten::Nullen, Rahmen, Daten, Vorgaben, Algorithmus>, false,
       1, 7},
      // The solar rule: without data the algorithm is skipped, the results
      // are stored all the same.
      {"Auslassen, mit Daten",
       RegelungWf::Verarbeite<OhneDaten::Auslassen, Rahmen, Daten, Vorgaben, AlgorithmusMitKontext>, true, 1, 7},
      {"Auslassen, ohne Daten",
       RegelungWf::Verarbeite<OhneDaten::Auslassen, Rahmen, Daten, Vorgaben, AlgorithmusMitKontext>, false, 0, 7},
      // A class without defaults starts from a zeroed frame.
      {"ohne Vorgaben", RegelungWf::Verarbeite<OhneDaten::Nullen, Rahmen, Daten, nullptr, Algorithmus>, false, 1, 0},
  };
  static Umgebung env{};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    welt = Welt{};
    welt.mitDaten = f.mitDaten;
    welt.daten.zaehler = 10;
    BlockKontext k{};
    k.objekt = 3;
    k.benutzerFunktionen = &kFunktionen;

    EXPECT_EQ(f.verarbeite(&env, &k), 5);
    ASSERT_TRUE(welt.gespeichert);
    const Rahmen& r = welt.gespeicherterRahmen;
    EXPECT_EQ(r.vorgabe, f.erwarteterVorgabewert);
    EXPECT_EQ(r.geladen, 42);
    EXPECT_EQ(r.laeufe, f.erwarteteLaeufe);
    if (f.mitDaten) {
      EXPECT_EQ(welt.gespeicherteDaten, &welt.daten);
      EXPECT_EQ(welt.daten.zaehler, 10 + f.erwarteteLaeufe);
      if (f.erwarteteLaeufe != 0) {
        EXPECT_EQ(r.gesehen, 10);
      }
    } else {
      EXPECT_EQ(welt.gespeicherteDaten, nullptr);
      EXPECT_EQ(welt.daten.zaehler, 10);  // the zeros the algorithm saw are not the slot's
      if (f.erwarteteLaeufe != 0) {
        EXPECT_EQ(r.gesehen, 0);
      }
    }
  }
}

}  // namespace

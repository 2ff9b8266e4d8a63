// The solar configuration: collectors, stores and relay functions of the
// system numbers, the exchange record, the sensors by position, the fallback
// for numbers that cannot be built here, the names and the small services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Values_Text.h"
#include "anzeige/Anzeige_Hooks.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Dienste.h"
#include "solar/SolarTestUmgebung.h"

namespace {

using solartest::F;
using solartest::SolarFixture;

struct SolarKonfiguration : SolarFixture {};

std::string Text(int32_t systemId) {
  Values_AppendTextById(ValueId_Solar_SystemId, systemId, 12);
  char out[64];
  Values_GetLineUtf8(out, sizeof out);
  return out;
}

// The place of each kind of actuator in the exchange record: its first and
// last collector or store, and none outside them.
TEST(SolarLayout, EachKindOfActuatorHasItsPlacesAndNoneOutsideItsRange) {
  struct Fall {
    uint8_t id, index;
    int rolle;
  } faelle[] = {
      {SOLAR_AKTOR_KOLLEKTORPUMPE, 0, -1},  {SOLAR_AKTOR_KOLLEKTORPUMPE, 1, 0},   {SOLAR_AKTOR_KOLLEKTORPUMPE, 3, 2},
      {SOLAR_AKTOR_KOLLEKTORPUMPE, 4, -1},  {SOLAR_AKTOR_KOLLEKTORVENTIL, 0, -1}, {SOLAR_AKTOR_KOLLEKTORVENTIL, 1, 3},
      {SOLAR_AKTOR_KOLLEKTORVENTIL, 3, 5},  {SOLAR_AKTOR_KOLLEKTORVENTIL, 4, -1}, {SOLAR_AKTOR_PRIMAERPUMPE, 0, 6},
      {SOLAR_AKTOR_PRIMAERPUMPE, 1, -1},    {SOLAR_AKTOR_SPEICHERPUMPE, 0, -1},   {SOLAR_AKTOR_SPEICHERPUMPE, 1, 7},
      {SOLAR_AKTOR_SPEICHERPUMPE, 5, 11},   {SOLAR_AKTOR_SPEICHERPUMPE, 6, -1},   {SOLAR_AKTOR_SPEICHERVENTIL, 0, -1},
      {SOLAR_AKTOR_SPEICHERVENTIL, 1, 12},  {SOLAR_AKTOR_SPEICHERVENTIL, 5, 16},  {SOLAR_AKTOR_SPEICHERVENTIL, 6, -1},
      {SOLAR_AKTOR_DREIWEGEVENTIL, 0, -1},  {SOLAR_AKTOR_DREIWEGEVENTIL, 1, 17},  {SOLAR_AKTOR_DREIWEGEVENTIL, 4, 20},
      {SOLAR_AKTOR_DREIWEGEVENTIL, 5, -1},  {5, 1, -1},                           {SOLAR_AKTOR_UEBERWAERME, 0, -1},
  };
  for (const Fall& f : faelle) EXPECT_EQ(Solar_RolleVon(f.id, f.index), f.rolle) << int{f.id} << "/" << int{f.index};
}

TEST(SolarLayout, LookupsOverTheTable) {
  int32_t a = -1, b = -1, c = -1;
  Solar_DecodeSystemId(10203, &a, &b, &c);
  EXPECT_EQ(a * 100 + b * 10 + c, 123);
  Solar_DecodeSystemId(1, &a, nullptr, &c);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(Solar_EncodeSystemId(2, 3, 5), 20305);

  EXPECT_EQ(Solar_FindLayout(2, 3, 3), nullptr);
  EXPECT_EQ(Solar_FindLayoutWildcard(2, 3, -1), Solar_GetLayoutZeile(24));
  EXPECT_EQ(Solar_FindLayoutWildcard(1, -1, -1), Solar_GetLayoutZeile(27));
  EXPECT_EQ(Solar_FindLayoutWildcard(-1, -1, -1), Solar_GetLayoutZeile(17));
  EXPECT_EQ(Solar_FindLayoutWildcard(2, -1, -1), Solar_GetLayoutZeile(24));
  EXPECT_EQ(Solar_FindLayoutWildcard(3, -1, -1), Solar_GetLayoutZeile(17));
  EXPECT_EQ(Solar_FindLayoutWildcard(4, -1, -1), nullptr);
  EXPECT_EQ(Solar_GetLastVariant(20301, &c), 20305);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(Solar_GetLastVariant(40101, nullptr), 40100);
  EXPECT_EQ(Solar_GetLastVariant(10101, nullptr), 10101);  // (1, 1) has one variant
  EXPECT_EQ(Solar_FindLayoutWildcard(0, -1, -1), Solar_GetLayoutZeile(0));

  int32_t d = -1, e = -1;
  Solar_GetLayoutSymbols(30102, &d, &e);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(e, 0);
  Solar_GetLayoutSymbols(20303, &d, &e);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(e, 0);

  EXPECT_EQ(Solar_GetRelais(0), nullptr);
  EXPECT_EQ(Solar_GetRelais(11), nullptr);
  EXPECT_NE(Solar_GetRelais(10), nullptr);
  EXPECT_EQ(Solar_GetKollektor(4), nullptr);
  EXPECT_EQ(Solar_GetSpeicher(6), nullptr);
}

TEST(SolarLayout, EveryRowOfTheTableCanBeBuiltAndItsRelayMaskMatchesItsCase) {
  for (int i = 0; i < SOLAR_LAYOUT_ANZAHL; ++i) {
    const SolarLayout* row = Solar_GetLayoutZeile(i);
    const int32_t id = Solar_EncodeSystemId(row->a, row->b, row->c);
    EXPECT_TRUE(Solar_IstSystemIdGueltig(id)) << id;
    // Each number stands on one row only: its lookup finds this row.
    EXPECT_EQ(Solar_FindLayout(row->a, row->b, row->c), row) << id;
    // mask2 has one bit per solar relay of the layout, from relay 1 on.
    int bits = 0;
    for (int n = 1; n <= 7; ++n) bits += (row->mask2 >> n) & 1;
    EXPECT_EQ(bits, Solar_GetRelaisBedarf(id)) << id;
    EXPECT_EQ(row->mask2 & 1, 0) << id;
  }
}

// The drawing symbols and the pump mask of every row follow the relays of its
// case: a collector pump or valve, a store pump, valve or three-way valve, and
// one bit from bit 1 on for each pump (a third collector brings its own).
TEST(SolarLayout, EveryRowsSymbolsAndPumpMaskFollowTheRelaysOfItsCase) {
  for (int i = 0; i < SOLAR_LAYOUT_ANZAHL; ++i) {
    const SolarLayout* row = Solar_GetLayoutZeile(i);
    const SolarFall* fall = Solar_FindFall(row->a, row->b, row->c);
    ASSERT_NE(fall, nullptr) << i;
    int d = 0, e = 0, pumpen = 0;
    for (int r = 0; r < fall->relaisAnzahl; ++r) {
      const uint8_t id = fall->relaisId[r];
      if (id == SOLAR_AKTOR_KOLLEKTORPUMPE) d = 1;
      if (id == SOLAR_AKTOR_KOLLEKTORVENTIL) d = 2;
      if (id == SOLAR_AKTOR_SPEICHERPUMPE) e = 1;
      if (id == SOLAR_AKTOR_SPEICHERVENTIL) e = 2;
      if (id == SOLAR_AKTOR_DREIWEGEVENTIL) e = 3;
      if (id == SOLAR_AKTOR_KOLLEKTORPUMPE || id == SOLAR_AKTOR_PRIMAERPUMPE || id == SOLAR_AKTOR_SPEICHERPUMPE)
        ++pumpen;
    }
    if (row->a == 3 && d == 1) ++pumpen;
    const int32_t id = Solar_EncodeSystemId(row->a, row->b, row->c);
    EXPECT_EQ(row->d, d) << id;
    EXPECT_EQ(row->e, e) << id;
    EXPECT_EQ(row->mask1, ((1 << pumpen) - 1) << 1) << id;
    int32_t symbolD = -1, symbolE = -1;
    Solar_GetLayoutSymbols(id, &symbolD, &symbolE);
    EXPECT_EQ(symbolD, d) << id;
    EXPECT_EQ(symbolE, e) << id;
  }
}

TEST(SolarLayout, NumbersThatCannotBeBuiltHere) {
  struct Fall {
    int32_t id;
    int32_t bedarf;
    bool gueltig;
  } faelle[] = {
      {10211, -1, false},   // 1-2-11 is no layout, not 1-3-1
      {11101, -1, false},   // nor is 1-11-1
      {10301, 4, true},
      {20303, 6, false},    // 2-3-3 needs six solar relays
      {30303, 7, false},
      {20401, 6, false},
      {30404, 8, false},
      {10501, 6, false},
      {10502, 5, true},     // five stores through three-way valves fit
      {10503, 5, true},
      {20101, 2, true},
      {30101, 3, true},
      {1, 0, true},
      {0, -1, false},
      {-10101, -1, false},
      {1010101, -1, false},
      {40101, -1, false},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(Solar_GetRelaisBedarf(f.id), f.bedarf) << f.id;
    EXPECT_EQ(Solar_IstSystemIdGueltig(f.id), f.gueltig) << f.id;
  }
}

TEST_F(SolarKonfiguration, TableOfSystemNumbers) {
  // Whatever the solar relays held before, the relays outside the layout are cleared.
  for (int n = 1; n <= SOLAR_RELAIS_ANZAHL; ++n) {
    Relais(n)->Funktion = static_cast<int16_t>(F(6, 3));
    Relais(n)->Nr = 9;
  }
  struct Fall {
    int32_t id;
    std::vector<int> kollektoren;
    std::vector<int> speicher;
    std::vector<uint16_t> relais;
    uint8_t anordnung;
    uint8_t parallel;
    const char* text;
  } faelle[] = {
      {10101, {1}, {1}, {F(4, 0)}, 4, 1, "1-1-1"},
      {20202, {1, 2}, {1, 2}, {F(2, 1), F(2, 2), F(7, 1), F(7, 2)}, 2, 1, "2-2-2"},
      {1, {}, {}, {}, 4, 1, "0"},
      {10201, {1}, {1, 2}, {F(4, 0), F(8, 2)}, 4, 0, "1-2-1"},
      {30202, {1, 2, 3}, {1, 2}, {F(2, 1), F(2, 2), F(7, 1), F(7, 2), F(2, 3)}, 2, 1, "3-2-2"},
      {30102, {1, 2, 3}, {1}, {F(3, 1), F(3, 2), F(4, 0), F(3, 3)}, 4, 1, "3-1-2"},
      {10403, {1}, {1, 2, 3, 4}, {F(6, 1), F(6, 2), F(6, 3), F(6, 4)}, 6, 1, "1-4-3"},
      {20305, {1, 2}, {1, 2, 3}, {F(3, 1), F(3, 2), F(4, 0), F(8, 1), F(8, 2)}, 4, 0, "2-3-5"},
      {30204, {1, 2, 3}, {1, 2}, {F(3, 1), F(3, 2), F(4, 0), F(8, 2), F(3, 3)}, 4, 0, "3-2-4"},
      {10502, {1}, {1, 2, 3, 4, 5}, {F(4, 0), F(8, 1), F(8, 2), F(8, 3), F(8, 4)}, 4, 0, "1-5-2"},
      {20203, {1, 2}, {1, 2}, {F(3, 1), F(3, 2), F(6, 1), F(6, 2)}, 6, 1, "2-2-3"},
      {20302, {1, 2}, {1, 2, 3}, {F(6, 1), F(6, 2), F(6, 3), F(3, 1), F(3, 2)}, 6, 1, "2-3-2"},
      {10101, {1}, {1}, {F(4, 0)}, 4, 1, "1-1-1"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.id);
    Konfiguriere(f.id);
    EXPECT_EQ(Instanzen(SOLAR_KLASSE_KOLLEKTOREN), f.kollektoren);
    EXPECT_EQ(Instanzen(SOLAR_KLASSE_SPEICHER), f.speicher);
    for (int8_t k = SOLAR_KLASSE_LADEFREIGABE; k <= SOLAR_KLASSE_UEBERWAERMEABFUHR; ++k)
      EXPECT_EQ(Instanzen(k), std::vector<int>{1}) << "class " << int{k};
    for (int n = 1; n <= SOLAR_RELAIS_ANZAHL; ++n) {
      const uint16_t soll = n <= static_cast<int>(f.relais.size()) ? f.relais[n - 1] : 0;
      EXPECT_EQ(static_cast<uint16_t>(Relais(n)->Funktion), soll) << "relay " << n;
      if (soll == 0) {
        EXPECT_EQ(Relais(n)->Nr, 0) << "relay " << n;
        continue;
      }
      // The relay's actuator record holds its function on relay n.
      const AktorTeilA* aktor = Aktor_TeilA(Aktor_GetRecord(Relais(n)->Nr));
      ASSERT_NE(aktor, nullptr) << "relay " << n;
      EXPECT_EQ(static_cast<uint16_t>(aktor->Funktion), soll) << "relay " << n;
      EXPECT_EQ(aktor->RelaisNr, n);
    }
    int32_t a = 0, b = 0;
    Solar_DecodeSystemId(f.id, &a, &b, nullptr);
    EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_SYSTEMNR], static_cast<uint8_t>(f.id));
    EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN], a);
    EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_SPEICHER], b);
    EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_ANORDNUNG], f.anordnung);
    EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_PARALLEL], f.parallel);
    EXPECT_EQ(Text(f.id), f.text);
    EXPECT_EQ(Anlage_GetKonfigurationsFehler() & ANLAGE_FEHLER_SYSTEMID, 0u);
  }
}

// What every layout says alike, held for every number that can be built
// here: one relay per collector field (all pumps or all valves), one per store
// (pumps or two-way valves) or the three-way valves between the stores, a
// primary pump where neither the fields nor the stores have pumps; the pump
// arrangement and parallel loading follow from the relays; each relay's
// function sits in its role's entry of the exchange record; the sensors are
// those of the positions; the objects come in the order of the layout. A row
// of the layout table draws the same hydraulics, marks the same relays, and
// marks as many relays from relay 1 on as the layout has pumps.
TEST_F(SolarKonfiguration, EveryNumberThatCanBeBuiltFollowsTheRulesOfItsHydraulics) {
  enum : uint8_t { KP = 2, KV = 3, PP = 4, SP = 6, SV = 7, DV = 8 };
  auto rolle = [](uint8_t id, uint8_t index) {
    switch (id) {
      case KP: return index - 1;
      case KV: return 3 + index - 1;
      case PP: return 6;
      case SP: return 7 + index - 1;
      case SV: return 12 + index - 1;
      default: return 17 + index - 1;  // DV
    }
  };
  const SolarAustausch* x = Solar_GetAustausch(env);
  ASSERT_NE(x, nullptr);
  Konfiguriere(1);  // each number below is then a change of layout
  int gebaut = 0;
  for (int32_t a = 1; a <= 3; ++a)
    for (int32_t b = 1; b <= 5; ++b)
      for (int32_t c = 1; c <= 5; ++c) {
        const int32_t id = Solar_EncodeSystemId(a, b, c);
        if (!Solar_IstSystemIdGueltig(id)) continue;
        SCOPED_TRACE(id);
        ++gebaut;
        Konfiguriere(id);
        const int bedarf = Solar_GetRelaisBedarf(id);
        std::vector<int> indizes[9];  // the indexes of each kind, in relay order
        uint16_t aktoren[SOLAR_ROLLEN] = {};
        for (int n = 1; n <= SOLAR_RELAIS_ANZAHL; ++n) {
          const uint16_t f = static_cast<uint16_t>(Relais(n)->Funktion);
          if (n > bedarf) {
            EXPECT_EQ(f, 0) << "relay " << n;
            continue;
          }
          const uint8_t art = f & 0xFF, index = f >> 8;
          ASSERT_TRUE(art == KP || art == KV || art == PP || art == SP || art == SV || art == DV) << "relay " << n;
          indizes[art].push_back(index);
          aktoren[rolle(art, index)] = f;
        }
        auto folge = [](int von, int bis) {
          std::vector<int> v;
          for (int i = von; i <= bis; ++i) v.push_back(i);
          return v;
        };
        // Collector side.
        const bool kp = !indizes[KP].empty(), kv = !indizes[KV].empty();
        EXPECT_FALSE(kp && kv);
        EXPECT_EQ(kp || kv, a >= 2);
        if (a >= 2) { EXPECT_EQ(kp ? indizes[KP] : indizes[KV], folge(1, a)); }
        if (a == 3) { EXPECT_EQ(static_cast<uint16_t>(Relais(bedarf)->Funktion), F(kp ? KP : KV, 3)); }
        // Store side.
        const bool sp = !indizes[SP].empty(), sv = !indizes[SV].empty(), dv = !indizes[DV].empty();
        EXPECT_EQ(int{sp} + int{sv} + int{dv}, b >= 2 ? 1 : 0);
        if (sp) { EXPECT_EQ(indizes[SP], folge(1, b)); }
        if (sv) { EXPECT_EQ(indizes[SV], folge(1, b)); }
        if (dv) { EXPECT_EQ(indizes[DV], b == 2 ? std::vector<int>{2} : folge(1, b - 1)); }
        EXPECT_EQ(indizes[PP], !kp && !sp ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_ANORDNUNG], kp ? 2 : sp ? 6 : 4);
        EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_PARALLEL], dv ? 0 : 1);
        for (int r = 0; r < SOLAR_ROLLEN; ++r) {
          EXPECT_EQ(x->aktorFunktion[r], aktoren[r]) << "role " << r;
          EXPECT_EQ(x->relaisFunktion[r], 0) << "role " << r;
        }
        // Sensors by position.
        const int8_t kollektorSensor[3] = {1, 6, 8};
        const int8_t speicherSensor[5] = {2, 4, 5, static_cast<int8_t>(a == 1 ? 6 : 7), static_cast<int8_t>(a == 1 ? 7 : 0)};
        for (int n = 1; n <= a; ++n) EXPECT_EQ(Kol(n)->Sensor1_Nr, kollektorSensor[n - 1]) << "collector " << n;
        for (int n = 1; n <= b; ++n) EXPECT_EQ(Sp(n)->Sensor1_Nr, speicherSensor[n - 1]) << "store " << n;
        // Objects from 1 on: collector 1, the stores, collectors 2 and 3
        // (with four stores collector 2 before the stores), then classes 3 to 8.
        std::vector<std::pair<int, int>> soll{{SOLAR_KLASSE_KOLLEKTOREN, 1}};
        if (a >= 2 && b == 4) soll.emplace_back(SOLAR_KLASSE_KOLLEKTOREN, 2);
        for (int n = 1; n <= b; ++n) soll.emplace_back(SOLAR_KLASSE_SPEICHER, n);
        if (a >= 2 && b != 4) soll.emplace_back(SOLAR_KLASSE_KOLLEKTOREN, 2);
        if (a == 3) soll.emplace_back(SOLAR_KLASSE_KOLLEKTOREN, 3);
        for (int k = SOLAR_KLASSE_LADEFREIGABE; k <= SOLAR_KLASSE_UEBERWAERMEABFUHR; ++k) soll.emplace_back(k, 1);
        std::vector<std::pair<int, int>> objekte;
        for (int8_t o = 1; o <= static_cast<int8_t>(soll.size()); ++o) {
          BlockKontext k{};
          Tcc_GetBlockObjektInfoByNummer(env, SOLAR_GRUPPE, o, &k);
          objekte.emplace_back(k.klasse, k.instanz);
        }
        EXPECT_EQ(objekte, soll);
        // The row of the layout table.
        if (const SolarLayout* row = Solar_FindLayout(a, b, c)) {
          EXPECT_EQ(row->d, a == 1 ? 0 : kp ? 1 : 2);
          EXPECT_EQ(row->e, b == 1 ? 0 : sp ? 1 : sv ? 2 : 3);
          EXPECT_EQ(row->mask2, (1 << (bedarf + 1)) - 2);
          const int pumpen = static_cast<int>(indizes[KP].size() + indizes[SP].size() + indizes[PP].size());
          EXPECT_EQ(row->mask1, (1 << (pumpen + 1)) - 2);
        }
      }
  EXPECT_GE(gebaut, SOLAR_LAYOUT_ANZAHL - 1);
  // No solar system: nothing drawn, no relay marked.
  const SolarLayout* keine = Solar_FindLayout(0, 0, 1);
  ASSERT_NE(keine, nullptr);
  EXPECT_EQ(keine->d + keine->e + keine->mask1 + keine->mask2, 0);
}

// Block group 1: eight classes with their maximum objects, signatures and
// priorities, room for fourteen objects.
TEST_F(SolarKonfiguration, GroupOneHoldsItsEightClasses) {
  Konfiguriere(10101);
  const TccBlockGruppe& g = env->bloecke.gruppen[SOLAR_GRUPPE - 1];
  EXPECT_EQ(g.klassenAnzahl, 8);
  EXPECT_EQ(g.objektAnzahl, 14);
  struct Klasse {
    int max;
    uint32_t signatur;
    int8_t prioritaet;
  } klassen[] = {{3, SOLAR_SIGNATUR_KOLLEKTOREN, -30}, {5, SOLAR_SIGNATUR_SPEICHER, -29},
                 {1, SOLAR_SIGNATUR_LADEFREIGABE, -23}, {1, SOLAR_SIGNATUR_LADESTEUERUNG, 10},
                 {1, SOLAR_SIGNATUR_STATUS, 11},        {1, SOLAR_SIGNATUR_FUNKTIONSKONTROLLE, 80},
                 {1, SOLAR_SIGNATUR_KUEHLUNG, -22},     {1, 0, 25}};
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    const TccBlockKlasse& klasse = env->bloecke.klassen[g.ersteKlasse + k - 1];
    EXPECT_EQ(klasse.gruppe, SOLAR_GRUPPE);
    EXPECT_EQ(klasse.maxObjekte, klassen[k - 1].max);
    ASSERT_NE(klasse.beschreibung, nullptr);
    EXPECT_EQ(klasse.beschreibung->prioritaet(), klassen[k - 1].prioritaet);
    if (klassen[k - 1].signatur != 0) { EXPECT_EQ(klasse.beschreibung->signatur(), klassen[k - 1].signatur); }
  }
}

TEST_F(SolarKonfiguration, EditorRangeHasTheGapsOfTheTable) {
  // Stepping the variant of 2-3 runs 1, 2, 4, 5: 2-3-3 is described as not allowed.
  std::vector<int32_t> erlaubt;
  for (int32_t c = 1; c <= 5; ++c) {
    ValueInfo info{};
    info.editDigit = 2;
    Values_DescribeById(ValueId_Solar_SystemId, Solar_EncodeSystemId(2, 3, c), &info);
    EXPECT_EQ(info.min, 20301);
    EXPECT_EQ(info.max, 20305);
    if (info.notAllowed == 0) erlaubt.push_back(c);
  }
  EXPECT_EQ(erlaubt, (std::vector<int32_t>{1, 2, 4, 5}));
  // Each part is printed as the number it is.
  EXPECT_EQ(Text(120305), "12-3-5");
  // Ranges at their limits.
  struct Fall {
    int32_t wert;
    uint32_t gruppe;
    int32_t min, max, step, nichtErlaubt;
  } faelle[] = {
      {20102, 2, 20101, 20102, 1, 0},  // (2, 1) has two variants: the last one at the maximum
      {20101, 2, 20101, 20102, 1, 0},  // the first one at the minimum
      {20103, 2, 20101, 20102, 1, 1},
      {30299, 1, 30100, 30299, 100, 0},
      {39999, 0, 0, 39999, 10000, 0},
      {40000, 0, 0, 39999, 10000, 1},
      {1, 2, 1, 1, 0, 0},              // no solar system: its one variant
      {40101, 2, 0, 0, 0, 1},          // no layout with a = 4
      {10000, 1, 10100, 10499, 100, 1},  // the first part set, the others still zero
  };
  for (const Fall& f : faelle) {
    ValueInfo info{};
    info.editDigit = f.gruppe;
    Values_DescribeById(ValueId_Solar_SystemId, f.wert, &info);
    EXPECT_EQ(info.min, f.min) << f.wert << " group " << f.gruppe;
    EXPECT_EQ(info.max, f.max) << f.wert << " group " << f.gruppe;
    EXPECT_EQ(info.step, f.step) << f.wert << " group " << f.gruppe;
    EXPECT_EQ(info.notAllowed, f.nichtErlaubt) << f.wert << " group " << f.gruppe;
    EXPECT_EQ(info.kind, 217) << f.wert << " group " << f.gruppe;
  }
  // Every number the editor lets through can be built.
  for (int32_t a = 0; a <= 3; ++a)
    for (int32_t b = 0; b <= 5; ++b)
      for (int32_t c = 0; c <= 6; ++c) {
        const int32_t id = Solar_EncodeSystemId(a, b, c);
        ValueInfo info{};
        info.editDigit = 2;
        Values_DescribeById(ValueId_Solar_SystemId, id, &info);
        if (info.notAllowed == 0 && id >= info.min && id <= info.max && Solar_FindLayout(a, b, c) != nullptr) {
          EXPECT_TRUE(Solar_IstSystemIdGueltig(id)) << id;
        }
      }
}

TEST_F(SolarKonfiguration, ExchangeRecordHoldsTheLayoutsActuatorFunctionsByRole) {
  Konfiguriere(20202);
  const SolarAustausch* x = Solar_GetAustausch(env);
  ASSERT_NE(x, nullptr);
  for (int rolle = 0; rolle < SOLAR_ROLLEN; ++rolle) {
    EXPECT_EQ(x->relaisFunktion[rolle], 0) << rolle;
    uint16_t soll = 0;
    if (rolle == 0) soll = F(2, 1);
    if (rolle == 1) soll = F(2, 2);
    if (rolle == 12) soll = F(7, 1);
    if (rolle == 13) soll = F(7, 2);
    EXPECT_EQ(x->aktorFunktion[rolle], soll) << rolle;
  }
  EXPECT_EQ(x->kollektoren, Solar_GetKollektorenRecord());
  EXPECT_EQ(x->speicher, Solar_GetSpeicherRecord());
  EXPECT_EQ(x->ladefreigabe, Solar_GetLadefreigabeRecord());
  EXPECT_EQ(x->ladesteuerung, Solar_GetLadesteuerungRecord());
  EXPECT_EQ(x->bypass, Solar_GetBypassRecord());
  EXPECT_EQ(x->ktBypass, Solar_GetKtBypassRecord());
  EXPECT_EQ(x->extWt, Solar_GetExtWtRecord());
  EXPECT_EQ(x->drainBack, Solar_GetDrainBackRecord());
  EXPECT_EQ(x->frostschutz, Solar_GetFrostschutzRecord());
  EXPECT_EQ(x->roehrenkollektor, Solar_GetRoehrenkollektorRecord());
  EXPECT_EQ(x->zieltemperatur, Solar_GetZieltemperaturRecord());
  EXPECT_EQ(x->volumenstrom.gruppe, 2);
  EXPECT_EQ(x->volumenstrom.klasse, 13);
  EXPECT_EQ(x->druck.klasse, 14);
  EXPECT_EQ(x->ueberwaerme.klasse, 12);

  // 1-2-1: the single three-way valve is valve 2, role 18.
  Konfiguriere(10201);
  EXPECT_EQ(x->aktorFunktion[6], F(4, 0));
  EXPECT_EQ(x->aktorFunktion[18], F(8, 2));
  EXPECT_EQ(x->aktorFunktion[0], 0);
  EXPECT_EQ(x->aktorFunktion[12], 0);
}

TEST_F(SolarKonfiguration, SensorsByPositionOnALayoutChangeAndAnInstallersChoiceKept) {
  Konfiguriere(10101);
  Konfiguriere(30202);
  EXPECT_EQ(Kol(1)->Sensor1_Nr, 1);
  EXPECT_EQ(Kol(2)->Sensor1_Nr, 6);
  EXPECT_EQ(Kol(3)->Sensor1_Nr, 8);
  EXPECT_EQ(Sp(1)->Sensor1_Nr, 2);
  EXPECT_EQ(Sp(2)->Sensor1_Nr, 4);

  // The installer moves collector 2 to sensor 3: the next reconfigurations keep it.
  Kol(2)->Sensor1_Nr = 3;
  Konfiguriere(30202);
  Konfiguriere(30202);
  EXPECT_EQ(Kol(2)->Sensor1_Nr, 3);

  // With one collector the fourth and fifth stores take sensors 6 and 7.
  Konfiguriere(10502);
  EXPECT_EQ(Sp(4)->Sensor1_Nr, 6);
  EXPECT_EQ(Sp(5)->Sensor1_Nr, 7);
  Konfiguriere(10401);
  EXPECT_EQ(Sp(4)->Sensor1_Nr, 6);

  // After a restart a stored choice stays; a collector without a sensor gets its own.
  Solar_VergissKonfiguration();
  Sp(1)->Sensor1_Nr = 7;
  Kol(1)->Sensor1_Nr = 0;
  Konfiguriere(10401);
  EXPECT_EQ(Sp(1)->Sensor1_Nr, 7);
  EXPECT_EQ(Kol(1)->Sensor1_Nr, 1);
}

TEST_F(SolarKonfiguration, NumbersThatCannotBeBuiltRunAsLayout111WithAReport) {
  Konfiguriere(20202);
  for (int32_t id : {20303, 10211, 30404, 999999, -3}) {
    SCOPED_TRACE(id);
    fake::Host().printed.clear();
    Konfiguriere(id);
    EXPECT_NE(fake::Host().printed.find("solar system number without a layout"), std::string::npos);
    EXPECT_NE(Anlage_GetKonfigurationsFehler() & ANLAGE_FEHLER_SYSTEMID, 0u);
    EXPECT_EQ(Instanzen(SOLAR_KLASSE_KOLLEKTOREN), std::vector<int>{1});
    EXPECT_EQ(Instanzen(SOLAR_KLASSE_SPEICHER), std::vector<int>{1});
    EXPECT_EQ(static_cast<uint16_t>(Relais(1)->Funktion), F(4, 0));
    for (int n = 2; n <= SOLAR_RELAIS_ANZAHL; ++n) EXPECT_EQ(Relais(n)->Funktion, 0) << n;
    // Reported once, not at every cycle.
    fake::Host().printed.clear();
    Anlage_Reconfigure(env, 1);
    EXPECT_EQ(fake::Host().printed.find("solar system number without a layout"), std::string::npos);
  }

  // Called directly with such a number, the configuration itself falls back and reports.
  fake::Host().printed.clear();
  Anlage_SetupIoAndClearMasks(env, 1, 30404);
  EXPECT_NE(fake::Host().printed.find("solar system number without a layout"), std::string::npos);
  EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN], 1);
  for (int n = 6; n <= SOLAR_RELAIS_ANZAHL; ++n) EXPECT_EQ(Relais(n)->Funktion, 0) << n;
  fake::Host().printed.clear();
  Anlage_SetupIoAndClearMasks(env, 1, 30404);
  EXPECT_EQ(fake::Host().printed.find("solar system number without a layout"), std::string::npos);
  // A number that can be built in between: the same number is reported again.
  Anlage_SetupIoAndClearMasks(env, 1, 10101);
  fake::Host().printed.clear();
  Anlage_SetupIoAndClearMasks(env, 1, 30404);
  EXPECT_NE(fake::Host().printed.find("solar system number without a layout"), std::string::npos);
  // After a restart the first such number is reported, the same one again
  // too, whatever its value.
  for (int32_t id : {30404, -1, -2}) {
    Solar_VergissKonfiguration();
    fake::Host().printed.clear();
    Anlage_SetupIoAndClearMasks(env, 1, id);
    EXPECT_NE(fake::Host().printed.find("solar system number without a layout"), std::string::npos) << id;
  }
}

TEST_F(SolarKonfiguration, NamesAndParallelLoadingFollowTheCounts) {
  Konfiguriere(10502);
  Anlage_RefreshWfTypeNames(env);
  EXPECT_EQ(Solar_Sp_TeilRam(Solar_GetSpeicher(5))->Name, 6);
  Konfiguriere(10201);
  Anlage_RefreshWfTypeNames(env);
  const int8_t speicher[5] = {2, 3, 0, 0, 0};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Solar_Sp_TeilRam(Solar_GetSpeicher(n))->Name, speicher[n - 1]) << n;
  EXPECT_EQ(Solar_Kol_TeilRam(Solar_GetKollektor(1))->Name, 1);
  EXPECT_EQ(Solar_Kol_TeilRam(Solar_GetKollektor(2))->Name, 0);
  EXPECT_EQ(Values_GetById(ValueId_Solar_ParallelbeladungMoeglich), 0);

  Konfiguriere(30102);
  Anlage_RefreshWfTypeNames(env);
  EXPECT_EQ(Solar_Sp_TeilRam(Solar_GetSpeicher(1))->Name, 1);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(Solar_Kol_TeilRam(Solar_GetKollektor(n))->Name, n + 1) << n;
  EXPECT_EQ(Values_GetById(ValueId_Solar_ParallelbeladungMoeglich), 1);
  EXPECT_EQ(Solar_GetKollektorAnzahl(env), 3);
  EXPECT_EQ(Solar_GetSpeicherAnzahl(env), 1);
}

TEST_F(SolarKonfiguration, TheCountsComeFromTheBuiltLayoutElseFromTheStoredNumber) {
  struct Fall {
    bool mitUmgebung;
    uint8_t kollektoren, speicher;  // what the built layout told the environment
    int32_t gespeichert;
    int32_t erwartetKollektoren, erwartetSpeicher;
  } faelle[] = {
      {true, 3, 1, 10101, 3, 1},
      {true, 0, 0, 20302, 2, 3},  // nothing built yet: the stored number
      {true, 2, 0, 10401, 2, 4},  // each count on its own
      {true, 0, 4, 30101, 3, 4},
      {true, 0, 0, 40101, 1, 1},  // a number that cannot be built counts as 1-1-1
      {true, 0, 0, 1, 1, 1},      // no solar system: at least one of each
      {true, 7, 9, 10101, 3, 5},  // at most three collectors and five stores
      {false, 0, 0, 30204, 3, 2},
      {true, 0, 0, 10502, 1, 5},  // the fifth store of the stored number
  };
  for (const Fall& f : faelle) {
    Values_SetRawById(ValueId_Solar_SystemId, f.gespeichert);
    env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN] = f.kollektoren;
    env->anwendungsBytes[SOLAR_UB_SPEICHER] = f.speicher;
    const Umgebung* u = f.mitUmgebung ? env : nullptr;
    EXPECT_EQ(Solar_GetKollektorAnzahl(u), f.erwartetKollektoren) << f.gespeichert;
    EXPECT_EQ(Solar_GetSpeicherAnzahl(u), f.erwartetSpeicher) << f.gespeichert;
  }
}

TEST_F(SolarKonfiguration, FlowReturnSensorsAndTheExcessHeatRelayFunction) {
  Values_SetRawById(ValueId_Solar_OVorlaufSensor, 1);
  Solar_VorlaufSensor_TeilA(Solar_VorlaufSensor_DescriptorOf(1))->Nr = 3;
  Values_SetRawById(ValueId_Solar_ORuecklaufSensor, 0);
  Solar_RuecklaufSensor_TeilA(Solar_RuecklaufSensor_DescriptorOf(1))->Nr = 5;
  Konfiguriere(10101);
  const uint16_t vorlauf = Solar_VorlaufSensor_TeilRam(Solar_VorlaufSensor_DescriptorOf(1))->Funktion;
  EXPECT_EQ(Tcc_GetIdByEingangsFunktion(vorlauf), 5);
  uint8_t eingang = 0;
  uint16_t maske = 0;
  EXPECT_NE(Tcc_GetEingangByFunktion(env, vorlauf, &eingang, &maske), 0);
  EXPECT_EQ(eingang, 3);
  EXPECT_EQ(Solar_RuecklaufSensor_TeilRam(Solar_RuecklaufSensor_DescriptorOf(1))->Funktion, 0);
  Values_SetRawById(ValueId_Solar_ORuecklaufSensor, 1);
  Solar_RuecklaufSensor_TeilA(Solar_RuecklaufSensor_DescriptorOf(1))->Nr = 5;
  Konfiguriere(10101);
  const uint16_t ruecklauf = Solar_RuecklaufSensor_TeilRam(Solar_RuecklaufSensor_DescriptorOf(1))->Funktion;
  EXPECT_EQ(Tcc_GetIdByEingangsFunktion(ruecklauf), 6);
  EXPECT_EQ(ruecklauf, Tcc_ErzeugeEingangsFunktion(6, 0));  // the only one: index 0
  EXPECT_EQ(vorlauf, Tcc_ErzeugeEingangsFunktion(5, 0));
  EXPECT_NE(Tcc_GetEingangByFunktion(env, ruecklauf, &eingang, &maske), 0);
  EXPECT_EQ(eingang, 5);
  EXPECT_EQ(Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1))->Ueberwaermeabfuhr_Relais1_Funktion,
            F(18, 0));
}

// The cooling record is chosen when the exchange record is rebuilt: the
// holiday cooling's while holiday days are set (one day is enough), kept when
// the days have run out, until the next rebuild brings the standby cooling's.
TEST_F(SolarKonfiguration, TheRebuildChoosesHolidayOrStandbyCooling) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  Konfiguriere(10101);
  const SolarAustausch* x = Solar_GetAustausch(env);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->kuehlung, Solar_GetBereitschaftRecord());
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 1);
  EXPECT_EQ(x->kuehlung, Solar_GetBereitschaftRecord());
  Konfiguriere(10101);
  EXPECT_EQ(x->kuehlung, Solar_GetUrlaubKuehlungRecord());
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  EXPECT_EQ(x->kuehlung, Solar_GetUrlaubKuehlungRecord());
  Konfiguriere(10101);
  EXPECT_EQ(x->kuehlung, Solar_GetBereitschaftRecord());
}

TEST_F(SolarKonfiguration, LoadingActiveAskedByTheHeatingSide) {
  Konfiguriere(10201);
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  SolarSpeicher* sp = Solar_GetSpeicherRecord();
  struct Fall {
    uint8_t geladen, gesperrt, tsoll, maske, mitSoll;
    int32_t soll;
  } faelle[] = {
      // store 2 being loaded
      {0x02, 0, 0, 0x00, 0, 0}, {0x02, 0, 0, 0x02, 0, 1}, {0x02, 0, 0, 0x01, 0, 0}, {0x02, 0x02, 0, 0x02, 0, 0},
      {0x02, 0, 0, 0x03, 1, 0}, {0x02, 0, 0x02, 0x03, 1, 1}, {0x02, 0, 0x01, 0x03, 1, 0},
      // store 5 being loaded
      {0x10, 0, 0, 0x10, 0, 1}, {0x10, 0, 0x10, 0x1F, 1, 1},
  };
  for (const Fall& f : faelle) {
    ls->summe[SOLAR_LS_L4] = f.geladen;
    sp->gesperrt = f.gesperrt;
    sp->tsollErreicht = f.tsoll;
    EXPECT_EQ(Solar_IsBeladungAktiv(env, f.maske, f.mitSoll), f.soll)
        << int{f.geladen} << " " << int{f.gesperrt} << " " << int{f.tsoll} << " " << int{f.maske} << " " << int{f.mitSoll};
  }
}

TEST_F(SolarKonfiguration, RestartMarkAndTheExcessHeatObjectOnTheDisplaysEnvironment) {
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Neustarts_Erkannt, 0);
  EXPECT_EQ(Solar_SetNeustartErkannt(), 0);
  EXPECT_EQ(Values_GetById(ValueId_Solar_Funktionskontrolle_Neustarts_Erkannt), 1);

  // An unchanged switch leaves the display's objects alone.
  Konfiguriere(10101);
  Anzeige_CopyUmgebung(env);
  Umgebung* anzeige = Anzeige_GetUmgebung();
  const TccBlockTabelle vorher = anzeige->bloecke;
  Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(0, nullptr, 1, 1);
  EXPECT_EQ(std::memcmp(&vorher, &anzeige->bloecke, sizeof vorher), 0);

  // Switched off, the excess-heat object is deleted, which gives its actuator
  // record back; switched on, a new object of instance 1 comes.
  Solar_UrlaubsfunktionTeilA* u = Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1));
  int frei = 1;
  while (Aktor_TeilA(Aktor_GetRecord(frei))->Funktion != 0) ++frei;
  Aktor_TeilA(Aktor_GetRecord(frei))->Funktion = static_cast<int16_t>(F(18, 0));
  u->Ueberwaermeabfuhr_Relais1_Nr = static_cast<int8_t>(frei);
  Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(0, nullptr, 1, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(frei))->Funktion, 0);
  auto instanzen = [&](int8_t klasse) {
    std::vector<int> v;
    for (int8_t o = 1; o <= 14; ++o) {
      BlockKontext k{};
      if (Tcc_GetBlockObjektInfoByNummer(anzeige, SOLAR_GRUPPE, o, &k) != 0 && k.klasse == klasse) v.push_back(k.instanz);
    }
    return v;
  };
  const size_t vorherAnzahl = instanzen(SOLAR_KLASSE_UEBERWAERMEABFUHR).size();
  Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(0, nullptr, 0, 1);
  const std::vector<int> danach = instanzen(SOLAR_KLASSE_UEBERWAERMEABFUHR);
  ASSERT_EQ(danach.size(), vorherAnzahl + 1);
  EXPECT_EQ(danach.back(), 1);
}

// In every layout the controller can build, the pumps and valves of one kind
// are numbered 1, 2, ... by their collector or store, each in its own role.
TEST_F(SolarKonfiguration, EveryLayoutNumbersEachKindOfActuatorByItsCollectorOrStore) {
  const SolarAustausch* x = Solar_GetAustausch(env);
  ASSERT_NE(x, nullptr);
  struct Art {
    uint8_t id;
    int ersteRolle, anzahl;
    bool speicher;
  } arten[] = {{2, 0, 3, false}, {3, 3, 3, false}, {6, 7, 5, true}, {7, 12, 5, true}};
  int gebaut = 0;
  for (int32_t id = 10101; id <= 30599; ++id) {
    const int32_t kollektoren = id / 10000, speicher = id / 100 % 100;
    if (speicher < 1 || speicher > 5 || id % 100 == 0 || !Solar_IstSystemIdGueltig(id)) continue;
    SCOPED_TRACE(id);
    Konfiguriere(id);
    ++gebaut;
    for (const Art& art : arten) {
      int n = 0;
      while (n < art.anzahl && x->aktorFunktion[art.ersteRolle + n] != 0) {
        EXPECT_EQ(x->aktorFunktion[art.ersteRolle + n], F(art.id, static_cast<uint8_t>(n + 1))) << int{art.id};
        ++n;
      }
      for (int r = n; r < art.anzahl; ++r) EXPECT_EQ(x->aktorFunktion[art.ersteRolle + r], 0) << int{art.id} << " " << r;
      if (n != 0 && art.speicher) EXPECT_EQ(n, speicher) << int{art.id};
      if (!art.speicher) EXPECT_LE(n, kollektoren) << int{art.id};
    }
  }
  EXPECT_GE(gebaut, 20);
}

}  // namespace

// The on-change callbacks of the heating settings, called as the value rules
// call them: a heat request's relay and output number, the abort option of
// thermal disinfection and a heating circuit's operating mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_Rueckrufe.h"
#include "regelung/Regelung_Kanaele.h"
#include "values/ValuesTestState.h"

namespace {

using Rueckruf = void (*)(ValueId, const ValueRecord*, int32_t, int32_t);

struct HeizungRueckrufe : ValuesStateFixture {
  // The stored settings of a relay or output and their factory image.
  template <typename Teil>
  static const uint8_t* Werk(const Teil* t) {
    return Persistents_DefaultsA + (reinterpret_cast<const uint8_t*>(t) - Persistents_BlockA);
  }
  template <typename Teil>
  static void Verstellen(Teil* t) {
    auto* b = reinterpret_cast<uint8_t*>(t);
    for (size_t i = 0; i < sizeof(Teil); ++i) b[i] = static_cast<uint8_t>(~Werk(t)[i]);
  }
  template <typename Teil>
  static bool AufWerk(const Teil* t) {
    return std::memcmp(t, Werk(t), sizeof(Teil)) == 0;
  }
  static RelaisTeilA* Relais(int n) { return Relais_TeilA(Relais_GetRecord(n)); }
  static AusgangTeilA* Ausgang(int n) { return Ausgang_TeilA(Ausgang_GetRecord(n)); }

  static void Setze(const char* name, int32_t wert) {
    const ValueId id = Values_FindIdByName(name);
    ASSERT_NE(id, 0) << name;
    Values_SetRawById(id, wert);
  }
  static int32_t Lies(const char* name) { return Values_GetById(Values_FindIdByName(name)); }
};

// A new relay and the one given up both go back to their factory settings;
// nothing when the number stays, and 0 names no relay.
TEST_F(HeizungRueckrufe, ARequestsRelayChangeResetsTheNewAndTheOldRelay) {
  const Rueckruf rueckrufe[] = {Heizung_RelaisAnforderung1_Relais1_Nr_OnChange,
                                Heizung_RelaisAnforderung2_Relais1_Nr_OnChange};
  const struct {
    int alt, neu;
    std::vector<int> zurueck;
  } faelle[] = {
      {3, 5, {3, 5}}, {5, 3, {3, 5}}, {5, 5, {}}, {0, 1, {1}}, {45, 0, {45}}, {0, 0, {}}, {2, 46, {2}},
  };
  for (const Rueckruf rueckruf : rueckrufe) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(testing::Message() << f.alt << " -> " << f.neu);
      for (int r = 1; r <= 45; ++r) Verstellen(Relais(r));
      StoreRequestLog::Entries().clear();
      rueckruf(0, nullptr, f.alt, f.neu);
      // What was reset is written to the store at once.
      EXPECT_EQ(StoreRequestLog::Writes().empty(), f.zurueck.empty());
      for (int r = 1; r <= 45; ++r) {
        const bool soll = std::find(f.zurueck.begin(), f.zurueck.end(), r) != f.zurueck.end();
        EXPECT_EQ(AufWerk(Relais(r)), soll) << "relay " << r;
      }
    }
  }
}

// A new output is set up for the request: 0-10 V, solar profile, speed
// control from 1 to 100 %, automatic, not inverted, no adapter, no
// anti-blocking; the output given up goes back to its factory settings.
TEST_F(HeizungRueckrufe, ARequestsOutputChangePresetsTheNewOutputAndResetsTheOld) {
  const Rueckruf rueckrufe[] = {Heizung_RelaisAnforderung1_Ausgang1_Nr_OnChange,
                                Heizung_RelaisAnforderung2_Ausgang1_Nr_OnChange};
  const struct {
    int alt, neu;
  } faelle[] = {{1, 4}, {4, 1}, {2, 2}, {0, 3}, {3, 0}, {0, 0}};
  for (const Rueckruf rueckruf : rueckrufe) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(testing::Message() << f.alt << " -> " << f.neu);
      for (int a = 1; a <= 4; ++a) Verstellen(Ausgang(a));
      StoreRequestLog::Entries().clear();
      rueckruf(0, nullptr, f.alt, f.neu);
      EXPECT_EQ(StoreRequestLog::Writes().empty(), f.alt == f.neu);
      // The presets too are written at once: no change is left only sealed.
      EXPECT_TRUE(StoreRequestLog::Entries().empty() || StoreRequestLog::Entries().back().write);
      for (int a = 1; a <= 4; ++a) {
        SCOPED_TRACE(a);
        const AusgangTeilA* t = Ausgang(a);
        if (f.alt == f.neu || (a != f.alt && a != f.neu)) {
          EXPECT_FALSE(AufWerk(t));
          EXPECT_NE(t->MinDrehzahl, 1);
        } else if (a == f.alt) {
          EXPECT_TRUE(AufWerk(t));
        } else {
          AusgangTeilA soll;
          std::memcpy(&soll, Werk(t), sizeof soll);
          soll.Optionen = static_cast<uint8_t>((soll.Optionen | Ausgang_Signal_Bit | Ausgang_ODrehzahl_Bit) &
                                               ~(Ausgang_Profil_Bit | Ausgang_OAdapter_Bit | Ausgang_OInvertiert_Bit |
                                                 Ausgang_OBlockierschutz_Bit));
          soll.MinDrehzahl = 1;
          soll.MaxDrehzahl = 100;
          soll.Handbetrieb = 2;
          EXPECT_EQ(std::memcmp(t, &soll, sizeof soll), 0);
          EXPECT_EQ(t->Optionen, soll.Optionen);
        }
      }
    }
  }
}

// Switching the abort option on brings the slot's own abort time above its
// planned duration (by the rule's gap of 5); switching it off, or a write of
// an unchanged option, leaves the abort time as it is.
TEST_F(HeizungRueckrufe, TheAbortOptionSwitchedOnBringsTheAbortTimeAboveTheDuration) {
  const Rueckruf rueckrufe[] = {Heizung_Wf1_ThDesinfektion_OAbbruch_OnChange,
                                Heizung_Wf2_ThDesinfektion_OAbbruch_OnChange,
                                Heizung_Wf16_ThDesinfektion_OAbbruch_OnChange};
  const int slots[] = {1, 2, 16};
  const struct {
    int alt, neu, abbruch;
  } faelle[] = {{0, 1, 105}, {1, 1, 20}, {1, 0, 20}, {0, 0, 20}};
  for (int i = 0; i < 3; ++i) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(testing::Message() << "slot " << slots[i] << ": " << f.alt << " -> " << f.neu);
      for (int n = 1; n <= 16; ++n) {
        const std::string wf = "Heizung_Wf" + std::to_string(n) + "_ThDesinfektion_";
        Setze((wf + "OAbbruch").c_str(), 1);
        Setze((wf + "dtDauer").c_str(), 100);
        Setze((wf + "dtAbbruch").c_str(), 20);
      }
      rueckrufe[i](0, nullptr, f.alt, f.neu);
      for (int n = 1; n <= 16; ++n) {
        const std::string wf = "Heizung_Wf" + std::to_string(n) + "_ThDesinfektion_";
        EXPECT_EQ(Lies((wf + "dtAbbruch").c_str()), n == slots[i] ? f.abbruch : 20) << n;
      }
    }
  }
}

// Holiday mode chosen while no holiday days are set opens the entry of the
// days, on each such write; with days set, or another mode, nothing.
TEST_F(HeizungRueckrufe, HolidayModeWithoutDaysAsksTheDisplayForThem) {
  const Rueckruf rueckrufe[] = {Heizung_Heizkreis1_Betriebsart_OnChange, Heizung_Heizkreis4_Betriebsart_OnChange,
                                Heizung_Heizkreis7_Betriebsart_OnChange};
  const struct {
    int alt, neu, tage;
    bool fragt;
  } faelle[] = {{0, 4, 0, true}, {4, 4, 0, true}, {0, 4, 1, false}, {0, 3, 0, false}, {4, 5, 0, false}};
  for (const Rueckruf rueckruf : rueckrufe) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(testing::Message() << f.alt << " -> " << f.neu << ", " << f.tage << " days");
      Heizung_SetUrlaubEingabeOffen(0);
      Setze("Urlaubsfunktion_Tage", f.tage);
      rueckruf(0, nullptr, f.alt, f.neu);
      EXPECT_EQ(Heizung_IsUrlaubEingabeOffen(), f.fragt ? 1 : 0);
    }
  }
  Heizung_SetUrlaubEingabeOffen(0);
}

}  // namespace

#include "regelung/Regelung_Filter.h"

#include <gtest/gtest.h>

#include "framework/TccTestUmgebung.h"

namespace {

class RegelungFilter : public tcctest::Fixture {
 protected:
  // A small plant: controller relays 1-4, a module relay 15, virtual relays
  // 40-42; relay 3 used by a function, relay 4 used but shared; output 1 free,
  // output 2 used. Inputs: 1 temperature, 2 switch (used), 22 temperature of
  // module 1, 65 room unit.
  void SetUp() override {
    tcctest::Fixture::SetUp();
    for (int8_t r : {1, 2, 3, 4}) Tcc_DefiniereRelais(env, r, 1);
    Tcc_DefiniereRelais(env, 15, 2);
    for (int8_t r : {40, 41, 42}) Tcc_DefiniereRelais(env, r, 7);
    Tcc_DefiniereRelaisFunktion(env, 3, 9, 0);
    Tcc_DefiniereRelaisFunktion(env, 4, 9, 1);
    Tcc_SetRelaisGeteilt(env, 4, 1);
    Tcc_SetRelaisGeteilt(env, 40, 1);
    Tcc_DefiniereAusgang(env, 1, 1, 0);
    Tcc_DefiniereAusgang(env, 2, 1, 0);
    Tcc_DefiniereAusgangsFunktion(env, 2, 9, 0);
    Tcc_DefiniereEingang(env, 1, 1, 0x01);
    Tcc_DefiniereEingang(env, 2, 1, 0x21);
    Tcc_DefiniereEingangsFunktion(env, 2, 0x20, 5, 0);
    Tcc_DefiniereEingang(env, 22, 2, 0x63);
    Tcc_DefiniereEingang(env, 65, 7, 0x42);
  }
};

TEST_F(RegelungFilter, RelaysByModeTypeUseAndSharing) {
  Tcc_DefiniereRelais(env, 45, 7);  // the last virtual relay
  struct Case {
    int32_t relais;
    uint32_t typ;
    int32_t aktuell;
    int32_t modus;
    int erwartet;
  };
  const Case cases[] = {
      // Mode 1 offers the heat-request relays 40 and 41 only.
      {12, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {40, 0, 0, 1, 1}, {41, 0, 0, 1, 1}, {42, 0, 0, 1, 0},
      // Virtual relays: never in mode 0, only 40 and 41 in mode 2, all in mode 3.
      {40, 0, 0, 0, 0}, {42, 0, 0, 2, 0}, {41, 0, 0, 2, 1}, {42, 0, 0, 3, 1},
      // Mode 2 rules only the virtual relays: a free controller relay qualifies.
      {1, 0, 0, 2, 1},
      // Relay 3 is in use and not shared.
      {3, 0, 0, 0, 0}, {3, 0, 0, 2, 0}, {3, 0, 0, 3, 1}, {3, 0, 3, 0, 1},
      // Relay 4 is in use but shared; relay 1 is free.
      {4, 0, 0, 0, 1}, {1, 0, 0, 0, 1},
      // The type must match when one is given; undefined relays never qualify.
      {15, 2, 0, 0, 1}, {15, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {5, 0, 0, 3, 0}, {0, 0, 0, 3, 0}, {46, 0, 0, 3, 0},
      // A number past the last relay is no relay, even where its low byte names one.
      {257, 0, 0, 3, 0}, {-255, 0, 0, 3, 0},
      // The last relay is a channel like the others.
      {45, 0, 0, 3, 1}, {45, 7, 0, 3, 1}, {45, 0, 0, 2, 0}, {45, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "relay " << c.relais << " type " << c.typ << " current " << c.aktuell
                                    << " mode " << c.modus);
    EXPECT_EQ(Relais_IsSelectable(env, c.relais, c.typ, c.aktuell, c.modus), c.erwartet);
  }
  EXPECT_EQ(Relais_AnySelectable(env, 0, 0, 3), 0);  // type 0 matches no defined relay
  EXPECT_EQ(Relais_AnySelectable(env, 2, 0, 0), 1);
  EXPECT_EQ(Relais_AnySelectable(env, 7, 0, 0), 0);
  EXPECT_EQ(Relais_AnySelectable(env, 7, 0, 1), 1);
  EXPECT_EQ(Relais_AnySelectable(env, 5, 0, 3), 0);

  // The first and the last relay are searched too.
  tcctest::Fixture::SetUp();
  Tcc_DefiniereRelais(env, 1, 1);
  Tcc_DefiniereRelais(env, 45, 7);
  EXPECT_EQ(Relais_AnySelectable(env, 1, 0, 0), 1);
  EXPECT_EQ(Relais_AnySelectable(env, 7, 0, 3), 1);
}

TEST_F(RegelungFilter, SignalOutputsKnowOnlyTheAllMode) {
  EXPECT_EQ(Ausgang_IsSelectable(env, 1, 0, 0, 0), 1);
  EXPECT_EQ(Ausgang_IsSelectable(env, 2, 0, 0, 0), 0);
  EXPECT_EQ(Ausgang_IsSelectable(env, 2, 0, 0, 1), 0);
  EXPECT_EQ(Ausgang_IsSelectable(env, 2, 0, 0, 2), 0);
  EXPECT_EQ(Ausgang_IsSelectable(env, 2, 0, 0, 3), 1);
  EXPECT_EQ(Ausgang_IsSelectable(env, 2, 0, 2, 0), 1);
  EXPECT_EQ(Ausgang_IsSelectable(env, 2, 1, 2, 0), 1);
  EXPECT_EQ(Ausgang_IsSelectable(env, 1, 2, 0, 3), 0);
  EXPECT_EQ(Ausgang_IsSelectable(env, 3, 0, 0, 3), 0);  // not defined
  EXPECT_EQ(Ausgang_IsSelectable(env, 0, 0, 0, 3), 0);
  EXPECT_EQ(Ausgang_IsSelectable(env, 5, 0, 0, 3), 0);
  EXPECT_EQ(Ausgang_IsSelectable(env, 257, 0, 0, 3), 0);  // its low byte would name output 1
  EXPECT_EQ(Ausgang_IsSelectable(env, -255, 0, 0, 3), 0);
  // Output 3 used but shared, output 4 free: both may be offered.
  Tcc_DefiniereAusgang(env, 3, 1, 0);
  Tcc_DefiniereAusgangsFunktion(env, 3, 9, 2);
  Tcc_SetAusgangGeteilt(env, 3, 1);
  Tcc_DefiniereAusgang(env, 4, 1, 0);
  EXPECT_EQ(Ausgang_IsSelectable(env, 3, 0, 0, 0), 1);
  EXPECT_EQ(Ausgang_IsSelectable(env, 4, 0, 0, 0), 1);
  EXPECT_EQ(Ausgang_IsSelectable(env, 4, 1, 0, 0), 1);
}

TEST_F(RegelungFilter, InputCapabilitiesAndKinds) {
  for (int32_t maske : {0, 0x01, 0x20, 0x42, 0xFFFF}) {
    EXPECT_EQ(Sensor_HasFaehigkeit(env, 3, maske), 0) << maske;  // undefined input
    EXPECT_EQ(Sensor_HasFaehigkeit(env, 0, maske), 0) << maske;
    EXPECT_EQ(Sensor_HasFaehigkeit(env, 66, maske), 0) << maske;
  }
  EXPECT_EQ(Sensor_HasFaehigkeit(env, 1, 0), 1);
  EXPECT_EQ(Sensor_HasFaehigkeit(env, 1, 0x20), 0);
  EXPECT_EQ(Sensor_HasFaehigkeit(env, 2, 0x24), 1);
  EXPECT_EQ(Sensor_ExistsOfKind(env, 1), 1);
  EXPECT_EQ(Sensor_ExistsOfKind(env, 2), 1);
  EXPECT_EQ(Sensor_ExistsOfKind(env, 3), 0);
  EXPECT_EQ(Sensor_ExistsOfKind(env, 7), 1);
  EXPECT_EQ(Sensor_ExistsOfKind(env, 0), 0);
  EXPECT_EQ(Sensor_ExistsOfKindWithFaehigkeit(env, 1, 0x20), 1);  // used inputs count too
  EXPECT_EQ(Sensor_ExistsOfKindWithFaehigkeit(env, 2, 0x04), 0);
  EXPECT_EQ(Sensor_ExistsOfKindWithFaehigkeit(env, 7, 0x40), 1);
  EXPECT_EQ(Sensor_ExistsOfKindWithFaehigkeit(env, 7, 0x01), 0);

  // The first and the last input are searched too.
  tcctest::Fixture::SetUp();
  Tcc_DefiniereEingang(env, 1, 3, 0x08);
  Tcc_DefiniereEingang(env, 65, 5, 0x10);
  EXPECT_EQ(Sensor_ExistsOfKind(env, 3), 1);
  EXPECT_EQ(Sensor_ExistsOfKind(env, 5), 1);
  EXPECT_EQ(Sensor_ExistsOfKindWithFaehigkeit(env, 3, 0x08), 1);
  EXPECT_EQ(Sensor_ExistsOfKindWithFaehigkeit(env, 5, 0x10), 1);
  EXPECT_EQ(Sensor_ExistsOfKindWithFaehigkeit(env, 3, 0x10), 0);
}

TEST_F(RegelungFilter, FindingAFreeInputDefinesItsFunction) {
  // The preferred input wins when it qualifies, else the first free one.
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x01, 2, 22), 22);
  uint16_t funktion = 0;
  uint16_t maske = 0;
  ASSERT_EQ(Tcc_GetEingangsFunktion(env, 22, &funktion, &maske, 0), 1);
  EXPECT_EQ(funktion, Tcc_ErzeugeEingangsFunktion(1, 0));
  EXPECT_EQ(maske, 0x01);
  // 22 is used now; input 2 is used; input 1 is the first free one of kind 1.
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x01, 0, 22), 1);
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x01, 0, 0), 0);
  // The last input is never picked, not even as the preferred one of the search.
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x40, 7, 0), 0);
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 65, nullptr, nullptr, 0), 0);
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x40, 7, 65), 65);

  // The preferred input and the search both keep to the kind asked for, and
  // the function is defined with the mask asked for.
  tcctest::Fixture::SetUp();
  Tcc_DefiniereEingang(env, 1, 1, 0x21);
  Tcc_DefiniereEingang(env, 30, 3, 0x21);
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x20, 3, 1), 30);
  ASSERT_EQ(Tcc_GetEingangsFunktion(env, 30, &funktion, &maske, 0), 1);
  EXPECT_EQ(funktion, Tcc_ErzeugeEingangsFunktion(1, 0));
  EXPECT_EQ(maske, 0x20);
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x20, 3, 0), 0);  // 30 is used, 1 is of another kind
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x20, 1, 0), 1);
  // Input 64, the one before the last, is the last the search itself picks.
  Tcc_DefiniereEingang(env, 64, 5, 0x08);
  EXPECT_EQ(Sensor_FindFreiesEingang(env, 0x08, 5, 0), 64);
}

TEST_F(RegelungFilter, FreeRelaysWithAndWithoutTheVirtualOnes) {
  // Free: 1, 2, 15, the shared 4 and the virtual 40, 41, 42 (3 is in use).
  EXPECT_EQ(Aktor_CountFreeRelais(env, 1), 7);
  EXPECT_EQ(Aktor_CountFreeRelais(env, 0), 4);
  Tcc_DefiniereRelaisFunktion(env, 1, 9, 2);
  Tcc_DefiniereRelaisFunktion(env, 2, 9, 3);
  Tcc_DefiniereRelaisFunktion(env, 15, 9, 4);
  Tcc_SetRelaisGeteilt(env, 4, 0);
  EXPECT_EQ(Aktor_CountFreeRelais(env, 0), 0);
  EXPECT_EQ(Aktor_CountFreeRelais(env, 1), 3);
  // More free virtual relays than relays in all never gives a negative count.
  Tcc_DefiniereRelaisFunktion(env, 40, 9, 5);
  EXPECT_EQ(Aktor_CountFreeRelais(env, 0), 0);
  // A virtual relay in use is not taken off the free ones: relay 4, shared again, is left.
  Tcc_DefiniereRelaisFunktion(env, 42, 9, 6);
  Tcc_SetRelaisGeteilt(env, 4, 1);
  EXPECT_EQ(Aktor_CountFreeRelais(env, 0), 1);
  EXPECT_EQ(Aktor_CountFreeRelais(env, 1), 3);
}

}  // namespace

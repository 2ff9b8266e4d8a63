// The solar core at its edges: stores without a temperature, the store
// checks for a store the record does not hold as defined, the layout cases' relays.
#include <gtest/gtest.h>

#include <string>

#include "Values_Access.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"

namespace {

using solartest::SolarFixture;

struct SolarKern : SolarFixture {
  void Zyklus(int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  }
  void Kontrolle() { Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_FUNKTIONSKONTROLLE, 0); }
  static SolarSpeicher* Sp() { return Solar_GetSpeicherRecord(); }
  static int32_t Kontrollwert(const std::string& name) {
    return Values_GetById(Values_FindIdByName(("Solar_Funktionskontrolle_" + name).c_str()));
  }
  static void SetzeKontrollwert(const std::string& name, int32_t v) {
    Values_SetRawById(Values_FindIdByName(("Solar_Funktionskontrolle_" + name).c_str()), v);
  }
};

// A store whose input gives it no temperature is undefined and blocked, but
// its sensor is not faulty: nothing was read from it. The first and the last
// store of the five-store layout.
TEST_F(SolarKern, AStoreWithoutATemperatureHasNoSensorFault) {
  for (int speicher : {1, 5}) {
    SCOPED_TRACE(speicher);
    Konfiguriere(10502);
    for (int n = 1; n <= 8; ++n) Temperatur(n, 300);
    Solar_Sp_TeilRam(Solar_GetSpeicher(speicher))->Sensor1_Funktion = 0;
    Zyklus();
    const uint8_t bit = static_cast<uint8_t>(1u << (speicher - 1));
    EXPECT_EQ(Sp()->definiert, 0x1F & ~bit);
    EXPECT_EQ(Sp()->gesperrt & bit, bit);
    EXPECT_EQ(Sp()->sensorFehler, 0);
    EXPECT_EQ(Sp()->sensorFehlerMaske[speicher - 1], 0);
    EXPECT_EQ(Sp()->sensorFunktion[speicher - 1], 0);
  }
}

// The store-maximum check looks only at the stores the record holds as
// defined: a mark left over from a store without a temperature raises nothing.
TEST_F(SolarKern, AnUndefinedStoreAtItsMaximumRaisesNoMessage) {
  Konfiguriere(10502);
  SetzeKontrollwert("SpeicherMaximal_Basis_Aktiviert", 1);
  SetzeKontrollwert("SpeicherMaximal_SpeicherMaske", 0x1F);
  struct Fall {
    uint8_t definiert, tmax5;
    int vorhanden;
  } faelle[] = {
      {0x0F, 0x10, 0},  // store 5 not defined
      {0x1E, 0x01, 0},  // store 1 not defined
      {0x1F, 0x10, 1},  // store 5 defined
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(static_cast<int>(f.tmax5));
    Sp()->definiert = f.definiert;
    Sp()->nichtAktiviert = 0;
    Sp()->sensorFehler = 0;
    Sp()->ueberTmax5 = f.tmax5;
    Kontrolle();
    EXPECT_EQ(Kontrollwert("SpeicherMaximal_Basis_MeldungVorhanden"), f.vorhanden);
  }
}

// Every layout's relays are numbered within their kind: the primary pump is
// the only one, the collector relays name collectors of the case and the
// store relays stores of the layout, each at most once.
TEST(SolarKernLayout, EachCasesRelaysNameTheirCollectorOrStoreOnce) {
  int faelle = 0;
  for (int fall = 0; fall < 3 * 6 * 7; ++fall) {
    const SolarFall* f = Solar_FindFall(fall / 42, fall / 7 % 6, fall % 7);
    if (f == nullptr) continue;
    ++faelle;
    SCOPED_TRACE(f->a * 10000 + f->b * 100 + f->c);
    uint32_t gesehen[16] = {};
    for (int r = 0; r < f->relaisAnzahl; ++r) {
      const uint8_t id = f->relaisId[r], index = f->relaisIndex[r];
      SCOPED_TRACE(r);
      ASSERT_LT(id, 16);
      EXPECT_EQ(gesehen[id] & (1u << index), 0u);
      gesehen[id] |= 1u << (index & 31);
      switch (id) {
        case SOLAR_AKTOR_PRIMAERPUMPE:
          EXPECT_EQ(index, 0);
          break;
        case SOLAR_AKTOR_KOLLEKTORPUMPE:
        case SOLAR_AKTOR_KOLLEKTORVENTIL:
          EXPECT_GE(index, 1);
          EXPECT_LE(index, f->a);
          break;
        case SOLAR_AKTOR_SPEICHERPUMPE:
        case SOLAR_AKTOR_SPEICHERVENTIL:
        case SOLAR_AKTOR_DREIWEGEVENTIL:
          EXPECT_GE(index, 1);
          EXPECT_LE(index, f->b);
          break;
        default:
          ADD_FAILURE() << "relay kind " << int{id};
      }
    }
  }
  EXPECT_EQ(faelle, 31);
}

}  // namespace

#include "TccEingaenge.h"

#include <gtest/gtest.h>

#include "TccTestUmgebung.h"

namespace {

using tcctest::Rec;

class Eingaenge : public tcctest::Fixture {};
using EingaengeDeathTest = Eingaenge;

const char* const FATAL = "FATAL ERROR - GURU MEDITATION";

TEST_F(Eingaenge, ReadingPassesOnlyDeliverableKindsToTheCallback) {
  Tcc_DefiniereEingang(env, 65, 7, 66);
  Tcc_DefiniereEingang(env, 3, 1, 1 | 2);
  EXPECT_EQ(Tcc_GetEingangsAnzahl(env), 2);
  EXPECT_EQ(Tcc_GetEingangsArt(env, 65), 7);
  EXPECT_EQ(Tcc_GetEingangsArt(env, 66), 0);
  EXPECT_EQ(Tcc_GetEingangsArt(env, 0), 0);
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 0), 0);
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 7, 0, 0), 1);  // the last input counts too

  uint8_t status = 0;
  EXPECT_EQ(Tcc_LeseEingang(env, 65, 1, &status), 9999);
  EXPECT_EQ(status, TCC_STATUS_KEIN_WERT);
  EXPECT_TRUE(Rec().liste.empty());

  Rec().eingangsWert = 215;
  EXPECT_EQ(Tcc_LeseEingang(env, 65, 2, &status), 215);
  EXPECT_EQ(status, TCC_STATUS_GUELTIG);
  EXPECT_EQ(Tcc_LeseEingang(env, 3, 1, nullptr), 215);
  EXPECT_EQ(Tcc_LeseEingang(env, 0, 1, &status), 9999);
  EXPECT_EQ(Tcc_LeseEingang(env, 4, 1, &status), 9999);  // not defined
  EXPECT_EQ(Rec().liste, (std::vector<std::string>{"lese(65,2)", "lese(3,1)"}));
}

TEST_F(Eingaenge, FunctionsAreFoundByInputAndMaskAndMakeTheInputUsed) {
  Tcc_DefiniereEingang(env, 3, 1, 1 | 2);
  Tcc_DefiniereEingang(env, 4, 1, 1);
  const uint16_t fid = Tcc_DefiniereEingangsFunktion(env, 3, 2, 17, 2);
  EXPECT_EQ(fid, (2 << 8) | 17);
  EXPECT_EQ(Tcc_GetIdByEingangsFunktion(fid), 17);
  EXPECT_EQ(Tcc_GetIndexByEingangsFunktion(fid), 2);

  uint16_t gefunden = 0;
  BlockKontext besitzer;
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &gefunden, &besitzer, 0), 1);
  EXPECT_EQ(gefunden, fid);
  EXPECT_EQ(besitzer.gruppe, 0);  // defined outside any update hook
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 2, &gefunden, &besitzer, 0), 1);
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 1, &gefunden, &besitzer, 0), 0);
  EXPECT_EQ(gefunden, 0);

  uint8_t eingang = 0;
  uint16_t maske = 0;
  EXPECT_EQ(Tcc_GetEingangByFunktion(env, fid, &eingang, &maske), 1);
  EXPECT_EQ(eingang, 3);
  EXPECT_EQ(maske, 2);
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 3, &gefunden, &maske, 0), 1);
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 3, &gefunden, &maske, 1), 0);

  uint8_t status = 0;
  EXPECT_EQ(Tcc_LeseEingangByFunktion(env, 0x0505, &status), 9999);
  EXPECT_EQ(status, TCC_STATUS_KEIN_WERT);
  Tcc_LeseEingangByFunktion(env, fid, &status);
  EXPECT_EQ(Rec().liste.back(), "lese(3,2)");

  EXPECT_TRUE(Tcc_IstEingangVorhanden(env, 3, 0, 0, 0));
  EXPECT_FALSE(Tcc_IstEingangVorhanden(env, 3, 0, 0, 1));
  EXPECT_FALSE(Tcc_IstEingangVorhanden(env, 3, 2, 0, 0));
  EXPECT_FALSE(Tcc_IstEingangVorhanden(env, 4, 0, 2, 0));
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 0, 0, 0), 2);
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 0, 0, 1), 1);
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 1, 1, 0), 2);
}

TEST_F(Eingaenge, AFunctionDefinedOutsideAnUpdateHookHasNoOwner) {
  // A block object in the first table position must not pass for the owner.
  const BlockKlassenBeschreibung klasse = {};
  Tcc_DefiniereBlockGruppe(env, 1, 1, 1);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 1, &klasse);
  Tcc_DefiniereBlockObjekt(env, 1, 1, 1, 1);
  Tcc_DefiniereEingang(env, 3, 1, 1);
  const uint16_t fid = Tcc_DefiniereEingangsFunktion(env, 3, 1, 17, 0);
  uint16_t gefunden = 0;
  BlockKontext besitzer{};
  besitzer.gruppe = 9;
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &gefunden, &besitzer, 0), 1);
  EXPECT_EQ(gefunden, fid);
  EXPECT_EQ(besitzer.gruppe, 0);
  besitzer.gruppe = 9;
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &gefunden, &besitzer, 1), 0);
  EXPECT_EQ(besitzer.gruppe, 0);
}

TEST_F(EingaengeDeathTest, MisdefinitionEndsInTheFatalReport) {
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 66, 1, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 0, 1, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 1, 0, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 1, 8, 1), FATAL);
  Tcc_DefiniereEingang(env, 1, 1, 1);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 1, 1, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingangsFunktion(env, 1, 2, 5, 0), FATAL);  // mask not deliverable
  EXPECT_DEATH(Tcc_DefiniereEingangsFunktion(env, 1, 1, 0, 0), FATAL);  // identifier 0
  for (int i = 0; i < 256; ++i) Tcc_DefiniereEingangsFunktion(env, 1, 1, 5, (uint8_t)i);
  EXPECT_DEATH(Tcc_DefiniereEingangsFunktion(env, 1, 1, 5, 0), FATAL);
}

}  // namespace

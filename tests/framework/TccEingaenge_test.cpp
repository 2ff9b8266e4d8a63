/*
 * Checks the input table: inputs are defined with a number, a kind and a mask of deliverable kinds
 * of value, then functions are attached to them and looked up again. Reads pass through a
 * recording callback, so a test can see which of them got that far. Function ids, owners and use
 * counts all come from the same definitions, so inputs have to be defined before their functions.
 * The death tests cover definitions that must stop the program.
 */
#include "TccEingaenge.h"

#include <gtest/gtest.h>

#include "TccTestUmgebung.h"

namespace {

using tcctest::Rec;

// The alias below reuses this fixture under a name ending in DeathTest, which googletest runs
// ahead of the other suites.
class Eingaenge : public tcctest::Fixture {};
using EingaengeDeathTest = Eingaenge;

// EXPECT_DEATH takes this as a regular expression; it holds no special characters, so it matches
// literally.
const char* const FATAL = "FATAL ERROR - GURU MEDITATION";

TEST_F(Eingaenge, ReadingPassesOnlyDeliverableKindsToTheCallback) {
  // Mask 66 is 64 | 2, so input 65 delivers 2 but not 1.
  Tcc_DefiniereEingang(env, 65, 7, 66);
  Tcc_DefiniereEingang(env, 3, 1, 1 | 2);
  EXPECT_EQ(Tcc_GetEingangsAnzahl(env), 2);
  EXPECT_EQ(Tcc_GetEingangsArt(env, 65), 7);
  // Queries answer 0 for numbers outside the range, while defining input 66 is fatal.
  EXPECT_EQ(Tcc_GetEingangsArt(env, 66), 0);
  EXPECT_EQ(Tcc_GetEingangsArt(env, 0), 0);
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 0), 0);
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 7, 0, 0), 1);  // the last input counts too

  uint8_t status = 0;
  // 1 & 66 is 0, so the read answers 9999 without reaching the callback.
  EXPECT_EQ(Tcc_LeseEingang(env, 65, 1, &status), 9999);
  EXPECT_EQ(status, TCC_STATUS_KEIN_WERT);
  EXPECT_TRUE(Rec().liste.empty());

  Rec().eingangsWert = 215;
  EXPECT_EQ(Tcc_LeseEingang(env, 65, 2, &status), 215);
  EXPECT_EQ(status, TCC_STATUS_GUELTIG);
  // The status pointer may be null.
  EXPECT_EQ(Tcc_LeseEingang(env, 3, 1, nullptr), 215);
  EXPECT_EQ(Tcc_LeseEingang(env, 0, 1, &status), 9999);
  EXPECT_EQ(Tcc_LeseEingang(env, 4, 1, &status), 9999);  // not defined
  // Of the five reads only two were deliverable, and only those left a record.
  EXPECT_EQ(Rec().liste, (std::vector<std::string>{"lese(65,2)", "lese(3,1)"}));
}

TEST_F(Eingaenge, FunctionsAreFoundByInputAndMaskAndMakeTheInputUsed) {
  Tcc_DefiniereEingang(env, 3, 1, 1 | 2);
  Tcc_DefiniereEingang(env, 4, 1, 1);
  const uint16_t fid = Tcc_DefiniereEingangsFunktion(env, 3, 2, 17, 2);
  // The index sits in the high byte and the identifier in the low byte: 2 * 256 + 17 = 529.
  EXPECT_EQ(fid, (2 << 8) | 17);
  EXPECT_EQ(Tcc_GetIdByEingangsFunktion(fid), 17);
  EXPECT_EQ(Tcc_GetIndexByEingangsFunktion(fid), 2);

  uint16_t gefunden = 0;
  BlockKontext besitzer;
  // Filter 0 accepts functions of any mask; the last argument picks the nth match, counted from 0.
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &gefunden, &besitzer, 0), 1);
  EXPECT_EQ(gefunden, fid);
  EXPECT_EQ(besitzer.gruppe, 0);  // defined outside any update hook
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 2, &gefunden, &besitzer, 0), 1);
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 1, &gefunden, &besitzer, 0), 0);
  // A failed lookup overwrites the output with 0 instead of leaving the earlier id in place.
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
  // The read uses the function's own input and mask, hence 3 and 2 in the record.
  Tcc_LeseEingangByFunktion(env, fid, &status);
  EXPECT_EQ(Rec().liste.back(), "lese(3,2)");

  // Zeros for kind and mask match anything; a last argument of 1 accepts only inputs without a
  // function, which rules out input 3.
  EXPECT_TRUE(Tcc_IstEingangVorhanden(env, 3, 0, 0, 0));
  EXPECT_FALSE(Tcc_IstEingangVorhanden(env, 3, 0, 0, 1));
  EXPECT_FALSE(Tcc_IstEingangVorhanden(env, 3, 2, 0, 0));
  EXPECT_FALSE(Tcc_IstEingangVorhanden(env, 4, 0, 2, 0));
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 0, 0, 0), 2);
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 0, 0, 1), 1);
  // Both inputs are of kind 1 and have bit 1 in their masks, 3 and 1.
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
  // The preset 9 shows that the lookup really writes 0 and doesn't merely leave the field alone.
  besitzer.gruppe = 9;
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &gefunden, &besitzer, 0), 1);
  EXPECT_EQ(gefunden, fid);
  EXPECT_EQ(besitzer.gruppe, 0);
  besitzer.gruppe = 9;
  // Index 1 lies past the only function, and the owner is cleared on this path too.
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &gefunden, &besitzer, 1), 0);
  EXPECT_EQ(besitzer.gruppe, 0);
}

// Several functions on one input between those of other inputs: each index
// finds its own in the order of definition, with its mask and its owner; the
// mask filter counts only the functions it lets through; past the last, none.
TEST_F(Eingaenge, EveryFunctionOfAnInputIsFoundByItsIndex) {
  const BlockKlassenBeschreibung klasse = {};
  Tcc_DefiniereBlockGruppe(env, 1, 1, 3);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 3, &klasse);
  for (int8_t o = 1; o <= 3; ++o) Tcc_DefiniereBlockObjekt(env, 1, 1, o, o);
  Tcc_DefiniereEingang(env, 3, 1, 1 | 2);
  Tcc_DefiniereEingang(env, 4, 1, 1);
  struct Definition {
    int8_t eingang;
    uint16_t maske;
    uint8_t id;
    uint8_t objekt;  // defined while this object is updated, 0 outside
  };
  // Input 3 gets 21, 23, 24, 25 and input 4 gets 20, 22, interleaved so that table position and
  // per-input index differ.
  const Definition definitionen[] = {{4, 1, 20, 0}, {3, 1, 21, 1}, {4, 1, 22, 3},
                                     {3, 2, 23, 2}, {3, 1, 24, 0}, {3, 2, 25, 3}};
  for (const Definition& d : definitionen) {
    // A function's owner is taken from the object running at the moment of definition, so this
    // must be set before the call.
    env->bloecke.laufendesObjekt = d.objekt;
    Tcc_DefiniereEingangsFunktion(env, d.eingang, d.maske, d.id, 0);
  }
  env->bloecke.laufendesObjekt = 0;

  // One lookup and its expected answer. For {3, 2, 1, 25, 2, 3}, filter 2 lets 23 and 25 through,
  // so n = 1 finds 25, owned by object 3. An undefined input or a negative n finds nothing.
  struct Fall {
    uint8_t eingang;
    uint16_t filter;
    int32_t n;
    uint8_t id;      // 0: none
    uint16_t maske;
    uint8_t objekt;
  } faelle[] = {
      {3, 0, 0, 21, 1, 1}, {3, 0, 1, 23, 2, 2}, {3, 0, 2, 24, 1, 0}, {3, 0, 3, 25, 2, 3}, {3, 0, 4, 0, 0, 0},
      {3, 2, 0, 23, 2, 2}, {3, 2, 1, 25, 2, 3}, {3, 2, 2, 0, 0, 0},  {3, 1, 1, 24, 1, 0}, {4, 0, 1, 22, 1, 3},
      {4, 0, 2, 0, 0, 0},  {5, 0, 0, 0, 0, 0},  {3, 0, -1, 0, 0, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(::testing::Message() << "input " << int(f.eingang) << " filter " << f.filter << " n " << f.n);
    const uint16_t erwartet = f.id != 0 ? Tcc_ErzeugeEingangsFunktion(f.id, 0) : 0;
    uint16_t funktion = 0x0909;
    BlockKontext besitzer{};
    besitzer.gruppe = besitzer.objekt = 9;
    EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, f.eingang, f.filter, &funktion, &besitzer, f.n), f.id != 0 ? 1 : 0);
    EXPECT_EQ(funktion, erwartet);
    EXPECT_EQ(besitzer.gruppe, f.objekt != 0 ? 1 : 0);
    EXPECT_EQ(besitzer.objekt, f.objekt);
    // The second lookup takes no mask filter, so its index agrees with the table only in rows with
    // filter 0.
    if (f.filter != 0) continue;
    uint16_t maske = 0x0909;
    // Preset again, because the first lookup has already written the expected value here.
    funktion = 0x0909;
    EXPECT_EQ(Tcc_GetEingangsFunktion(env, f.eingang, &funktion, &maske, f.n), f.id != 0 ? 1 : 0);
    EXPECT_EQ(funktion, erwartet);
    EXPECT_EQ(maske, f.maske);
  }
}

// A full function table is searched to its last entry and no further.
TEST_F(Eingaenge, AFullFunctionTableIsSearchedToItsLastEntry) {
  Tcc_DefiniereEingang(env, 1, 1, 1);
  Tcc_DefiniereEingang(env, 2, 1, 1);
  // Indexes 0 to 255 keep the functions apart, though all belong to input 1.
  for (int i = 0; i < TCC_MAX_EINGANGSFUNKTIONEN; ++i) Tcc_DefiniereEingangsFunktion(env, 1, 1, 5, (uint8_t)i);
  uint16_t funktion = 0x0909;
  uint16_t maske = 0x0909;
  uint8_t eingang = 9;
  // Input 2 has no function, which is only certain once the whole full table has been searched.
  EXPECT_TRUE(Tcc_IstEingangVorhanden(env, 2, 0, 0, 1));
  EXPECT_FALSE(Tcc_IstEingangVorhanden(env, 1, 0, 0, 1));
  EXPECT_EQ(Tcc_ZaehleEingaenge(env, 0, 0, 1), 1);
  EXPECT_EQ(Tcc_GetEingangByFunktion(env, Tcc_ErzeugeEingangsFunktion(6, 0), &eingang, &maske), 0);
  EXPECT_EQ(Tcc_GetEingangByFunktion(env, Tcc_ErzeugeEingangsFunktion(5, 255), &eingang, &maske), 1);
  EXPECT_EQ(eingang, 1);
  // n = 255 is the last entry; 256 must end the search without a match.
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 1, &funktion, &maske, 255), 1);
  EXPECT_EQ(funktion, Tcc_ErzeugeEingangsFunktion(5, 255));
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 1, &funktion, &maske, 256), 0);
  // The owner pointer may be null.
  EXPECT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 2, 0, &funktion, nullptr, 0), 0);
}

TEST_F(EingaengeDeathTest, MisdefinitionEndsInTheFatalReport) {
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 66, 1, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 0, 1, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 1, 0, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 1, 8, 1), FATAL);
  // EXPECT_DEATH runs its statement in a child process, so the definitions above left nothing here
  // and input 1 is still free.
  Tcc_DefiniereEingang(env, 1, 1, 1);
  EXPECT_DEATH(Tcc_DefiniereEingang(env, 1, 1, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereEingangsFunktion(env, 1, 2, 5, 0), FATAL);  // mask not deliverable
  EXPECT_DEATH(Tcc_DefiniereEingangsFunktion(env, 1, 1, 0, 0), FATAL);  // identifier 0
  // These run in the test process itself, so all 256 must succeed before one more is fatal.
  for (int i = 0; i < 256; ++i) Tcc_DefiniereEingangsFunktion(env, 1, 1, 5, (uint8_t)i);
  EXPECT_DEATH(Tcc_DefiniereEingangsFunktion(env, 1, 1, 5, 0), FATAL);
}

}  // namespace

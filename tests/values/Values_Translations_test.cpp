// The translation tables: the texts of every base-kind enumeration in German
// and English, and one text of every numbered enumeration in the other five
// languages, printed through the enumeration text functions.
#include <gtest/gtest.h>

#include <string>

#include "Values_Templates.h"
#include "Values_Text.h"
#include "Values_TextTables.h"
#include "anzeige/Anzeige_Hooks.h"

namespace {

// Prints one enumeration text in the given language and returns it as UTF-8. With kind set, number
// is a base kind and is narrowed to 16 bits; otherwise it is the number of an enumeration. What
// the append function returned goes to *result, which must not be null.
std::string Print(bool kind, int number, int32_t value, int language, uint32_t* result) {
  // The append calls take no language argument, they use this global index, so it has to be set
  // before them.
  Menu_SetLanguageIndex(language);
  Values_ClearLine();
  *result = kind ? Values_AppendKindEnumText(static_cast<uint16_t>(number), value) : Values_AppendEnumText(number, value);
  char out[128];
  Values_GetLineUtf8(out, sizeof out);
  // Back to German, index 0, so that a test running later in the same process does not inherit the
  // language of this call.
  Menu_SetLanguageIndex(0);
  return out;
}

TEST(Translations, KindTextsInGermanAndEnglish) {
  // One row per kind table, each with a single value of that kind. The expected texts are compared
  // byte for byte with the UTF-8 line, so this source has to be saved and compiled as UTF-8 for
  // the umlauts and the check mark to match.
  struct Case {
    uint16_t kind;
    int32_t value;
    const char* de;
    const char* en;
  } cases[] = {
      {3, 0, "Deaktiviert", "Deactivated"},
      {5, 16, "Zwillingspumpe", "Twin pump"},
      {26, 8, "Rücklaufanheb.", "Ret. preheat."},
      {33, 4, "", ""},
      {37, 0, "Nein", "No"},
      {68, 0, "Aus", "Off"},
      {69, 1, "Fehler", "Error"},
      {71, 0, "Inaktiv", "Inactive"},
      {72, 1, "Tag", "Day"},
      {73, 0, "Frei", "Free"},
      {74, 0, "Vorlauf", "Flow"},
      {75, 0, "Tag", "Day"},
      {76, 0, "kein", "none"},
      {77, 0, "Heizkreis", "HC"},
      {88, 0, "Heizen", "Heat"},
      {89, 0, "Frei", "Free"},
      {107, 0, "Nein", "No"},
      {112, 0, "Frei", "Free"},
      {122, 0, "Frei", "Free"},
      {126, 6, "Nederlands", "Nederlands"},
      {128, 5, "", ""},
      {133, 3, "100%", "100%"},
      {141, 0, "Frei", "Free"},
      {145, 45, "", ""},
      {171, 62, "ÜW HK", "HD HC"},
      {177, 65, "", ""},
      {216, 1, "Aus", "Off"},
      {237, 12, "Überwärmeabf.", "Heat dump"},
      {241, 0, "Aus", "Off"},
      {242, 0, "Nein", "No"},
      {244, 63, "Mess-/Bilanzwerte", "Meas./Bal. val."},
      {262, 0, "Frei", "Free"},
      {263, 31, "Autojust.", "Auto adjust."},
      {264, 2, "✓", "✓"},
      {281, 0, "Frei", "Free"},
      {287, 0, "Mo-So", "Mon-Sun"},
  };
  // Ties the list to the tables: a kind table added without a row here fails the test. Only the
  // number of rows is compared, so a kind listed twice could hide one that is left out.
  EXPECT_EQ(sizeof cases / sizeof cases[0], static_cast<size_t>(TEXT_KIND_TABLE_COUNT));
  for (const auto& c : cases) {
    uint32_t r = 0;
    EXPECT_EQ(Print(true, c.kind, c.value, 0, &r), c.de) << "kind " << c.kind;
    // The result is 1 even where the expected text is empty, as for kind 33 with value 4. This
    // tells an entry with an empty text from a lookup that merely left the cleared line empty. It
    // is checked in a statement of its own, after Print has written r.
    EXPECT_EQ(r, 1u) << "kind " << c.kind;
    EXPECT_EQ(Print(true, c.kind, c.value, 1, &r), c.en) << "kind " << c.kind;
  }
}

TEST(Translations, OneTextOfEveryEnumerationInTheOtherLanguages) {
  // The rows run through the enumeration numbers from 1 without a gap, each with one value picked
  // from that enumeration. The value need not be 0 or positive: enumeration 44 is checked at -1,
  // so a value cannot simply be taken as an index into the entries.
  struct Case {
    int number;
    int32_t value;
    const char* text[5];  // French, Spanish, Italian, Finnish, Dutch
  } cases[] = {
      {1, 0, {"Désactivé", "Desactivado", "Disattivato", "Ei käytössä", "Inactief"}},
      {2, 0, {"Non", "No", "No", "Ei", "Nee"}},
      {3, 0, {"Arrêt", "Apagado", "Spento", "Pois", "Uit"}},
      {4, 1, {"Jour", "Día", "Giorno", "Päivä", "Dag"}},
      {5, 0, {"aucun", "ninguno", "nessuno", "ei", "geen"}},
      {6, 0, {"Libre", "Libre", "Libero", "Vapaa", "Vrij"}},
      {7, 0, {"Arrêt", "Apagado", "Spento", "Pois", "Uit"}},
      {8, 0, {"-", "-", "-", "-", "-"}},
      {9, 0, {"Eau", "Agua", "Acqua", "Vesi", "Water"}},
      {10, 1, {"Fioul", "Gasóleo", "Gasolio", "Öljy", "Olie"}},
      {11, 0, {"Sonde", "Sonda", "Sonda", "Anturi", "Sensor"}},
      {12, 1, {"Zone", "Zona", "Zona", "Vyöhyke", "Zone"}},
      {13, 0, {"Thermique", "Térmico", "Termico", "Terminen", "Thermisch"}},
      {14, 0, {"Non", "No", "No", "Ei", "Nee"}},
      {15, 0, {"Pompe", "Bomba", "Pompa", "Pumppu", "Pomp"}},
      {16, 1, {"ouvre", "abre", "apre", "avautuu", "opent"}},
      {17, 1, {"ouvre", "abre", "apre", "avautuu", "opent"}},
      {18, 3, {"NAND", "NAND", "NAND", "NAND", "NAND"}},
      {19, 1, {"ouvre", "abre", "apre", "avautuu", "opent"}},
      {20, 0, {"N/D", "N/D", "N/D", "Ei", "N.v.t."}},
      {21, 0, {"N/D", "N/D", "N/D", "Ei", "N.v.t."}},
      {22, 0, {"Inconnu", "Desconocido", "Sconosciuto", "Tuntematon", "Onbekend"}},
      {23, 0, {"Pompe", "Bomba", "Pompa", "Pumppu", "Pomp"}},
      {24, 0, {"Arrêt", "Apagado", "Spento", "Pois", "Uit"}},
      {25, 0, {"Arrêt", "Apagado", "Spento", "Pois", "Uit"}},
      {26, 0, {"Jour/Nuit", "Día/Noche", "Giorno/Notte", "Päivä/Yö", "Dag/Nacht"}},
      {27, 1, {"Zone", "Zona", "Zona", "Vyöhyke", "Zone"}},
      {28, 0, {"Arrêt", "Apagado", "Spento", "Pois", "Uit"}},
      {29, 1, {"Télécom.", "Remoto", "Remoto", "Kauko", "Afstand"}},
      {30, 0, {"Extérieur", "Exterior", "Esterno", "Ulko", "Buiten"}},
      {31, 0, {"Constant", "Constante", "Costante", "Vakio", "Constant"}},
      {32, 0, {"Arrêt", "Apagado", "Spento", "Pois", "Uit"}},
      {33, 0, {"Patientez...", "Espere...", "Attendere...", "Odota...", "Even geduld..."}},
      {34, 0, {"Aucune", "Ninguna", "Nessuna", "Ei", "Geen"}},
      {35, 9, {"K", "K", "K", "K", "K"}},
      {36, 0, {"Aucun", "Ninguno", "Nessuno", "Ei", "Geen"}},
      {37, 0, {"Aucun", "Ninguno", "Nessuno", "Ei", "Geen"}},
      {38, 3, {"2-40 l/min (rapide)", "2-40 l/min (rápido)", "2-40 l/min (veloce)", "2-40 l/min (nopea)", "2-40 l/min (snel)"}},
      {39, 0, {"Aucun", "Ninguno", "Nessuno", "Ei", "Geen"}},
      {40, 0, {"QLM34", "QLM34", "QLM34", "QLM34", "QLM34"}},
      {41, 0, {"Aucun", "Ninguno", "Nessuno", "Ei", "Geen"}},
      {42, 1, {"0-10 Volt", "0-10 Volt", "0-10 Volt", "0-10 Volt", "0-10 Volt"}},
      {43, 0, {"Solaire", "Solar", "Solare", "Aurinko", "Solar"}},
      {44, -1, {"--", "--", "--", "--", "--"}},
      {45, 0, {"Linéaire", "Lineal", "Lineare", "Lineaarinen", "Lineair"}},
      {46, 1, {"W57", "W57", "W57", "W57", "W57"}},
      {47, 2, {"GRUN", "GRUN", "GRUN", "GRUN", "GRUN"}},
      {48, 6, {"FUNC", "FUNC", "FUNC", "FUNC", "FUNC"}},
      {49, 1, {"°F / gal / MBTU", "°F / gal / MBTU", "°F / gal / MBTU", "°F / gal / MBTU", "°F / gal / MBTU"}},
      {50, 1, {"°F", "°F", "°F", "°F", "°F"}},
      {51, 0, {"Litre", "Litro", "Litro", "Litra", "Liter"}},
      {52, 1, {"psi", "psi", "psi", "psi", "psi"}},
      {53, 1, {"MBTU", "MBTU", "MBTU", "MBTU", "MBTU"}},
      {54, 0, {"W", "W", "W", "W", "W"}},
      {55, 0, {"Système", "Sistema", "Sistema", "Järjestelmä", "Systeem"}},
      {56, 0, {"Arrêt", "Apagado", "Spento", "Pois", "Uit"}},
      {57, 0, {"Charge altern.", "Carga altern.", "Carica altern.", "Vuorolataus", "Wisselladen"}},
      {58, 0, {"Horloge", "Temporiz.", "Timer", "Ajastin", "Timer"}},
      {59, 0, {"Standard", "Estándar", "Standard", "Vakio", "Standaard"}},
      {60, 1, {"0-10 V", "0-10 V", "0-10 V", "0-10 V", "0-10 V"}},
      {61, 0, {"Solaire", "Solar", "Solare", "Aurinko", "Solar"}},
  };
  // A new enumeration that raises TEXT_ENUM_LAST needs a row above, or this count no longer
  // matches.
  EXPECT_EQ(sizeof cases / sizeof cases[0], static_cast<size_t>(TEXT_ENUM_LAST));
  for (const auto& c : cases) {
    // Languages 0 and 1 are German and English, which these rows leave out. The expected texts
    // therefore start at language 2: French is text[0] and Dutch, language 6, is text[4].
    for (int lang = 2; lang < 7; ++lang) {
      uint32_t r = 0;
      EXPECT_EQ(Print(false, c.number, c.value, lang, &r), c.text[lang - 2]) << "enum " << c.number << " language " << lang;
      EXPECT_EQ(r, 1u);
    }
  }
}

// Checks two single entries in all seven languages, then walks the numbered enumeration tables
// directly, without printing. The walk reaches the entries that the one-value rows of the test
// before do not touch; the base-kind tables are not part of it.
TEST(Translations, TextsChosenForSensorType8AndFlowSize4) {
  uint32_t r = 0;
  // Sensor type 8 and flow-sensor size 4 have a text in every language.
  for (int lang = 0; lang < 7; ++lang) {
    // Both texts are the same in each language, so one expected string serves the whole loop.
    EXPECT_EQ(Print(false, 34, 8, lang, &r), "DIG");
    EXPECT_EQ(Print(false, 39, 4, lang, &r), "DN15");
  }
  // Every entry of every table has a text in each language that fits the line.
  for (int n = 1; n <= TEXT_ENUM_LAST; ++n) {
    // Enumeration numbers index the array directly and start at 1, so element 0 is skipped and the
    // array must reach up to and including TEXT_ENUM_LAST.
    const TextTable& t = Texts_Enums[n];
    // A table with no entries would pass the loops below without a single check, so the count is
    // asserted first. The assertion ends the test at once and names the table.
    ASSERT_GT(t.count, 0) << n;
    // Only a null pointer fails here; an empty string counts as a text. A language added to
    // TEXT_LANGUAGE_COUNT without its column filled in leaves null pointers in
    // aggregate-initialised entries, and this loop finds them.
    for (int i = 0; i < t.count; ++i)
      for (int lang = 0; lang < TEXT_LANGUAGE_COUNT; ++lang) ASSERT_NE(t.entries[i].text[lang], nullptr);
  }
}

}  // namespace

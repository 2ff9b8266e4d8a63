// Every fixed (name, id) pair of the controller, given directly
// or through a rule over numbered instances, checked against the generated value
// directory. A pair that moves here moves for the bus, the menus, the SD-card files
// and every peer that addresses values by id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Values_Directory.h"

namespace {

// One name and the id it must have. The pair is checked in both directions, so a name that finds
// the wrong id and an id that reports the wrong name each fail. Pairs repeated over numbered
// instances fit better in FixedRule, which computes the ids; both tables may cover the same value,
// as with Relais_Regler_R1 at 1968, and must then agree.
struct FixedId {
  // Compared character by character with the directory's name, so spelling and case count. The
  // unit suffix belongs to it: the names ending in _K and _R are values of their own with ids of
  // their own.
  const char* name;
  ValueId id;
};

// Fixed pairs one by one.
const FixedId kFixedIds[] = {
    {"Language", 54},
    {"Systemdatum", 57},
    {"Systemzeit", 58},
    {"EinheitenSelector", 59},
    {"TemperatureHysteresisSelector", 60},
    {"FlowSelector", 61},
    {"PressureSelector", 62},
    {"EnergySelector", 63},
    {"PowerSelector", 64},
    {"InbetriebnahmeAbgeschlossen", 68},
    {"Softwareversion", 72},
    {"Error_AktuelleFehlerMaske", 73},
    {"Error_AktuelleWarnungsMaske", 74},
    {"Schema", 86},
    {"Modul1", 190},
    {"Sensor_Regler_S1", 220},
    {"SensorVolumenstrom_Regler_S13", 577},
    {"SensorVolumenstrom_Regler_S13_Wert_LpH", 582},
    {"SensorVolumenstrom_Regler_S19_Wert_LpH", 647},
    {"SensorVolumenstrom_Regler_S20_Wert_LpH", 660},
    {"SensorEinstrahlung_Regler_S16_Wert", 682},
    {"SensorDruck_Regler_S17", 686},
    {"SensorDruck_Regler_S19_Wert_Bar", 711},
    {"SensorDruck_Regler_S20_Wert_Bar", 722},
    {"SensorGrundfosAnalog_Regler_S17_VolumenstromMinimum", 739},
    {"SensorGrundfosAnalog_Regler_S17_VolumenstromMaximum", 740},
    {"SensorGrundfosAnalog_Regler_S18_VolumenstromMinimum", 745},
    {"SensorGrundfosAnalog_Regler_S18_VolumenstromMaximum", 746},
    {"SensorGrundfosDigital_Regler_S19_Type", 749},
    {"SensorGrundfosDigital_Regler_S20_Type", 754},
    {"SensorTurbovane_Regler_S21", 758},
    {"SensorSchalter_Regler_S1", 760},
    {"SensorLuftfeuchtigkeit_Regler_S19_Wert", 907},
    {"SensorLuftfeuchtigkeit_Regler_S20_Wert", 912},
    {"SensorBetriebsartenschalter_Virtuell_Fv1", 1933},
    {"Relais_Regler_R1", 1968},
    {"Relais_Regler_R1_MinDrehzahl", 1974},
    {"Relais_Regler_R3_MaxDrehzahl", 2003},
    {"Relais_Modul1_R1_MinDrehzahl", 2170},
    {"Relais_Alle_Handbetrieb", 2598},
    {"Ausgang_Regler_A1_Wert", 2603},
    {"Ausgang_Regler_A2_Wert", 2618},
    {"Solar_SystemId", 3416},
    {"Solar_Spreizladung_dTDifferenz", 3425},
    {"Solar_Wf1_Zieltemperatur_Zieltemperatur", 4344},
    {"Solar_Wf1_Zieltemperatur_Anstieg", 4347},
    {"Solar_Wf1_Zieltemperatur_Status_dTZiel", 4352},
    {"Solar_Wf1_Bereitschaft_TKolMax", 4370},
    {"Solar_Wf1_Bereitschaft_dTEin", 4373},
    {"Solar_Wf1_Bereitschaft_dTEin_K", 4374},
    {"Solar_Wf1_Bereitschaft_dTEin_R", 4375},
    {"Solar_Wf1_Bereitschaft_dTAus", 4376},
    {"Solar_Wf1_Bereitschaft_dTAus_K", 4377},
    {"Solar_Wf1_Bereitschaft_dTAus_R", 4378},
    {"Solar_Wf1_Druckueberwachung_Ueberdruck_pEin_Bar", 4502},
    {"Solar_Wf1_Druckueberwachung_Ueberdruck_pEin_Psi", 4503},
    {"Solar_Wf1_Druckueberwachung_Ueberdruck_pAus_Bar", 4505},
    {"Solar_Wf1_Druckueberwachung_Ueberdruck_pAus_Psi", 4506},
    {"Solar_Wf1_Druckueberwachung_Minderdruck_pEin_Bar", 4514},
    {"Solar_Wf1_Druckueberwachung_Minderdruck_pEin_Psi", 4515},
    {"Solar_Wf1_Druckueberwachung_Minderdruck_pAus_Bar", 4517},
    {"Solar_Wf1_Druckueberwachung_Minderdruck_pAus_Psi", 4518},
    {"Solar_Wf5_Druckueberwachung_Ueberdruck_pAus_Bar", 4985},
    {"Solar_Wf16_Druckueberwachung_Ueberdruck_pEin_Bar", 6302},
    {"Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax", 6330},
    {"Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_K", 6340},
    {"Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_R", 6341},
    {"Solar_Urlaubsfunktion_Speicherkuehlung_dTAus_K", 6343},
    {"Solar_Urlaubsfunktion_Speicherkuehlung_dTAus_R", 6344},
    {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert", 6360},
    {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_C", 6374},
    {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_F", 6375},
    {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C", 6377},
    {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_F", 6378},
    {"Solar_Funktionskontrolle_CodeZuSenden", 6510},
    {"Solar_Funktionskontrolle_InfoZuSenden", 6511},
    {"Anlage_Wf1_Boilerladung_TBoilerEin_C", 6633},
    {"Anlage_Wf1_Boilerladung_TBoilerEin_F", 6634},
    {"Anlage_Wf1_Boilerladung_TBoilerAus_C", 6636},
    {"Anlage_Wf1_Boilerladung_TBoilerAus_F", 6637},
    {"Anlage_Wf1_Waermeaustausch_dTEin_K", 6640},
    {"Anlage_Wf1_Waermeaustausch_dTEin_R", 6641},
    {"Anlage_Wf1_Waermeaustausch_dTAus_K", 6643},
    {"Anlage_Wf1_Waermeaustausch_dTAus_R", 6644},
    {"Anlage_Wf1_Waermeaustausch_dTSoll_K", 6646},
    {"Anlage_Wf1_Waermeaustausch_dTSoll_R", 6647},
    {"Anlage_Wf1_Feststoffkessel_dTEin_K", 6664},
    {"Anlage_Wf1_Feststoffkessel_dTEin_R", 6665},
    {"Anlage_Wf1_Feststoffkessel_dTAus_K", 6667},
    {"Anlage_Wf1_Feststoffkessel_dTAus_R", 6668},
    {"Anlage_Wf1_Feststoffkessel_dTSoll_K", 6670},
    {"Anlage_Wf1_Feststoffkessel_dTSoll_R", 6671},
    {"Anlage_Wf1_Feststoffkessel_Mischer_dTAuf_K", 6687},
    {"Anlage_Wf1_Feststoffkessel_Mischer_dTAuf_R", 6688},
    {"Anlage_Wf1_Feststoffkessel_Mischer_dTZu_K", 6690},
    {"Anlage_Wf1_Feststoffkessel_Mischer_dTZu_R", 6691},
    {"Anlage_Wf1_Ruecklaufanhebung_dTEin_K", 6696},
    {"Anlage_Wf1_Ruecklaufanhebung_dTEin_R", 6697},
    {"Anlage_Wf1_Ruecklaufanhebung_dTAus_K", 6699},
    {"Anlage_Wf1_Ruecklaufanhebung_dTAus_R", 6700},
    {"Anlage_Wf1_Funktionsblock_dTEin_K", 6708},
    {"Anlage_Wf1_Funktionsblock_dTEin_R", 6709},
    {"Anlage_Wf1_Funktionsblock_dTAus_K", 6711},
    {"Anlage_Wf1_Funktionsblock_dTAus_R", 6712},
    {"Anlage_Wf1_Funktionsblock_dTSoll_K", 6714},
    {"Anlage_Wf1_Funktionsblock_dTSoll_R", 6715},
    {"Anlage_Wf1_Funktionsblock_TTh1Ein_C", 6717},
    {"Anlage_Wf1_Funktionsblock_TTh1Ein_F", 6718},
    {"Anlage_Wf1_Funktionsblock_TTh1Aus_C", 6720},
    {"Anlage_Wf1_Funktionsblock_TTh1Aus_F", 6721},
    {"Anlage_Wf1_Funktionsblock_TTh2Ein_C", 6723},
    {"Anlage_Wf1_Funktionsblock_TTh2Ein_F", 6724},
    {"Anlage_Wf1_Funktionsblock_TTh2Aus_C", 6726},
    {"Anlage_Wf1_Funktionsblock_TTh2Aus_F", 6727},
    {"Anlage_Wf1_Funktionsblock_VolumenstromEin_LpMin", 6749},
    {"Anlage_Wf1_Funktionsblock_VolumenstromEin_GpMin", 6750},
    {"Anlage_Wf1_Funktionsblock_VolumenstromAus_LpMin", 6752},
    {"Anlage_Wf1_Funktionsblock_VolumenstromAus_GpMin", 6753},
    {"Anlage_Wf3_Boilerladung_TBoilerEin_C", 7135},
    {"Anlage_Wf3_Boilerladung_TBoilerAus_C", 7138},
    {"Heizung_SortierteWf1_Name", 10654},
    {"Heizung_RelaisAnforderung1", 10722},
    {"Heizung_RelaisAnforderung1_Aktiviert_Modus", 10727},
    {"Heizung_RelaisAnforderung1_Status_SollTemperatur", 10731},
    {"Heizung_RelaisAnforderung1_Relais1_Nr", 10735},
    {"Heizung_RelaisAnforderung1_Ausgang1_Nr", 10745},
    {"Heizung_RelaisAnforderung1_Ausgang_Temperatur1", 10754},
    {"Heizung_RelaisAnforderung1_Ausgang_Temperatur2", 10758},
    {"Heizung_RelaisAnforderung1_Ausgang_TMin", 10764},
    {"Heizung_RelaisAnforderung1_Ausgang_TMax", 10767},
    {"Heizung_RelaisAnforderung1_Ausgang_dTSollVorlauf", 10770},
    {"Heizung_RelaisAnforderung1_Ausgang_Vorlauf_dTHysterese", 10778},
    {"Heizung_RelaisAnforderung1_KesselschutzMin_TMin", 10784},
    {"Heizung_RelaisAnforderung1_KesselschutzMax_TMax", 10788},
    {"Heizung_RelaisAnforderung1_Kesselschutz_dTMinMax", 10791},
    {"Heizung_RelaisAnforderung2", 10943},
    {"Heizung_RelaisAnforderung2_Aktiviert_Modus", 10948},
    {"Heizung_RelaisAnforderung2_Relais1_Nr", 10956},
    {"Heizung_RelaisAnforderung2_Ausgang1_Nr", 10966},
    {"Heizung_RelaisPumpe1", 11164},
    {"Heizung_RelaisPumpe1_Aktiviert_Modus", 11169},
    {"Heizung_RelaisPumpe1_Anlauf_TAnlauf", 11179},
    {"Heizung_RelaisPumpe1_Nachlauf_TNachlauf", 11184},
    {"Heizung_RelaisPumpe2", 11193},
    {"Heizung_RelaisPumpe2_Aktiviert_Modus", 11198},
    {"Heizung_RelaisVentil1", 11222},
    {"Heizung_RelaisVentil1_Aktiviert_Modus", 11227},
    {"Heizung_RelaisVentil2", 11243},
    {"Heizung_RelaisVentil2_Aktiviert_Modus", 11248},
    {"Heizung_Wf1", 11264},
    {"Heizung_Wf1_Name", 11265},
    {"Heizung_Wf1_ThDesinfektion_dtDauer", 11348},
    {"Heizung_Wf1_ThDesinfektion_TUeberwachung", 11366},
    {"Heizung_Wf1_ThDesinfektion_dTEin", 11369},
    {"Heizung_Wf1_ThDesinfektion_dTEin_K", 11370},
    {"Heizung_Wf1_ThDesinfektion_dTEin_R", 11371},
    {"Heizung_Wf1_ThDesinfektion_dTAus", 11372},
    {"Heizung_Wf1_ThDesinfektion_dTAus_K", 11373},
    {"Heizung_Wf1_ThDesinfektion_dTAus_R", 11374},
    {"Heizung_Wf1_ThBwErwaermung_TEin", 11379},
    {"Heizung_Wf1_ThBwErwaermung_TEin_C", 11380},
    {"Heizung_Wf1_ThBwErwaermung_TEin_F", 11381},
    {"Heizung_Wf1_ThBwErwaermung_TAus", 11382},
    {"Heizung_Wf1_ThBwErwaermung_TAus_C", 11383},
    {"Heizung_Wf1_ThBwErwaermung_TAus_F", 11384},
    {"Heizung_Wf1_BwVorerwaermung_TMax", 11389},
    {"Heizung_Wf1_BwVorerwaermung_dTMax", 11394},
    {"Heizung_Wf1_BwVorerwaermung_dTEin", 11399},
    {"Heizung_Wf1_BwVorerwaermung_dTEin_K", 11400},
    {"Heizung_Wf1_BwVorerwaermung_dTEin_R", 11401},
    {"Heizung_Wf1_BwVorerwaermung_dTAus", 11402},
    {"Heizung_Wf1_BwVorerwaermung_dTAus_K", 11403},
    {"Heizung_Wf1_BwVorerwaermung_dTAus_R", 11404},
    {"Heizung_Wf1_Zirkulation_TEin", 11408},
    {"Heizung_Wf1_Zirkulation_TEin_C", 11409},
    {"Heizung_Wf1_Zirkulation_TEin_F", 11410},
    {"Heizung_Wf1_Zirkulation_TAus", 11411},
    {"Heizung_Wf1_Zirkulation_TAus_C", 11412},
    {"Heizung_Wf1_Zirkulation_TAus_F", 11413},
    {"Heizung_Wf3_ThBwErwaermung_TEin_C", 11682},
    {"Heizung_Wf3_ThBwErwaermung_TAus_C", 11685},
    {"Heizung_Heizkreis1_TVorlaufMax_C", 13734},
    {"Heizung_Heizkreis1_Nachheizung_dTEin_K", 13748},
    {"Heizung_Heizkreis1_Nachheizung_dTAus_K", 13751},
    {"Heizung_Heizkreis1_TVorlaufMin_C", 13815},
    {"Heizung_Heizkreis1_Mischer_dTEin_K", 14169},
    {"Heizung_Heizkreis1_Mischer_dTAus_K", 14172},
    {"Heizung_Heizkreis1_OUrlaub", 14176},
    {"Heizung_Heizkreis3_TVorlaufMax_F", 14725},
    {"Heizung_Heizkreis3_TVorlaufMin_F", 14806},
    {"Heizung_Estrichtrocknung_TStart_C", 17220},
    {"Heizung_Estrichtrocknung_TMax_C", 17223},
    {"Heizung_WfX_ThDesinfektion_Anzahl", 17228},
    {"Heizung_WfX_ThDesinfektion_ErfolgreichMaske", 17229},
    {"Heizung_WfX_ThDesinfektion_AbgebrochenMaske", 17230},
    {"Heizung_WfX_ThDesinfektion_ErfolgreichZeitstempel", 17231},
    {"Heizung_WfX_ThDesinfektion_AbgebrochenZeitstempel", 17232},
    {"Heizung_WfX_ThDesinfektion_ErfolgreichNr", 17233},
    {"Heizung_WfX_ThDesinfektion_AbgebrochenNr", 17234},
    {"Wmz_SortierterWmz1_Name", 17235},
    {"Wmz1_Name", 17259},
    {"Wmz1_Wert_Wh", 17279},
    {"Wmz1_WertHeute_Wh", 17283},
    {"Wmz1_WertWoche_Wh", 17291},
    {"Wmz1_WertMonat_Wh", 17299},
    {"Wmz1_Volumen_L", 17315},
    {"Wmz1_VolumenHeute_L", 17318},
    {"Wmz1_VolumenWoche_L", 17324},
    {"Wmz1_VolumenMonat_L", 17330},
    {"Wmz1_WertUebertrag", 17341},
    {"Wmz1_Leistung", 17345},
    {"Wmz1_Durchfluss", 17347},
    {"Wmz1_Durchfluss_LpMin", 17348},
    {"Wmz1_Durchfluss_GpMin", 17349},
    {"Wmz1_Impulszaehler_Uebertrag", 17383},
    {"Wmz1_Impulszaehler_Zaehlerstand", 17386},
    {"Wmz1_Impulszaehler_ZaehlerstandHeute", 17387},
    {"Wmz1_Impulszaehler_ZaehlerstandWoche", 17388},
    {"Wmz1_Impulszaehler_ZaehlerstandMonat", 17389},
    {"Wmz1_Impulszaehler_ZaehlerstandJahr", 17390},
    {"Urlaubsfunktion_Tage", 19063},
    {"AktorAuswahl_AktorFunktion", 19069},
    {"AktorAuswahl_ErlaubeRelaisEinstellung", 19070},
    {"AktorAuswahl_ErlaubeDrehzahlEinstellung", 19071},
    {"AktorAuswahl_ErlaubeAnforderungAuswahl", 19072},
    {"AktorAuswahl_Modus", 19073},
    {"AktorAuswahl_ORelais", 19074},
    {"AktorAuswahl_RelaisNr", 19075},
    {"AktorAuswahl_OAusgang", 19076},
    {"AktorAuswahl_AusgangNr", 19077},
    {"AktorAuswahl_Signal", 19078},
    {"AktorAuswahl_Profil", 19079},
    {"AktorAuswahl_ODrehzahl", 19080},
    {"AktorAuswahl_MinDrehzahl", 19081},
    {"AktorAuswahl_MaxDrehzahl", 19082},
    {"AktorAuswahl_OAdapter", 19083},
    {"AktorAuswahl_OInvertiert", 19084},
    {"AktorAuswahl_OBlockierschutz", 19085},
    {"AktorAuswahl_AnforderungNr", 19086},
    {"AktorAuswahl_Handbetrieb", 19087},
    {"AktorAuswahl_UnterstuetztDrehzahlEinstellung", 19088},
    {"Softwareartikelnummer", 19089},
    {"Buildversion", 19090},
    {"ShortChangesetId", 19091},
};

// Fixed pairs by a rule: the name with {n} for the instance number (and {m} for
// the module where there is one), the numbers, the id of the first instance, the
// stride between instances and the stride between modules (modules 1 to 5). A
// number list that starts with '@' counts by place in the list, not by number.
struct FixedRule {
  // Expand fills in the placeholders. {m} appears exactly in the patterns whose moduleStride is
  // not 0, because the test loops over modules only for those.
  const char* pattern;
  // Ranges and single numbers separated by commas, read by Numbers. The first number listed is the
  // one that base belongs to. A gap still uses up ids unless the list starts with '@': in
  // "1-15,17-20" instance 17 lies 16 strides after instance 1, not 15.
  const char* numbers;
  // Belongs to the first number in the list, not to instance 1. For SensorDruck_Regler_S{n}_Wert
  // with "17-20", 688 is the id of S17, and S18 follows at 699.
  int base;
  // The number of ids one instance takes up. Rules for values of the same repeated group share it,
  // so a value added to such a group changes the stride of all its rules and moves the later
  // instances.
  int stride;
  // Zero for patterns without a module. Otherwise it is the number of instances in a module times
  // stride: 5 relays of 14 ids give 70, 6 sensors of 17 ids give 102.
  int moduleStride;
};

// The stride goes with the repeated group, not with the start of the name: Solar_Wf{n} uses 18,
// 31, 30, 49 or 120 depending on the part that follows. Where a value has unit variants, they take
// the ids straight after it, as Solar_Sp{n}_Tsoll at 3588, _C at 3589 and _F at 3590 show, so
// their rules differ only in suffix and base.
const FixedRule kFixedRules[] = {
{"Sensor_Regler_S{n}_Wert", "1-21", 224, 17, 0},
{"Sensor_Regler_S{n}_Wert_C", "1-21", 225, 17, 0},
{"Sensor_Regler_S{n}_MinimumWert", "1-21", 231, 17, 0},
{"Sensor_Regler_S{n}_MaximumWert", "1-21", 234, 17, 0},
{"SensorDruck_Regler_S{n}_Wert", "17-20", 688, 11, 0},
{"SensorDruck_Regler_S{n}_MaximumWert", "17-20", 691, 11, 0},
{"SensorDruck_Regler_S{n}_MinimumWert", "17-20", 694, 11, 0},
{"Sensor_Virtuell_Hk{n}_Wert", "1-7", 1699, 17, 0},
{"Sensor_Virtuell_Hk{n}_MinimumWert", "1-7", 1706, 17, 0},
{"Sensor_Virtuell_Hk{n}_MaximumWert", "1-7", 1709, 17, 0},
{"Sensor_Virtuell_Fv{n}_Wert", "1-7", 1818, 17, 0},
{"Sensor_Virtuell_Fv{n}_MinimumWert", "1-7", 1825, 17, 0},
{"Sensor_Virtuell_Fv{n}_MaximumWert", "1-7", 1828, 17, 0},
{"Relais_Regler_R{n}_Wert", "1-14", 1972, 14, 0},
{"Solar_Kol{n}_Tmin", "1-3", 3539, 14, 0},
{"Solar_Kol{n}_Tmin_C", "1-3", 3540, 14, 0},
{"Solar_Kol{n}_Tmin_F", "1-3", 3541, 14, 0},
{"Solar_Kol{n}_Tnot", "1-3", 3542, 14, 0},
{"Solar_Kol{n}_Tnot_C", "1-3", 3543, 14, 0},
{"Solar_Kol{n}_Tnot_F", "1-3", 3544, 14, 0},
{"Solar_Sp{n}_dTein", "1-5", 3579, 36, 0},
{"Solar_Sp{n}_dTein_K", "1-5", 3580, 36, 0},
{"Solar_Sp{n}_dTein_R", "1-5", 3581, 36, 0},
{"Solar_Sp{n}_dTaus", "1-5", 3582, 36, 0},
{"Solar_Sp{n}_dTaus_K", "1-5", 3583, 36, 0},
{"Solar_Sp{n}_dTaus_R", "1-5", 3584, 36, 0},
{"Solar_Sp{n}_dTsoll", "1-5", 3585, 36, 0},
{"Solar_Sp{n}_dTsoll_K", "1-5", 3586, 36, 0},
{"Solar_Sp{n}_dTsoll_R", "1-5", 3587, 36, 0},
{"Solar_Sp{n}_Tsoll", "1-5", 3588, 36, 0},
{"Solar_Sp{n}_Tsoll_C", "1-5", 3589, 36, 0},
{"Solar_Sp{n}_Tsoll_F", "1-5", 3590, 36, 0},
{"Solar_Sp{n}_Tmax", "1-5", 3591, 36, 0},
{"Solar_Sp{n}_Tmax_C", "1-5", 3592, 36, 0},
{"Solar_Sp{n}_Tmax_F", "1-5", 3593, 36, 0},
{"Solar_Sp{n}_Hmax", "1-5", 3594, 36, 0},
{"Solar_Sp{n}_Anstieg", "1-5", 3597, 36, 0},
{"Solar_Wf{n}_Roehrenkollektor_tBeginn", "1-3", 3840, 18, 0},
{"Solar_Wf{n}_Roehrenkollektor_tEnde", "1-3", 3841, 18, 0},
{"Solar_Wf{n}_Bypass_dTein", "1-3", 3908, 31, 0},
{"Solar_Wf{n}_Bypass_dTein_K", "1-3", 3909, 31, 0},
{"Solar_Wf{n}_Bypass_dTein_R", "1-3", 3910, 31, 0},
{"Solar_Wf{n}_Bypass_dTaus", "1-3", 3911, 31, 0},
{"Solar_Wf{n}_Bypass_dTaus_K", "1-3", 3912, 31, 0},
{"Solar_Wf{n}_Bypass_dTaus_R", "1-3", 3913, 31, 0},
{"Solar_Wf{n}_Frostschutz_TKolEin", "1-3", 4011, 30, 0},
{"Solar_Wf{n}_Frostschutz_TKolEin_C", "1-3", 4012, 30, 0},
{"Solar_Wf{n}_Frostschutz_TKolEin_F", "1-3", 4013, 30, 0},
{"Solar_Wf{n}_Frostschutz_TKolAus", "1-3", 4014, 30, 0},
{"Solar_Wf{n}_Frostschutz_TKolAus_C", "1-3", 4015, 30, 0},
{"Solar_Wf{n}_Frostschutz_TKolAus_F", "1-3", 4016, 30, 0},
{"Solar_Wf{n}_Frostschutz_TSpMin", "1-3", 4017, 30, 0},
{"Solar_Wf{n}_ExtWT_ZieltemperaturSekundaer", "1-5", 4109, 49, 0},
{"Solar_Wf{n}_ExtWT_dTein", "1-5", 4112, 49, 0},
{"Solar_Wf{n}_ExtWT_dTein_K", "1-5", 4113, 49, 0},
{"Solar_Wf{n}_ExtWT_dTein_R", "1-5", 4114, 49, 0},
{"Solar_Wf{n}_ExtWT_dTaus", "1-5", 4115, 49, 0},
{"Solar_Wf{n}_ExtWT_dTaus_K", "1-5", 4116, 49, 0},
{"Solar_Wf{n}_ExtWT_dTaus_R", "1-5", 4117, 49, 0},
{"Solar_Wf{n}_ExtWT_TFrost", "1-5", 4118, 49, 0},
{"Solar_Wf{n}_ExtWT_dTAnstieg", "1-5", 4121, 49, 0},
{"Solar_Wf{n}_ExtWT_TSpeicherFrost", "1-5", 4125, 49, 0},
{"Solar_Wf{n}_ExtWT_dTSpeicherFrost", "1-5", 4128, 49, 0},
{"Solar_Wf{n}_ExtWT_Status_dTZiel", "1-5", 4133, 49, 0},
{"Heizung_Wf{n}_ThDesinfektion_OAbbruch", "1-16", 11349, 151, 0},
{"Heizung_Wf{n}_ThDesinfektion_dtAbbruch", "1-16", 11350, 151, 0},
{"Heizung_Heizkreis{n}", "1-7", 13682, 495, 0},
{"Heizung_Heizkreis{n}_Betriebsstatus", "1-7", 13687, 495, 0},
{"Heizung_Heizkreis{n}_TVorlaufSoll_C", "1-7", 13812, 495, 0},
{"Wmz{n}", "1-7", 17258, 133, 0},
{"Wmz{n}_Wert_GWh", "1-7", 17280, 133, 0},
{"Wmz{n}_Leistung_W", "1-7", 17346, 133, 0},
{"Wmz{n}_Impulszaehler_Impulsrate", "1-7", 17385, 133, 0},
    {"Relais_Regler_R{n}", "1-14", 1968, 14, 0},
    {"Relais_Modul{m}_R{n}", "1-5", 2164, 14, 70},
    {"Relais_Virtuell_R{n}", "1-6", 2514, 14, 0},
    {"Relais_Regler_R{n}_Nr", "1-14", 1969, 14, 0},
    {"Relais_Modul{m}_R{n}_Wert", "1-5", 2168, 14, 70},
    {"Relais_Regler_R{n}_MinDrehzahl", "1-14", 1974, 14, 0},
    {"Relais_Modul{m}_R{n}_MinDrehzahl", "1-5", 2170, 14, 70},
    {"Relais_Virtuell_R{n}_MinDrehzahl", "1-6", 2520, 14, 0},
    {"Relais_Regler_R{n}_MaxDrehzahl", "1-14", 1975, 14, 0},
    {"Relais_Modul{m}_R{n}_MaxDrehzahl", "1-5", 2171, 14, 70},
    {"Relais_Virtuell_R{n}_MaxDrehzahl", "1-6", 2521, 14, 0},
    {"Ausgang_Regler_A{n}", "1-4", 2599, 15, 0},
    {"Ausgang_Regler_A{n}_Nr", "1-4", 2600, 15, 0},
    {"Ausgang_Regler_A{n}_Wert", "1-4", 2603, 15, 0},
    {"Aktor{n}", "1-100", 2659, 5, 0},
    {"Modul{n}", "1-5", 190, 6, 0},
    {"Wmz{n}", "1-7", 17258, 133, 0},
    {"Sensor_Regler_S{n}", "1-21", 220, 17, 0},
    {"Sensor_Modul{m}_S{n}", "1-6", 915, 17, 102},
    {"Sensor_Virtuell_Hk{n}", "1-7", 1695, 17, 0},
    {"Sensor_Virtuell_Fv{n}", "1-7", 1814, 17, 0},
    {"Sensor_Regler_S{n}_Nr", "1-21", 221, 17, 0},
    {"Sensor_Virtuell_Hk{n}_Nr", "1-7", 1696, 17, 0},
    {"Sensor_Virtuell_Fv{n}_Nr", "1-7", 1815, 17, 0},
    {"Sensor_Regler_S{n}_Type", "1-15", 227, 17, 0},
    {"Sensor_Modul{m}_S{n}_Type", "1-6", 922, 17, 102},
    {"Sensor_Regler_S{n}_Offset", "1-15,17-20", 228, 17, 0},
    {"Sensor_Modul{m}_S{n}_Wert", "1-6", 919, 17, 102},
    {"Sensor_Modul{m}_S{n}_Wert_C", "1-6", 920, 17, 102},
    {"Sensor_Modul{m}_S{n}_Offset", "1-6", 923, 17, 102},
    {"Sensor_Modul{m}_S{n}_MinimumWert", "1-6", 926, 17, 102},
    {"Sensor_Modul{m}_S{n}_MaximumWert", "1-6", 929, 17, 102},
    {"SensorSchalter_Regler_S{n}", "1-15", 760, 4, 0},
    {"SensorSchalter_Modul{m}_S{n}", "1-6", 1425, 4, 24},
    {"SensorSchalter_Regler_S{n}_Wert", "1-15", 762, 4, 0},
    {"SensorBetriebsartenschalter_Regler_S{n}", "1-15", 820, 5, 0},
    {"SensorBetriebsartenschalter_Modul{m}_S{n}", "1-6", 1545, 5, 30},
    {"SensorBetriebsartenschalter_Virtuell_Fv{n}", "1-7", 1933, 5, 0},
    {"SensorBetriebsartenschalter_Regler_S{n}_Betriebsart", "1-15", 824, 5, 0},
    {"SensorBetriebsartenschalter_Modul{m}_S{n}_Betriebsart", "1-6", 1549, 5, 30},
    {"SensorVolumenstromImpuls_Regler_S{n}", "13-15", 730, 2, 0},
    {"SensorDruck_Regler_S{n}", "17-20", 686, 11, 0},
    {"SensorLuftfeuchtigkeit_Regler_S{n}", "17-20", 895, 5, 0},
    {"SensorLuftfeuchtigkeit_Regler_S{n}_Wert", "17-20", 897, 5, 0},
    {"SensorGrundfosAnalog_Regler_S{n}", "17-18", 736, 6, 0},
    {"SensorGrundfosAnalog_Regler_S{n}_VolumenstromMinimum", "17-18", 739, 6, 0},
    {"SensorGrundfosAnalog_Regler_S{n}_VolumenstromMaximum", "17-18", 740, 6, 0},
    {"SensorGrundfosDigital_Regler_S{n}", "19-20", 748, 5, 0},
    {"SensorGrundfosDigital_Regler_S{n}_Type", "19-20", 749, 5, 0},
    {"SensorVolumenstrom_Regler_S{n}", "@13-15,17-21", 577, 13, 0},
    {"SensorVolumenstrom_Regler_S{n}_Wert", "@13-15,17-21", 581, 13, 0},
    {"SensorVolumenstrom_Regler_S{n}_MaximumWert", "@13-15,17-21", 584, 13, 0},
    {"SensorVolumenstrom_Regler_S{n}_TotalWert", "@13-15,17-21", 587, 13, 0},
    {"Heizung_Heizkreis{n}_Name", "1-7", 13683, 495, 0},
    {"Solar_Wf{n}_Druckueberwachung_Ueberdruck_pEin_Bar", "1-16", 4502, 120, 0},
    {"Solar_Wf{n}_Druckueberwachung_Ueberdruck_pEin_Psi", "1-16", 4503, 120, 0},
    {"Solar_Wf{n}_Druckueberwachung_Ueberdruck_pAus_Bar", "1-16", 4505, 120, 0},
    {"Solar_Wf{n}_Druckueberwachung_Minderdruck_pEin_Bar", "1-16", 4514, 120, 0},
    {"Solar_Wf{n}_Druckueberwachung_Minderdruck_pAus_Bar", "1-16", 4517, 120, 0},
};

// Turns a number list into the single numbers in the order written, which the rule test needs
// because the first one anchors the ids and '@' lists count by position. "@13-15,17-21" gives 13,
// 14, 15, 17, 18, 19, 20, 21. An empty list gives an empty vector, and a range whose end is below
// its start adds nothing.
std::vector<int> Numbers(const char* spec) {
  std::vector<int> out;
  // The '@' only tells the caller how to count, so it is stepped over here; the test looks at the
  // first character of the list itself.
  const char* p = spec[0] == '@' ? spec + 1 : spec;
  // Each pass consumes one number or one range. The list may hold only numbers, dashes and commas,
  // because strtol does not move forward on other text and the loop relies on that progress to
  // reach the terminator.
  while (*p != '\0') {
    char* end = nullptr;
    const long first = std::strtol(p, &end, 10);
    // A number without a dash is a range of one, so the loop below needs no separate case for it.
    long last = first;
    // Parsing resumes after the dash; starting on it would make strtol read "-15" as a negative
    // number. The same call moves end behind the second number, so for "13-15,17-21" it now points
    // at the comma.
    if (*end == '-') last = std::strtol(end + 1, &end, 10);
    for (long n = first; n <= last; ++n) out.push_back(static_cast<int>(n));
    // Skips the comma between entries. At the end of the list end points at the terminator, and p
    // stops there instead of stepping past it.
    p = *end == ',' ? end + 1 : end;
  }
  return out;
}

// Builds the full value name from a pattern: "Sensor_Modul{m}_S{n}_Wert" with m = 2 and n = 4
// becomes "Sensor_Modul2_S4_Wert". A placeholder the pattern lacks is skipped, so callers may pass
// a module number for patterns without one.
std::string Expand(const char* pattern, int m, int n) {
  std::string s(pattern);
  // The order of the two keys does not matter, since the digits put in for one can never form the
  // other.
  for (auto [key, value] : {std::pair<const char*, int>{"{m}", m}, {"{n}", n}}) {
    const size_t at = s.find(key);
    // Both keys are 3 characters long, which is the length replaced here; a longer key would need
    // its own length. Only the first occurrence is replaced, so a pattern may use each placeholder
    // once.
    if (at != std::string::npos) s.replace(at, 3, std::to_string(value));
  }
  return s;
}

// Looks up each listed pair from name to id and then back from id to name. The second direction
// catches an id that answers with a different name although the first lookup succeeded, for
// example when two names lead to one id.
TEST(ValuesFixedIds, EveryFixedPairNamesItsValue) {
  for (const FixedId& e : kFixedIds) {
    // The ids alone say little in a failure message, so the trace adds the name of the pair being
    // checked.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Values_FindIdByName(e.name), e.id);
    const char* name = Values_GetName(e.id);
    // An id without a name ends the whole test here, so later pairs are not checked in that run. A
    // wrong id or a wrong name only records a failure and the loop goes on.
    ASSERT_NE(name, nullptr);
    // Compares the characters. EXPECT_EQ on two const char pointers would compare addresses and
    // fail for equal names stored in different places.
    EXPECT_STREQ(name, e.name);
  }
}

// Expands each rule into its single pairs, computes the id each must have and checks it in both
// directions like the fixed pairs. The ids come from plain arithmetic on the table and not from
// the directory, so a shifted directory cannot shift the expectation along with it.
TEST(ValuesFixedIds, EveryFixedRuleHoldsForEachInstance) {
  // Counts finished pairs across all rules, so the test can tell at the end that the tables and
  // the list parser really produced work.
  int checked = 0;
  for (const FixedRule& r : kFixedRules) {
    const std::vector<int> numbers = Numbers(r.numbers);
    // Read from the raw list, because Numbers drops the '@'.
    const bool byPlace = r.numbers[0] == '@';
    // A rule with a module stride covers modules 1 to 5, one without runs once with m = 1. In that
    // single run the module term of the id is zero and Expand finds no {m} to replace.
    const int modules = r.moduleStride != 0 ? 5 : 1;
    for (int m = 1; m <= modules; ++m) {
      // Walks by position instead of by value, because '@' rules need the position as their step.
      // An empty list skips the body, so numbers[0] is read only when it exists.
      for (size_t place = 0; place < numbers.size(); ++place) {
        const int n = numbers[place];
        // By number, gaps keep their ids; by place, they are closed up. For the volume flow list
        // "@13-15,17-21" S17 is at place 3, so its id is 577 + 3 * 13 = 616, while counting by
        // number would give 4 steps and 629, which belongs to S18.
        const int step = byPlace ? static_cast<int>(place) : n - numbers[0];
        // Both strides count from the first module and the first listed number. Relais_Modul2_R3
        // is 2164 + 70 * 1 + 14 * 2 = 2262. The sum is formed in int and narrowed to ValueId only
        // at the end.
        const ValueId id = static_cast<ValueId>(r.base + r.moduleStride * (m - 1) + r.stride * step);
        const std::string name = Expand(r.pattern, m, n);
        // The table holds just the pattern, so the trace carries the expanded name to show which
        // instance failed.
        SCOPED_TRACE(name);
        EXPECT_EQ(Values_FindIdByName(name.c_str()), id);
        const char* found = Values_GetName(id);
        // Must stop the test on null, since the next comparison builds on a readable string.
        ASSERT_NE(found, nullptr);
        // The left side is a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(name, found);
        ++checked;
      }
    }
  }
  // Guards against passing without checking anything, for instance when Numbers returns empty
  // lists. The rules expand to well over a thousand pairs; if many rules are removed on purpose,
  // this bound has to come down with them.
  EXPECT_GT(checked, 1000);
}

// Modules whose instances repeat the first one: every value of instance 1 has its
// sibling in instance N, named with N for 1 and shifted by the stride.
struct RepeatedModule {
  // The "1" is left out because the test adds the instance number itself, both for instance 1 and
  // for its siblings.
  const char* prefix;  // the name of instance 1 up to its number
  // Both ends are included. A range that covers the whole instance ends at first + stride - 1, as
  // for Wmz: 17258 + 133 - 1 = 17390. It may also cover just a part, as Solar_Wf does with 4502 to
  // 4518 out of a stride of 120.
  ValueId first;       // the ids of instance 1
  ValueId last;
  // The distance between the same value in neighbouring instances. It does not depend on how much
  // of the instance the range above covers.
  int stride;
  // The highest instance number, counting instance 1 itself, so 7 leads to six siblings for every
  // value.
  int instances;
};

// These entries check values that no single pair or rule lists, since the names are taken from the
// directory itself. The strides must match those in kFixedRules where both describe the same
// group, such as 495 for Heizung_Heizkreis and 133 for Wmz.
const RepeatedModule kRepeated[] = {
    {"Heizung_Heizkreis", 13682, 14176, 495, 7},
    {"Wmz", 17258, 17390, 133, 7},
    {"Heizung_Wf", 11264, 11414, 151, 16},
    {"Heizung_RelaisAnforderung", 10722, 10942, 221, 2},
    {"Heizung_RelaisPumpe", 11164, 11192, 29, 2},
    {"Heizung_RelaisVentil", 11222, 11242, 21, 2},
    {"Solar_Wf", 4502, 4518, 120, 16},
};

// Takes the names of instance 1 from the directory, swaps the instance number and expects each new
// name at the shifted id. A value missing in a later instance, or placed differently there, fails
// even if nobody added it to a table. The check runs from instance 1 outward, so a value that
// exists only in a later instance is not noticed.
TEST(ValuesFixedIds, RepeatedModulesShiftEveryValueByTheirStride) {
  for (const RepeatedModule& mod : kRepeated) {
    SCOPED_TRACE(mod.prefix);
    const std::string one = std::string(mod.prefix) + "1";
    int values = 0;
    // The walk follows the directory's own order of ids instead of adding 1. An id of 0 has to end
    // it explicitly, because 0 would also satisfy the upper bound.
    for (ValueId id = mod.first; id != 0 && id <= mod.last; id = Values_GetNextId(id)) {
      const char* name = Values_GetName(id);
      // Skips ids without a name before strncmp reads it, and values in the range that do not
      // belong to instance 1.
      if (name == nullptr || std::strncmp(name, one.c_str(), one.size()) != 0) continue;
      // "Heizung_Wf12_Name" also starts with "Heizung_Wf1" and would otherwise count as instance 1
      // with the suffix "2_Name". Reading this character is within the string, because the match
      // above covered everything before it; for a name equal to the prefix it is the terminator.
      if (name[one.size()] >= '0' && name[one.size()] <= '9') continue;  // instance 10 and above
      ++values;
      for (int n = 2; n <= mod.instances; ++n) {
        // Adding the prefix length to the pointer leaves the part after the number, so
        // "Heizung_Wf1_Name" gives "_Name" and the sibling "Heizung_Wf2_Name". For the instance's
        // own entry, such as "Wmz1", the rest is empty and the sibling is "Wmz2".
        const std::string sibling = mod.prefix + std::to_string(n) + (name + one.size());
        SCOPED_TRACE(sibling);
        // Instance n lies n - 1 strides after instance 1. Heizung_Heizkreis1_OUrlaub at 14176 puts
        // instance 7 at 14176 + 495 * 6 = 17146.
        EXPECT_EQ(Values_FindIdByName(sibling.c_str()), static_cast<ValueId>(id + mod.stride * (n - 1)));
      }
    }
    // Without this a wrong prefix or range would skip every id and the entry would pass unchecked.
    EXPECT_GT(values, 0);
  }
}

// Values the controller names without a fixed id, with the block their variable
// lies in: 'A' and 'B' are stored, 'R' is the RAM block.
struct NamedValue {
  const char* name;
  // Must be one of the letters BlockOf returns. The letter also decides whether the value is
  // expected to have a storage key.
  char block;
};

// Only existence and block are checked for these names, so their ids may move without a failure
// here. Moving a variable between RAM and a stored block does fail, because that changes whether
// its value has a storage key.
const NamedValue kNamedValues[] = {
    {"Error_UnquittierteFehlerMaske", 'R'}, {"Error_UnquittierteWarnungsMaske", 'R'},
    {"Error_ZwillingspumpeFehler", 'R'}, {"Error_ModulFehler", 'R'}, {"Error_VolumenstromueberwachungFehler", 'R'},
    {"Blockierschutz_Status", 'R'}, {"Blockierschutz_Progress", 'R'}, {"Blockierschutz_AktorNr", 'R'},
    {"Blockierschutz_RelaisNr", 'R'}, {"Blockierschutz_AusgangNr", 'R'}, {"Blockierschutz_StartzeitErreicht", 'R'},
    {"ConfirmMenuValue", 'R'}, {"SDKarte_Status_KeineKarte", 'R'}, {"SDKarte_Status_KarteVorhanden", 'R'},
    {"SDKarte_Status_Schreibfehler", 'R'}, {"SDKarte_Status_KarteUnbekannt", 'R'},
    {"SDKarte_Status_KarteUnformatiert", 'R'}, {"SDKarte_Status_KarteVoll", 'R'},
    {"SDKarte_Status_KarteSchreibgeschuetzt", 'R'}, {"SDKarte_Anfrage_KarteEntfernen", 'R'},
    {"SDKarte_Status_KarteEntfernen", 'R'}, {"SDKarte_Anfrage_SchreibeEinstellwerte", 'R'},
    {"SDKarte_Anfrage_LeseEinstellwerte", 'R'}, {"SDKarte_Anfrage_Update", 'R'},
    {"SDKarte_Fortschritt_SchreibeEinstellwerte", 'R'}, {"SDKarte_Fortschritt_LeseEinstellwerte", 'R'},
    {"ModalProgress_Progress", 'R'}, {"ModalProgress_Result", 'R'},
    {"Urlaubsfunktion_LokaleZeit", 'B'}, {"Urlaubsfunktion_LokaleZeitGueltig", 'B'}, {"ChartLocalTime", 'B'},
    {"MesseModus_Display", 'B'}, {"MesseModus_HomeTimeout", 'B'}, {"MesseModus_BedienercodeReset", 'B'},
    {"MesseModus_Fehlerunterdrueckung", 'B'}, {"EntwicklerModus_MittelwertbildungAus", 'A'},
    {"InbetriebnahmeSchemaBoolean", 'B'}, {"InbetriebnahmeAbschliessen", 'B'},
    {"WarnungNichtKonfigurierteSensorRef_SensorFunktion", 'R'},
    {"Collapsible_RelaisAuswahl_Regler", 'R'}, {"Collapsible_RelaisAuswahl_Virtuell", 'R'},
    {"Collapsible_SensorAuswahl_Modul3", 'R'}, {"Collapsible_SensorKonfiguration_Virtuell", 'R'},
    {"WsuMenu_Gruppe1_TageauswahlMaske", 'R'}, {"WsuMenu_Gruppe7_TageauswahlMaske", 'R'},
    {"WsuMenu_Gruppenansicht_Tageauswahl", 'R'}, {"WsuMenu_Tageauswahl_Tageauswahl", 'R'},
    {"WsuMenu_Gruppenansicht_Zeitfenster1", 'R'}, {"WsuMenu_Gruppenansicht_Zeitfenster6", 'R'},
    {"WsuMenu_Gruppenauswahl_Zeitfenster1", 'R'}, {"WsuMenu_Gruppenauswahl_Zeitfenster6", 'R'},
    {"WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang", 'R'}, {"WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde", 'R'},
    {"WsuMenu_Tageauswahl_MoBisSo_Name", 'R'}, {"WsuMenu_Tageauswahl_So_Name", 'R'},
};

// Finds the block by comparing the variable's address with the bounds of each block, so it depends
// on where the variable really lies and not on what its record says about it.
char BlockOf(const void* p) {
  auto in = [p](const uint8_t* block, uint32_t size) {
    auto a = static_cast<const uint8_t*>(p);
    // The end is excluded: the address right behind a block's last byte is not part of that block.
    return a >= block && a < block + size;
  };
  if (in(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE)) return 'A';
  if (in(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE)) return 'B';
  if (in(Persistents_RamBlock, PERSISTENTS_RAM_BLOCK_SIZE)) return 'R';
  // No table entry uses this letter, so a variable outside the three blocks fails the comparison
  // and shows up as '?' in the message.
  return '?';
}

// For each name, the id, the record and the place of the variable are checked in that order, each
// step needing the one before. A missing name or record ends the test, while a wrong block or key
// is recorded and the next name still gets its turn.
TEST(ValuesFixedIds, NamedValuesExistInTheirBlocks) {
  for (const NamedValue& v : kNamedValues) {
    SCOPED_TRACE(v.name);
    const ValueId id = Values_FindIdByName(v.name);
    // The lookup result 0 is treated as an unknown name; going on with it would check the record
    // of no value at all.
    ASSERT_NE(id, 0);
    const ValueRecord* r = Values_FindRecordById(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(BlockOf(r->storage.variable), v.block);
    // Ties the key to the block in both directions: values in A and B must have a nonzero storage
    // key, values in RAM must have 0. A RAM value with a key fails just as a stored value without
    // one does.
    EXPECT_EQ(Values_GetStorageKey(id) != 0, v.block != 'R');
  }
}

// The SD card's request bits share their byte only with the flags the SD card
// never touches; the weekly-timer screens keep theirs elsewhere.
TEST(ValuesFixedIds, RequestAndStatusBytesOfTheSdCard) {
  // Returns the address of the variable behind a name, so two names with equal results share
  // storage. It reads the record directly, so the names passed in have to exist in the directory.
  auto var = [](const char* name) { return Values_FindRecordById(Values_FindIdByName(name))->storage.variable; };
  // Stands for the byte that holds the request bits; the others are compared with its address.
  const void* anfrage = var("SDKarte_Anfrage_KarteEntfernen");
  // The last two names are not the SD card's own but are expected in the same byte. Only addresses
  // are compared, so this does not show which bit each flag uses or that the bits differ.
  for (const char* n : {"SDKarte_Status_KarteEntfernen", "SDKarte_Anfrage_SchreibeEinstellwerte",
                        "SDKarte_Anfrage_LeseEinstellwerte", "SDKarte_Anfrage_Update", "Wochenschaltuhr_Ueberschrift",
                        "IsParameterizationOnly"}) {
    EXPECT_EQ(var(n), anfrage) << n;
  }
  // These must lie at another address, so that writing the request byte as a whole cannot change
  // them.
  for (const char* n : {"WsuMenu_Gruppenansicht_NeuesZeitfensterMoeglich", "WsuMenu_Zeitfensteransicht_Bearbeitet",
                        "WsuMenu_Zeitfensteransicht_NichtNeu"}) {
    EXPECT_NE(var(n), anfrage) << n;
  }
  // The status flags are held together with ConfirmMenuValue, which serves as the reference
  // address for their byte.
  const void* status = var("ConfirmMenuValue");
  for (const char* n : {"SDKarte_Status_KeineKarte", "SDKarte_Status_KarteVorhanden", "SDKarte_Status_Schreibfehler",
                        "SDKarte_Status_KarteUnbekannt", "SDKarte_Status_KarteUnformatiert", "SDKarte_Status_KarteVoll",
                        "SDKarte_Status_KarteSchreibgeschuetzt"}) {
    EXPECT_EQ(var(n), status) << n;
  }
  // Keeps the two groups apart. Each loop above compares only within its own group, so both would
  // still pass if all the flags lay in a single byte.
  EXPECT_NE(status, anfrage);
}

}  // namespace

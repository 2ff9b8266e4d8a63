// The holiday function: the frames its two classes load for the cooling unit
// and the function-block unit, its status, the excess-heat relay's actuator
// function and sensor, and the priorities its classes run at.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "heizung/Funktionsblock.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"

namespace {

using solartest::F;
using solartest::SolarFixture;

struct SolarUrlaub : SolarFixture {
  BlockKontext Objekt(int8_t klasse) const {
    for (int8_t o = 1; o <= 14; ++o) {
      BlockKontext k{};
      if (Tcc_GetBlockObjektInfoByNummer(env, SOLAR_GRUPPE, o, &k) != 0 && k.klasse == klasse) return k;
    }
    return BlockKontext{};
  }
  static int32_t Status() { return Solar_Urlaubsfunktion_TeilRam(Solar_Urlaubsfunktion_DescriptorOf(1))->Status; }
  static void Abfuhr(int ein) {
    Values_SetRawById(Values_FindIdByName("Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert"), ein);
  }
  static Solar_UrlaubsfunktionTeilA* U() { return Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1)); }
};

TEST_F(SolarUrlaub, TheHolidayCoolingFrameAndStatus) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  Konfiguriere(10202);
  EXPECT_EQ(Solar_IsUrlaubAktiv(), 0);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_URLAUBSFUNKTION, 0);
  EXPECT_EQ(Status(), 9);
  const BlockKontext k = Objekt(SOLAR_KLASSE_URLAUBSFUNKTION);
  SolarKuehlungParameter p{};
  Tcc_LadeParameter(env, &k, &p);
  EXPECT_EQ(p.aktiv, 0);
  // The last holiday day still counts.
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 1);
  EXPECT_EQ(Solar_IsUrlaubAktiv(), 1);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_URLAUBSFUNKTION, 0);
  EXPECT_EQ(Status(), 10);

  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 3);
  U()->Kuehlung = 0;  // neither variant; store cooling runs on its own flag
  U()->Optionen = Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit;
  U()->Vorrang2 = 4;
  U()->TSp2Max_C = 800;
  U()->TSp2Max_F = 1760;
  U()->Kollektorkuehlung_TKolMax_F = 2400;
  env->systemdatum = 5000;
  p = SolarKuehlungParameter{};
  Tcc_LadeParameter(env, &k, &p);
  EXPECT_EQ(p.austausch, Solar_GetAustausch(env));
  EXPECT_EQ(p.aktiv, 1);
  EXPECT_EQ(p.variante1 + p.variante2, 0);
  EXPECT_EQ(p.speicherkuehlung, 1);
  // The excess-heat dissipation's option alone is no store cooling.
  U()->Optionen = Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_Bit;
  SolarKuehlungParameter nurAbfuhr{};
  Tcc_LadeParameter(env, &k, &nurAbfuhr);
  EXPECT_EQ(nurAbfuhr.speicherkuehlung, 0);
  U()->Optionen = Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit;
  EXPECT_EQ(p.quelle1 + p.quelle2, 2);
  EXPECT_EQ(p.vorrang[1], 4);
  EXPECT_EQ(p.tSpMax[1], 800);
  EXPECT_EQ(p.tSpMaxHysterese[1], 50);
  EXPECT_EQ(p.tKolMaxHysterese, 50);
  EXPECT_LE(p.fensterBeginn, env->systemdatum);
  EXPECT_GT(p.fensterEnde, env->systemdatum);
  EXPECT_EQ(p.eingangFunktion, 0);
  EXPECT_EQ(Tcc_GetInstanzDaten(env, &k), Solar_GetUrlaubKuehlungRecord());

  // Each store's priority and maximum, in both units, in its own place.
  {
    Solar_UrlaubsfunktionTeilA* u = U();
    int8_t* vorrang[5] = {&u->Vorrang1, &u->Vorrang2, &u->Vorrang3, &u->Vorrang4, &u->Vorrang5};
    int16_t* maxC[5] = {&u->TSp1Max_C, &u->TSp2Max_C, &u->TSp3Max_C, &u->TSp4Max_C, &u->TSp5Max_C};
    int16_t* maxF[5] = {&u->TSp1Max_F, &u->TSp2Max_F, &u->TSp3Max_F, &u->TSp4Max_F, &u->TSp5Max_F};
    for (int s = 0; s < 5; ++s) {
      *vorrang[s] = static_cast<int8_t>(5 - s);
      *maxC[s] = static_cast<int16_t>(610 + s);
      *maxF[s] = static_cast<int16_t>(1410 + s);
    }
    for (const uint8_t einheit : {0, 1}) {
      env->temperaturEinheit = einheit;
      p = SolarKuehlungParameter{};
      Tcc_LadeParameter(env, &k, &p);
      for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(p.vorrang[s], 5 - s) << s;
        EXPECT_EQ(p.tSpMax[s], (einheit != 0 ? 1410 : 610) + s) << s;
        EXPECT_EQ(p.tSpMaxHysterese[s], einheit != 0 ? 90 : 50) << s;
      }
    }
    env->temperaturEinheit = 0;
    u->Vorrang2 = 4;
    u->TSp2Max_C = 800;
    u->TSp2Max_F = 1760;
  }

  // The variant byte: 1 and 2 each select one variant, any other value none;
  // store cooling only with its flag.
  struct Variante {
    int8_t kuehlung;
    uint8_t optionen;
    int v1, v2, speicherkuehlung;
  };
  for (const Variante& v : {Variante{1, 0, 1, 0, 0}, Variante{2, 0, 0, 1, 0}, Variante{3, 0, 0, 0, 0}}) {
    U()->Kuehlung = v.kuehlung;
    U()->Optionen = v.optionen;
    p = SolarKuehlungParameter{};
    Tcc_LadeParameter(env, &k, &p);
    EXPECT_EQ(p.variante1, v.v1) << int{v.kuehlung};
    EXPECT_EQ(p.variante2, v.v2) << int{v.kuehlung};
    EXPECT_EQ(p.speicherkuehlung, v.speicherkuehlung) << int{v.kuehlung};
  }
  U()->Optionen = Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit;

  // Fahrenheit: the second variants and the twins of the built-in constants.
  env->temperaturEinheit = 1;
  U()->Kuehlung = 2;
  U()->Speicherkuehlung_dTEin_K = 200;
  U()->Speicherkuehlung_dTEin_R = 360;
  U()->Speicherkuehlung_dTAus_K = 100;
  U()->Speicherkuehlung_dTAus_R = 180;
  p = SolarKuehlungParameter{};
  Tcc_LadeParameter(env, &k, &p);
  EXPECT_EQ(p.variante2, 1);
  EXPECT_EQ(p.tSpMax[1], 1760);
  EXPECT_EQ(p.tKolMax, 2400);
  EXPECT_EQ(p.tSpMaxHysterese[1], 90);
  EXPECT_EQ(p.tKolMaxHysterese, 90);
  EXPECT_EQ(p.dTEin, 360);
  EXPECT_EQ(p.dTAus, 180);

  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_URLAUBSFUNKTION, 0);
  EXPECT_EQ(Status(), 10);
  EXPECT_EQ(Solar_IsUrlaubAktiv(), 1);
}

TEST_F(SolarUrlaub, AStoreIsOverItsHolidayMaximumUntilItFallsFiveKelvinBelow) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 3);
  Konfiguriere(10202);  // collector S1, stores S2 and S4
  U()->Optionen = Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit;
  U()->Vorrang2 = 1;
  U()->TSp2Max_C = 800;
  auto temperatur = [](int n, int wert) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    live->Wert_C = static_cast<int16_t>(wert);
    live->Wert_F = static_cast<int16_t>(wert * 9 / 5 + 320);
    live->Status = 7;
  };
  temperatur(1, 300);
  temperatur(2, 300);
  struct Schritt {
    int speicher;
    bool ueber;
  } schritte[] = {{790, false}, {800, true}, {760, true}, {750, false}};
  for (const Schritt& s : schritte) {
    temperatur(4, s.speicher);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    EXPECT_EQ(Solar_GetUrlaubKuehlungRecord()->ueberMaximum & 0x02, s.ueber ? 0x02 : 0) << s.speicher;
  }
}

TEST_F(SolarUrlaub, TheExcessHeatRelayMeetsItsRequestsThroughFunction18Index0) {
  U()->Ueberwaermeabfuhr_Relais1_Funktion = static_cast<int16_t>(F(18, 1));  // as once stored from the menu
  Konfiguriere(10101);
  EXPECT_EQ(static_cast<uint16_t>(U()->Ueberwaermeabfuhr_Relais1_Funktion), F(18, 0));

  // Creating it from the menu writes (18, 0), whatever the field held.
  Abfuhr(1);
  const BlockKontext vorher = Objekt(SOLAR_KLASSE_UEBERWAERMEABFUHR);
  Tcc_LoescheBlockObjekt(env, SOLAR_GRUPPE, static_cast<int8_t>(vorher.objekt));
  U()->Ueberwaermeabfuhr_Relais1_Funktion = 0;
  ASSERT_NE(Tcc_BlockObjektNeu(env, SOLAR_GRUPPE, SOLAR_KLASSE_UEBERWAERMEABFUHR, 1), 0);
  EXPECT_EQ(static_cast<uint16_t>(U()->Ueberwaermeabfuhr_Relais1_Funktion), F(18, 0));

  // The function-block frame: thermostat 1 with the holiday thresholds, on
  // only while holiday days are set and the dissipation is switched on.
  U()->Ueberwaermeabfuhr_TEin_C = 850;
  U()->Ueberwaermeabfuhr_TAus_C = 800;
  const BlockKontext k = Objekt(SOLAR_KLASSE_UEBERWAERMEABFUHR);
  struct Fall {
    int tage;
    int aktiviert;
    uint8_t erwartet;
  };
  for (const Fall f : {Fall{0, 1, 0}, Fall{2, 0, 0}, Fall{2, 1, 1}}) {
    Values_SetRawById(ValueId_Urlaubsfunktion_Tage, f.tage);
    Abfuhr(f.aktiviert);
    FunktionsblockRahmen r;
    Funktionsblock_RahmenVorgaben(env, &r);
    Tcc_LadeParameter(env, &k, &r);
    EXPECT_EQ(r.aktiviert, f.erwartet) << f.tage << f.aktiviert;
    EXPECT_EQ(r.aktor, F(18, 0));
    EXPECT_EQ(r.optThermostat1, 1);
    EXPECT_EQ(r.optThermostat2, 0);
    EXPECT_EQ(r.th1Ein, 850);
    EXPECT_EQ(r.th1Aus, 800);
    EXPECT_EQ(r.wsuStatus, 6);
  }
  // In Fahrenheit the thresholds' Fahrenheit twins.
  U()->Ueberwaermeabfuhr_TEin_F = 1850;
  U()->Ueberwaermeabfuhr_TAus_F = 1760;
  env->temperaturEinheit = 1;
  FunktionsblockRahmen r;
  Funktionsblock_RahmenVorgaben(env, &r);
  Tcc_LadeParameter(env, &k, &r);
  env->temperaturEinheit = 0;
  EXPECT_EQ(r.th1Ein, 1850);
  EXPECT_EQ(r.th1Aus, 1760);

  // The creation writes the function and the actuator number it changes at
  // once, each on its own, and leaves the store alone when both already hold.
  struct Schritt {
    const char* was;
    bool funktionLoeschen, nrLoeschen, geschrieben;
  } schritte[] = {
      {"the function changed", true, false, true},
      {"the actuator number changed", false, true, true},
      {"nothing changed", false, false, false},
  };
  const int8_t nr = U()->Ueberwaermeabfuhr_Relais1_Nr;
  ASSERT_NE(nr, 0);
  for (const Schritt& s : schritte) {
    if (s.funktionLoeschen) U()->Ueberwaermeabfuhr_Relais1_Funktion = 0;
    if (s.nrLoeschen) U()->Ueberwaermeabfuhr_Relais1_Nr = 0;
    StoreRequestLog::Entries().clear();
    Solar_Ueberwaermeabfuhr_Benutzer.objektErzeugt(env, &k);
    EXPECT_EQ(static_cast<uint16_t>(U()->Ueberwaermeabfuhr_Relais1_Funktion), F(18, 0)) << s.was;
    EXPECT_EQ(U()->Ueberwaermeabfuhr_Relais1_Nr, nr) << s.was;
    EXPECT_EQ(!StoreRequestLog::Writes().empty(), s.geschrieben) << s.was;
  }
}

TEST_F(SolarUrlaub, TheExcessHeatRelaySwitchesAtTheHolidayThresholds) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 2);
  Abfuhr(1);
  U()->Ueberwaermeabfuhr_Sensor1_Nr = 3;
  U()->Ueberwaermeabfuhr_TEin_C = 850;
  U()->Ueberwaermeabfuhr_TAus_C = 800;
  Konfiguriere(10101);
  // Created from the menu: an actuator record, which the installer puts on relay 2.
  Tcc_LoescheBlockObjekt(env, SOLAR_GRUPPE, static_cast<int8_t>(Objekt(SOLAR_KLASSE_UEBERWAERMEABFUHR).objekt));
  ASSERT_NE(Tcc_BlockObjektNeu(env, SOLAR_GRUPPE, SOLAR_KLASSE_UEBERWAERMEABFUHR, 1), 0);
  ASSERT_NE(U()->Ueberwaermeabfuhr_Relais1_Nr, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(U()->Ueberwaermeabfuhr_Relais1_Nr))->RelaisNr, 0);  // no relay yet
  Aktor_TeilA(Aktor_GetRecord(U()->Ueberwaermeabfuhr_Relais1_Nr))->RelaisNr = 2;
  Konfiguriere(10101);
  Konfiguriere(10101);  // the relay's actuator on its channel
  // The thermostat starts off, as after power-up: its record outlives a test.
  const BlockKontext abfuhr = Objekt(SOLAR_KLASSE_UEBERWAERMEABFUHR);
  EXPECT_EQ(Solar_Urlaubsfunktion_TeilRam(Solar_Urlaubsfunktion_DescriptorOf(1))->Ueberwaermeabfuhr_Sensor1_Funktion,
            Tcc_ErzeugeEingangsFunktion(17, abfuhr.benutzerNr));
  auto* daten = static_cast<FunktionsblockDaten*>(Tcc_GetInstanzDaten(env, &abfuhr));
  ASSERT_NE(daten, nullptr);
  *daten = FunktionsblockDaten{};
  auto anfrage = [&](int celsius) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(3));
    live->Wert_C = static_cast<int16_t>(celsius);
    live->Wert_F = static_cast<int16_t>(celsius * 9 / 5 + 320);
    live->Status = 7;
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_UEBERWAERMEABFUHR, 0);
    uint8_t prioritaet = 0;
    int32_t wert = -1;
    Tcc_GetEingangsWertByAktorFunktion(env, F(18, 0), 1, &prioritaet, &wert);
    return wert;
  };
  EXPECT_EQ(anfrage(840), 0);
  EXPECT_EQ(anfrage(850), 100);
  EXPECT_EQ(anfrage(810), 100);
  EXPECT_EQ(anfrage(800), 0);
  // The holiday over: nothing is dumped.
  EXPECT_EQ(anfrage(900), 100);
  // The store cooling's option alone dumps nothing.
  const uint8_t optionen = static_cast<uint8_t>(U()->Optionen);
  U()->Optionen = Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit;
  EXPECT_EQ(anfrage(900), 0);
  U()->Optionen = optionen;
  EXPECT_EQ(anfrage(900), 100);
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  EXPECT_EQ(anfrage(900), 0);

  // Switched off, the rebuild releases its actuator record.
  const int8_t aktor = U()->Ueberwaermeabfuhr_Relais1_Nr;
  Abfuhr(0);
  Konfiguriere(10101);
  EXPECT_EQ(U()->Ueberwaermeabfuhr_Relais1_Nr, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(aktor))->Funktion, 0);
  // Created again and deleted, it frees its record.
  Abfuhr(1);
  Tcc_LoescheBlockObjekt(env, SOLAR_GRUPPE, static_cast<int8_t>(Objekt(SOLAR_KLASSE_UEBERWAERMEABFUHR).objekt));
  ASSERT_NE(Tcc_BlockObjektNeu(env, SOLAR_GRUPPE, SOLAR_KLASSE_UEBERWAERMEABFUHR, 1), 0);
  const int8_t neu = U()->Ueberwaermeabfuhr_Relais1_Nr;
  ASSERT_NE(neu, 0);
  ASSERT_EQ(static_cast<uint16_t>(Aktor_TeilA(Aktor_GetRecord(neu))->Funktion), F(18, 0));
  Tcc_LoescheBlockObjekt(env, SOLAR_GRUPPE, static_cast<int8_t>(Objekt(SOLAR_KLASSE_UEBERWAERMEABFUHR).objekt));
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(neu))->Funktion, 0);
}

// The holiday cooling runs with the standby cooling, after the loading release
// and before frost protection and the loading control; the excess-heat
// dissipation runs after the output stage.
TEST_F(SolarUrlaub, TheHolidayClassesRunAtTheirPriorities) {
  Konfiguriere(10101);
  Abfuhr(1);
  Konfiguriere(10101);
  const std::pair<const BlockKlassenBeschreibung*, int8_t> klassen[] = {{&Solar_Urlaubsfunktion_Klasse, -22},
                                                                        {&Solar_Ueberwaermeabfuhr_Klasse, 25}};
  for (const auto& [beschreibung, prioritaet] : klassen) {
    const TccBlockKlasse* klasse = nullptr;
    for (const TccBlockKlasse& c : env->bloecke.klassen)
      if (c.gruppe == SOLAR_GRUPPE && c.beschreibung == beschreibung) klasse = &c;
    ASSERT_NE(klasse, nullptr) << int{prioritaet};
    EXPECT_EQ(klasse->prioritaet, prioritaet);
  }
}

}  // namespace

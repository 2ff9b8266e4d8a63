#pragma once
// The solar control: block group 1 (collectors, stores, loading release,
// loading control, status, function monitoring, holiday cooling, excess-heat
// dissipation), the exchange record through which the solar blocks reach one
// another's records, and the services the control core and the heating side
// call.
#include <cstdint>

#include "TccBloecke.h"
#include "Values_Directory.h"

struct Umgebung;
struct SolarAustausch;

// The environment's application bytes that the solar configuration fills.
enum : int {
  SOLAR_UB_SYSTEMNR = 0,         // low 8 bits of the system number
  SOLAR_UB_KOLLEKTOREN = 1,      // collector count a
  SOLAR_UB_SPEICHER = 2,         // store count b
  SOLAR_UB_PARALLEL = 3,         // 1 when the stores can be loaded in parallel
  SOLAR_UB_ANORDNUNG = 4,        // pump arrangement 2, 4 or 6
  SOLAR_UB_KOLLEKTORSENSOREN = 5,  // bit n-1: collector n bound its sensor
  SOLAR_UB_SPEICHERSENSOREN = 6,   // bit n-1: store n bound its sensor
};
inline constexpr uint8_t SOLAR_ANORDNUNG_KOLLEKTORPUMPEN = 2;
inline constexpr uint8_t SOLAR_ANORDNUNG_PRIMAERPUMPE = 4;
inline constexpr uint8_t SOLAR_ANORDNUNG_SPEICHERPUMPEN = 6;

// Solar actuator function ids.
inline constexpr uint8_t SOLAR_AKTOR_KOLLEKTORPUMPE = 2;
inline constexpr uint8_t SOLAR_AKTOR_KOLLEKTORVENTIL = 3;
inline constexpr uint8_t SOLAR_AKTOR_PRIMAERPUMPE = 4;
inline constexpr uint8_t SOLAR_AKTOR_SPEICHERPUMPE = 6;
inline constexpr uint8_t SOLAR_AKTOR_SPEICHERVENTIL = 7;
inline constexpr uint8_t SOLAR_AKTOR_DREIWEGEVENTIL = 8;
inline constexpr uint8_t SOLAR_AKTOR_UEBERWAERME = 18;

// Relay roles: the index of a relay's entry in the exchange record's tables.
inline constexpr int SOLAR_ROLLEN = 22;
// Role of actuator function (id, index); -1 for none.
int Solar_RolleVon(uint8_t id, uint8_t index);

// Block group 1 and its classes.
inline constexpr int8_t SOLAR_GRUPPE = 1;
enum : int8_t {
  SOLAR_KLASSE_KOLLEKTOREN = 1,
  SOLAR_KLASSE_SPEICHER = 2,
  SOLAR_KLASSE_LADEFREIGABE = 3,
  SOLAR_KLASSE_LADESTEUERUNG = 4,
  SOLAR_KLASSE_STATUS = 5,
  SOLAR_KLASSE_FUNKTIONSKONTROLLE = 6,
  SOLAR_KLASSE_URLAUBSFUNKTION = 7,
  SOLAR_KLASSE_UEBERWAERMEABFUHR = 8,
};
inline constexpr uint32_t SOLAR_SIGNATUR_KOLLEKTOREN = 0xA9680338u;
inline constexpr uint32_t SOLAR_SIGNATUR_SPEICHER = 0xD9ED1874u;
inline constexpr uint32_t SOLAR_SIGNATUR_LADEFREIGABE = 0x748BD5D6u;
inline constexpr uint32_t SOLAR_SIGNATUR_LADESTEUERUNG = 0xBAA5726Du;
inline constexpr uint32_t SOLAR_SIGNATUR_STATUS = 0xA351BE5Au;
inline constexpr uint32_t SOLAR_SIGNATUR_FUNKTIONSKONTROLLE = 0xAF25A61Cu;
inline constexpr uint32_t SOLAR_SIGNATUR_KUEHLUNG = 0x6F782115u;

// ----------------------------------------------------------- block records

// Collectors record: one for all collectors, bit c-1 = collector c.
struct SolarKollektoren {
  uint8_t definiert;
  uint8_t sensorFehler;
  uint8_t ueberTnot;
  uint8_t ueberTmin;
  uint8_t gesperrt;
  uint8_t nichtFreigegeben;
  uint16_t sensorFunktion[3];
};

// Per collector c: the store-by-store differences against it.
struct SolarSpeicherKollektor {
  uint8_t differenzEin;         // collector against store
  uint8_t differenzVorlaufEin;  // flow against return
  uint8_t ladebedingung;
  int16_t differenzMinusSoll[5];
  int16_t drehzahlAnteil[5];
  int16_t differenz[5];
};

// Stores record: one for all stores, bit i = store i+1.
struct SolarSpeicher {
  uint8_t sensorFehlerMaske[5];  // per store, bit j = sensor j
  uint8_t sicherheitMaske[5];
  uint8_t sicherheitFeinMaske[5];
  uint8_t tmaxMaske[5];
  uint8_t definiert;
  uint8_t nichtAktiviert;
  uint8_t sensorFehler;
  uint8_t ueberSicherheit;
  uint8_t ueberSicherheitFein;
  uint8_t ueberTmax;
  uint8_t ueberTmax5;
  uint8_t ueberTmax10;
  uint8_t tsollErreicht;
  SolarSpeicherKollektor kollektor[3];
  uint8_t vorrang[5];
  uint8_t minDrehzahl[5];
  uint16_t tMin[5];
  uint16_t dTsoll[5];
  uint16_t anstieg[5];
  uint8_t gesperrt;
  uint8_t gesperrtKopie;
  uint8_t gesperrtFein;
  uint8_t reihenfolge[5];  // store numbers 1..5, hottest first
  uint16_t sensorFunktion[5];
};

// Loading release: states of each pair of collector and store.
enum : uint8_t {
  SOLAR_FREIGABE_AUS = 0,
  SOLAR_FREIGABE_VORLAUF = 1,
  SOLAR_FREIGABE_MINDESTLAUF = 2,
  SOLAR_FREIGABE_LADEN = 3,
};
struct SolarFreigabeKollektor {
  uint8_t m0, m1, m2;
  uint16_t timer[5];
  uint8_t zustand[5];
  uint8_t angefordert;
  uint8_t kuehlung;
  uint8_t ladbar;
  uint8_t angefordertLadbar;
  uint8_t fortschritt[5];
  uint8_t mindestlauf;
};
struct SolarLadefreigabe {
  SolarFreigabeKollektor kollektor[3];
  uint8_t m0;
  uint8_t m1;
  uint8_t m2;
  uint8_t ohneSpeicherM0;
  uint8_t ohneSpeicherM1;
  uint8_t kuehlung;
  uint8_t ladbar;
  uint8_t angefordertLadbar;
  uint8_t kollektorenAngefordert;
  uint8_t mindestlaufLadbar;
  uint8_t niedrigsterFortschritt;
};

// Loading control.
enum : int {
  SOLAR_LS_L1 = 0, SOLAR_LS_L2, SOLAR_LS_L3, SOLAR_LS_L4,
  SOLAR_LS_C1, SOLAR_LS_C2, SOLAR_LS_C3, SOLAR_LS_C4,
  SOLAR_LS_H1, SOLAR_LS_H2, SOLAR_LS_H3, SOLAR_LS_H4,
  SOLAR_LS_F1, SOLAR_LS_F2, SOLAR_LS_F3, SOLAR_LS_F4,
  SOLAR_LS_R1, SOLAR_LS_R2, SOLAR_LS_R3, SOLAR_LS_R4,
  SOLAR_LS_ALLE_FUNKTIONEN,
  SOLAR_LS_MASKEN,  // 21
};
struct SolarLadeKollektor {
  uint8_t spreizung;
  uint8_t masken[SOLAR_LS_MASKEN];
  uint8_t pausenDrehzahl;
  uint8_t extWtZustand[5];
  uint16_t extWtNachlauf[5];
};
struct SolarLadesteuerung {
  SolarLadeKollektor kollektor[3];
  uint8_t kollektorenMitSpeicher;
  uint8_t summe[SOLAR_LS_MASKEN];
  uint8_t summePausenDrehzahl;
  // Single-store choice.
  uint8_t zielErreicht;
  uint8_t kandidaten;
  uint8_t gewaehlt;
  uint8_t modus;
  int16_t zielTemperatur;
  // Store sequencing.
  uint8_t pendelZustand;
  uint16_t pendelTimer;
  int16_t pendelKollektorTemperatur[3];
  uint8_t oPausendrehzahl;
  uint8_t pausendrehzahl;
  // Pump delay per demand D1..D4 (its setting reaches 600 s: kept whole).
  uint16_t pumpenverzoegerung;
  uint8_t verzoegerungZustand[4][5];
  uint16_t verzoegerungTimer[4][5];
  uint8_t verzoegert[4];
};

// The leading fields of the records of the optional functions the loading
// release and the loading control visit through the exchange record's class
// keys: flow-rate monitoring, pressure monitoring and excess heat.
inline constexpr uint32_t SOLAR_SIGNATUR_VOLUMENSTROM = 0x9791181Cu;
inline constexpr uint32_t SOLAR_SIGNATUR_DRUCK = 0x0872E8BAu;
inline constexpr uint32_t SOLAR_SIGNATUR_UEBERWAERME = 0xB1579CB5u;
struct SolarVolumenstromDaten {
  uint8_t geladenVorher;
  uint16_t timer;
  uint8_t gesperrt;  // stores blocked by the fault
  uint8_t gemeldet;
};
struct SolarDruckDaten {
  uint8_t gesperrt;  // stores blocked by over- or underpressure
  uint8_t ueberdruck;
  uint8_t ueberdruckMaske;
  uint8_t minderdruck;
  uint8_t minderdruckMaske;
};
struct SolarUeberwaermeDaten {
  uint8_t ueber1;  // bit c-1: collector c above threshold 1
  uint8_t ueber2;
  uint8_t ventil;  // collectors to circulate into a store
};

// The record of the cooling function (standby cooling or the holiday cooling)
// that the exchange record names: its candidates per collector and the
// stores it chose for collector cooling (variants 1 and 2) and store cooling.
struct SolarKuehlungDaten {
  uint8_t imFenster;
  int16_t eingang;
  uint8_t quelle;
  uint8_t freigabe;
  uint8_t ueberMaximum;
  uint8_t kollektorenUeberTKolMax;
  uint8_t waermerAls[3];
  uint8_t kandidat1[3];
  uint8_t kandidat2[3];
  uint8_t kandidatSpeicher[3];
  uint8_t gewaehlt1;
  uint8_t gewaehlt2;
  uint8_t gewaehltSpeicher;
  uint8_t ergebnis;
  uint8_t kollektoren;
};

// The records of the optional-function types with their own instance data,
// which the loading release, the loading control, the output stage and the
// function monitoring read through the exchange record. Each type's class
// fills its record; a type without objects leaves it cleared, which reads as
// "no such function".

// Tube collector (type 1), shared by its instances.
struct SolarRoehrenkollektorDaten {
  uint8_t kollektoren;   // collectors covered
  uint8_t imFenster;     // collectors inside the time window
  uint8_t pause;         // collectors in the pause phase
  uint8_t verzoegerung;  // collectors in the pump-delay phase
  uint8_t lauf;          // collectors in the run phase
  uint8_t grund[3];      // reason code per collector
  uint8_t erlaubt[3];    // per instance: collectors allowed to run
  uint8_t phase[3];      // per instance: 0 idle, 1 pause, 2 pump delay, 3 run
  uint16_t timer[3];     // per instance: phase timer (s)
};

// Bypass (type 2), shared by its instances.
struct SolarBypassDaten {
  uint16_t relaisFunktion[3];  // per collector
  uint16_t pumpeFunktion[3];   // per collector: actuator function of the bypass pump
  uint16_t ventilFunktion[3];  // per collector: actuator function of the bypass valve
  uint8_t kollektoren;         // collectors with a bypass
  uint8_t sensorUngueltig;     // collectors whose bypass reading is invalid
  uint8_t ventilInvertiert;    // collectors with an inverted valve
  int16_t differenz[3][5];     // TBypass - TSp per collector and store
  uint8_t ladbar[3];           // per collector: stores that may be loaded
  uint8_t sperre;              // invalid or no bypass
};

// Irradiation bypass (type 3, one instance).
struct SolarKtBypassDaten {
  uint8_t kollektoren;
  uint8_t kollektorenVorher;
  uint8_t zustand[3];
  uint16_t timer[3];
  uint8_t freigegeben;
  uint8_t oSpMaxAus;
};

// Target temperature (type 4, one instance).
struct SolarZieltemperaturDaten {
  uint8_t vorhanden;  // 255 while active
  uint8_t sensorFehler;
  uint16_t drehzahlStufe;  // percent
  uint8_t sensorFehlerKopie;  // read by the output stage
};

// Frost protection (type 5), shared by its instances.
struct SolarFrostschutzDaten {
  uint8_t kollektoren;      // collectors covered
  uint8_t frost;            // collectors in frost mode
  uint8_t zuKalt[3];        // per collector: stores too cold
  uint8_t ersteWahl[3];     // per collector: first-priority usable stores
  uint8_t nutzbar[3];       // per collector: usable stores
  uint8_t umwaelzen[3];     // per collector: stores to circulate
  uint8_t umwaelzend;       // collectors circulating
};

// External heat exchanger (type 9), shared by instances 1..5; arrays by store
// unless named per instance.
struct SolarExtWtDaten {
  uint8_t speicherMaske[5];          // per instance
  uint16_t relaisFunktion[5];        // per instance
  uint16_t aktorFunktion[5];         // per instance: its primary-side pump (id 11), 0 = none
  uint16_t aktorFunktionSekundaer[5];  // per instance: its secondary-side pump (id 12), 0 = none
  uint8_t vorhanden;                 // stores with an exchanger
  uint8_t sensorUngueltig;
  uint8_t zielOption;
  uint8_t sekundaerUngueltig;
  uint8_t primaerWarm;
  uint8_t primaerFrost;
  uint8_t speicherFrost;
  uint8_t primaerUeberTnot;
  uint8_t drehzahl[5];
  int16_t letzterQuotient[5];
  uint32_t laufTimer[5];
  uint8_t primaerDrehzahlStufe[5];   // from the store's dT and step
  uint8_t primaerStufe[5];           // (speed + 1) / 2
  uint8_t sekundaerStufe[5];         // speed / 2
  uint16_t nachlauf[5];
  uint8_t minDrehzahl[5];            // the actuator's minimum speed
  uint8_t gesperrt;
};

// Drainback (type 10, one instance).
struct SolarDrainBackDaten {
  uint8_t vorhanden;  // 255 while active
  uint16_t boosterRelaisFunktion;
  uint16_t boosterAktorFunktion;
  uint8_t zustand[3];  // 0 off, 1 filling, 2 running, 3 stopped, 4 drain pulse
  uint16_t timer[3];
  uint16_t initialisierungszeit[3];
  uint16_t fuellzeit[3];  // fill plus recovery time for the loading control
  uint8_t fuellen;
  uint8_t drainPuls;
  uint8_t boosterEin;
  uint8_t fuelltIrgendwo;
  uint16_t kuerzesterFuellTimer;
};

// What the status and output stage last showed.
struct SolarStatusDaten {
  uint8_t anzeige;      // Solar_Status_StatusAnzeige
  uint8_t kollektoren;  // collectors with a request of any kind
  uint8_t speicher;     // stores in one of the collectors' request masks
};

// The instance record of the function monitoring.
struct SolarKontrolleDaten {
  uint8_t vorhanden[12];  // per check: the message is present
  uint8_t merker[12];     // per check: latched until reset
  uint8_t dtBit[3];       // per collector: bit s-1 for store s
  uint16_t dtZaehler[3][5];
  uint8_t nachtBit;  // bit c-1 for collector c
  uint16_t nachtZaehler[3];
  uint8_t kuehlungGesehen;
  uint8_t vlrlZustand[3];  // 0 none, 1 pump off, 2 started, 3 rise seen, 4 failed start
  uint16_t vlrlZaehler[3];
  int16_t vlrlReferenz[3];
  uint8_t vlrlFehlstarts[3];
  uint8_t unterbrechungNr;  // latched highest input numbers
  uint8_t kurzschlussNr;
  uint8_t spMaxBits;
  uint8_t spMaxWaehrendKuehlung;
  uint32_t datenspeicherSumme;
  uint32_t uhrZeit;
  uint16_t uhrZaehler;
};
SolarKontrolleDaten* Solar_GetKontrolleRecord();

// The frame of the cooling unit that the standby cooling (optional function
// Bereitschaft) and the holiday cooling (class 7) run on; each class's load
// operation fills it, the unit chooses the stores into its SolarKuehlungDaten.
struct SolarKuehlungParameter {
  SolarAustausch* austausch;
  uint8_t aktiv;
  uint8_t variante1;
  uint8_t variante2;
  uint8_t speicherkuehlung;
  uint8_t quelle1;  // the time window may be the source of store cooling
  uint8_t quelle2;  // the input reading may be
  uint8_t vorrang[5];
  int16_t tKolMax;
  int16_t tKolMaxHysterese;
  int16_t dTEin;
  int16_t dTAus;
  uint32_t fensterBeginn;  // seconds of the environment clock
  uint32_t fensterEnde;
  uint16_t eingangFunktion;
  int16_t tSpMax[5];
  int16_t tSpMaxHysterese[5];
};
// The cooling unit's process and per-pass reset of the class's record.
int32_t Solar_Kuehlung_Verarbeite(Umgebung* env, const BlockKontext* k);
void Solar_Kuehlung_Ruecksetzen(Umgebung* env, const BlockKontext* k);

// ---------------------------------------------------------- exchange record

// A class of another block group, found by group and class number.
struct SolarKlassenSchluessel {
  uint8_t gruppe;
  uint8_t klasse;
};

// Rebuilt at every reconfiguration: cleared, its record pointers and class
// keys set, then the configuration fills the actuator functions by role.
// A reader takes a null record as "no such function".
struct SolarAustausch {
  uint16_t relaisFunktion[SOLAR_ROLLEN];
  uint16_t aktorFunktion[SOLAR_ROLLEN];
  SolarKollektoren* kollektoren;
  SolarSpeicher* speicher;
  SolarBypassDaten* bypass;
  SolarKtBypassDaten* ktBypass;
  SolarExtWtDaten* extWt;
  SolarDrainBackDaten* drainBack;
  SolarLadefreigabe* ladefreigabe;
  SolarKuehlungDaten* kuehlung;
  SolarFrostschutzDaten* frostschutz;
  SolarRoehrenkollektorDaten* roehrenkollektor;
  SolarZieltemperaturDaten* zieltemperatur;
  SolarKlassenSchluessel volumenstrom;
  SolarKlassenSchluessel druck;
  SolarKlassenSchluessel ueberwaerme;
  SolarLadesteuerung* ladesteuerung;
  // Collectors or stores taken by the optional functions bound to them.
  struct {
    uint8_t bypass;
    uint8_t ktBypass;
    uint8_t frostschutz;
    uint8_t roehrenkollektor;
    uint8_t ueberwaerme;
    uint8_t extWt;
    uint8_t nhUnterdrueckung;
  } belegt;
};
// The solar area of the control core's state block holds it
// (AnlageZustand::solarZustand, checked where Solar_GetAustausch places it).

// The exchange record of the environment's state block; null without one.
SolarAustausch* Solar_GetAustausch(const Umgebung* env);
// The records of the solar classes (one set for the control).
SolarKollektoren* Solar_GetKollektorenRecord();
SolarSpeicher* Solar_GetSpeicherRecord();
SolarLadefreigabe* Solar_GetLadefreigabeRecord();
SolarLadesteuerung* Solar_GetLadesteuerungRecord();
// The holiday cooling's record (class 7).
SolarKuehlungDaten* Solar_GetUrlaubKuehlungRecord();
// The instance records of the optional-function types with their own data.
SolarKuehlungDaten* Solar_GetBereitschaftRecord();
SolarBypassDaten* Solar_GetBypassRecord();
SolarKtBypassDaten* Solar_GetKtBypassRecord();
SolarExtWtDaten* Solar_GetExtWtRecord();
SolarDrainBackDaten* Solar_GetDrainBackRecord();
SolarFrostschutzDaten* Solar_GetFrostschutzRecord();
SolarRoehrenkollektorDaten* Solar_GetRoehrenkollektorRecord();
SolarZieltemperaturDaten* Solar_GetZieltemperaturRecord();
// Clears the records' persistent states (start-up, tests).
void Solar_LoescheRecords();

// ---------------------------------------------------------------- services

// Clears the exchange record and sets its record pointers and class keys.
void Solar_ResetZustand(Umgebung* env);
// Builds block group 1 for the system number; a number that cannot be built
// here is reported and layout 1-1-1 is built instead.
void Solar_ConfigureSystem(Umgebung* env, int32_t systemId);
void Solar_RefreshKollektorSpeicherNames(Umgebung* env);
// 1 while the sun loads one of the stores of the mask (and, with withTarget,
// the store has reached its target temperature).
int32_t Solar_IsBeladungAktiv(const Umgebung* env, uint8_t speicherMaske, uint8_t mitSoll);
int Solar_SetNeustartErkannt();
// 1 while holiday days are set.
int32_t Solar_IsUrlaubAktiv();
void Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(ValueId id, const ValueRecord* record,
                                                               int32_t oldValue, int32_t newValue);
void Solar_SetUeberwaermeabfuhrObjekt(int32_t ein);

// Registrar and list of the solar optional functions (group 2).
void Solar_RegisterWfTypes(Umgebung* env);
void Solar_RefreshWfList(Umgebung* env);

#pragma once
// The heating circuits Heizung_Heizkreis1 .. Heizung_Heizkreis7: block
// objects 1..7 of block group 6 (class 1, "Intern"). The slots tie each
// circuit to its parameter, counter and live records, its screed-drying
// monitoring record and its instance data; registration, the list rebuild,
// create, delete and the per-cycle control of a circuit live here and in
// Heizung_HeizkreisRegelung.cpp.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"

inline constexpr int HEIZKREIS_ANZAHL = 7;
inline constexpr int8_t HEIZKREIS_GRUPPE = 6;
inline constexpr int8_t HEIZKREIS_KLASSE_INTERN = 1;
inline constexpr int HEIZKREIS_DATEN = 164;  // bytes of instance data per circuit
inline constexpr ValueId HEIZKREIS_ERSTE_ID = 13682;
inline constexpr int HEIZKREIS_FENSTER = 495;  // ids per circuit
inline constexpr uint16_t HEIZKREIS_MENU_BASIS = 266;
inline constexpr uint16_t HEIZKREIS_STATUSMENU_BASIS = 744;

// Actuator-function ids of a circuit (function = Nr << 8 | id).
enum : uint8_t {
  HEIZKREIS_ID_PUMPE = 39,
  HEIZKREIS_ID_VENTIL = 40,
  HEIZKREIS_ID_MISCHER_AUF = 41,
  HEIZKREIS_ID_MISCHER_ZU = 42,
  HEIZKREIS_ID_NACHHEIZUNG = 43,
  HEIZKREIS_ID_LADEPUMPE = 44,
  HEIZKREIS_ID_RTH1 = 45,  // 45..49 for room thermostats 1..5
  HEIZKREIS_ID_KUEHLUNG = 50,
  HEIZKREIS_ID_TAUPUNKT = 51,
  HEIZKREIS_ID_PUMPE_KOMBINIERT = 55,
  HEIZKREIS_ID_TEMPERATUR_NH = 59,
  HEIZKREIS_ID_NOTAUS = 69,
};

// One circuit. Entry 0 is all zero and stands for no circuit.
struct HeizkreisSlot {
  const HeizkreisRecord* node;
  uint32_t dataOffset;  // place of the instance data among the circuits' data
  ValueId firstId;      // the circuit's group value; its window is firstId .. firstId + 494
  const EstrichtrocknungHeizkreisRecord* screed;
  ValueId nameId;
  uint8_t* daten;  // the instance data (HEIZKREIS_DATEN bytes)
};

const HeizkreisSlot* Heizung_GetHeizkreis(int32_t n);
const HeizkreisRecord* Heizung_GetHeizkreisNode(int32_t n);
const HeizkreisSlot* Heizung_FindHeizkreisByValueId(int32_t id);
HeizkreisTeilA* Heizung_HeizkreisParameter(int32_t n);
HeizkreisTeilRam* Heizung_HeizkreisLive(int32_t n);

void Heizung_RegisterHeizkreise(Umgebung* env);
void Heizung_RefreshHeizkreisList(Umgebung* env);
int32_t Heizung_HasFreeHeizkreis();
// Releases the circuit's timers and puts its records back to the defaults.
void Heizung_ResetHeizkreis(int32_t n);

// Operating-mode change of circuit n (on-change of its Betriebsart).
void Heizung_OnBetriebsartChange(int32_t n, int32_t neu);
// The display opened (1) or closed (0) the holiday days' edit that a change to
// holiday mode asks for; while it is open, a holiday mode without days is kept.
void Heizung_SetUrlaubEingabeOffen(int32_t offen);
int32_t Heizung_IsUrlaubEingabeOffen();

// ---- hooks of the screed drying -------------------------------------------
// The circuit's flow reading of its last cycle; *status 7 when valid.
int32_t Heizung_GetHeizkreisVorlauf(int32_t n, uint8_t* status);
// One cycle of the five monitoring timers of a screed record: flow reading and
// its validity, the circuit's maximum flow, the screed's maximum, rise and
// set point, the rise time in hours; the mask latches.
struct HeizkreisEstrichGrenzen {
  int32_t vorlaufMax;
  int32_t estrichMax;
  int32_t anstieg;
  int32_t soll;
  int32_t anstiegszeitStunden;
  int32_t fahrenheit;
};
void Heizung_UeberwacheEstrich(EstrichtrocknungHeizkreisTeilRam* r, bool aktiv, int32_t vorlauf, bool gueltig,
                               const HeizkreisEstrichGrenzen* g);

// ---- hooks of the hot-water heating --------------------------------------------
// 1 while a heating optional function heats hot water (the circuits with
// hot-water priority give way). Answered by the heating optional functions.
int32_t Heizung_IsWarmwasserBereitungAktiv();

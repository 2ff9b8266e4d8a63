#pragma once
// The heating relay functions, the six objects of block group 4: the heat
// requests Heizung_RelaisAnforderung1/2 (a heat source switched by a relay
// and driven by a 0-10 V signal with a flow set point), the pump relays
// Heizung_RelaisPumpe1/2 and the valve relays Heizung_RelaisVentil1/2.
// Consumers reach a heat request through the virtual relays 40 and 41.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"

inline constexpr int8_t HEIZUNG_RELAIS_GRUPPE = 4;
inline constexpr int HEIZUNG_RELAIS_ANZAHL = 6;
inline constexpr int HEIZUNG_QUELLEN = 23;
inline constexpr int HEIZUNG_RELAIS_DATEN = 64;

enum : uint8_t {
  HEIZUNG_KLASSE_ANFORDERUNG = 1,
  HEIZUNG_KLASSE_PUMPE = 2,
  HEIZUNG_KLASSE_VENTIL = 3,
};

// Actuator-function ids.
inline constexpr uint8_t HEIZUNG_ID_ANFORDERUNG_RELAIS = 56;
inline constexpr uint8_t HEIZUNG_ID_ANFORDERUNG_AUSGANG = 57;
inline constexpr uint8_t HEIZUNG_ID_ANFORDERUNG_TEMPERATUR = 58;
inline constexpr uint8_t HEIZUNG_ID_PUMPE = 67;
inline constexpr uint8_t HEIZUNG_ID_VENTIL = 68;

// Slot n = object number 1..6 of group 4; entry 0 is empty.
struct HeizungRelaisSlot {
  uint32_t nummer;  // 1 or 2 within its kind
  const HeizungRelaisAnforderungRecord* anforderung;
  const HeizungRelaisPumpeRecord* pumpe;
  const HeizungRelaisVentilRecord* ventil;
  uint8_t* typTag;
  uint8_t* daten;
  ValueId nameId;
};

// One request source of a heat request (16 bytes in its live record).
struct HeizungQuelle {
  uint32_t GruppeObjektName;  // group << 16 | user number << 8 | class; 0 empty
  uint32_t LetzterZustandWechsel;
  int16_t AktorFunktion;
  int8_t Alter;
  uint8_t reserviert1;
  uint8_t Zustaende;  // bit 0: the consumer requests
  uint8_t reserviert2[3];
};
static_assert(sizeof(HeizungQuelle) == 16);

// A consumer's request relay as it stores it: its actuator function and the
// number of its actuator record.
struct HeizungRelaisPaar {
  int16_t Funktion;
  int8_t Nr;
};

const HeizungRelaisSlot* Heizung_GetRelaisFunktion(int32_t n);
HeizungQuelle* Heizung_GetAnforderungQuelle(int32_t anforderung, int32_t quelle);

void Heizung_RegisterRelaisFunktionen(Umgebung* env);
void Heizung_RefreshRelaisFunktionList(Umgebung* env);

// Consumer side.
void Heizung_RegisterAnforderungQuelle(Umgebung* env, const BlockKontext* verbraucher, const HeizungRelaisPaar* relais);
uint16_t Heizung_VerbindeTemperaturAnforderung(Umgebung* env, int8_t aktor, uint8_t id, uint8_t index);
// Ages the sources of request 1 or 2 and puts them in order; the number of
// sources still requesting.
int32_t Heizung_AltereQuellen(int32_t anforderung);

int32_t Heizung_IsRelaisFunktionMoeglich(int32_t valueId);

// The 0-10 V level in percent for a flow set point (no correction).
int32_t Heizung_AnforderungSpannung(int32_t soll, int32_t t1, int32_t t2, int32_t spannung1, int32_t spannung2);

// Activation of the six functions (on-change callbacks of Aktiviert_Modus).
void Heizung_RelaisAnforderung1_Aktiviert_Modus_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                         int32_t newValue);
void Heizung_RelaisAnforderung2_Aktiviert_Modus_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                         int32_t newValue);
void Heizung_RelaisPumpe1_Aktiviert_Modus_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                   int32_t newValue);
void Heizung_RelaisPumpe2_Aktiviert_Modus_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                   int32_t newValue);
void Heizung_RelaisVentil1_Aktiviert_Modus_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                    int32_t newValue);
void Heizung_RelaisVentil2_Aktiviert_Modus_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                    int32_t newValue);
// The same on a given environment, for object 1..6.
void Heizung_SetRelaisFunktionAktiv(Umgebung* env, int32_t objekt, int32_t aktiv);

#pragma once
// Four system optional functions that switch or modulate one relay: boiler
// loading (type 3) while both of its sensors are cold, heat exchange (type 5)
// by temperature difference with speed control, return-flow boost (type 8)
// by temperature difference with a summer switch-off, and the error relay
// (type 4) that follows the error mask. Each writes its relay function and
// asks its actuator on input 1.
#include <cstdint>

#include "Tcc.h"

struct BoilerladungRahmen {
  uint16_t sensor1;
  uint16_t sensor2;
  uint16_t relaisFunktion;
  uint16_t aktor;
  uint8_t aktiviert;
  int16_t ein;  // a reading at or below it sets the sensor's flag
  int16_t aus;  // at or above it clears the flag
  uint8_t wsuStatus;
  uint8_t status;
  uint8_t relaisStatus;
};
struct BoilerladungDaten {
  uint8_t flag1;
  uint8_t flag2;
  uint8_t laden;
};
void Boilerladung_RahmenVorgaben(const Umgebung* env, BoilerladungRahmen* rahmen);
void Boilerladung_Algorithmus(Umgebung* env, BoilerladungRahmen* rahmen, BoilerladungDaten* daten);

struct WaermeaustauschRahmen {
  uint16_t quelle;
  uint16_t senke;
  uint16_t relaisFunktion;
  uint16_t aktor;
  uint8_t aktiviert;
  uint8_t wsuStatus;
  int16_t dTEin;
  int16_t dTAus;
  int16_t dTSoll;
  int16_t anstieg;
  int16_t tMax;
  int16_t tMin;
  int16_t hysterese;
  int16_t minDrehzahl;
  uint8_t status;
  uint8_t relaisStatus;
  int16_t differenz;
  int16_t ausgabe;
};
struct WaermeaustauschDaten {
  uint8_t differenz;
  uint8_t maximum;
  uint8_t minimum;
  uint16_t drehzahl;
};
void Waermeaustausch_RahmenVorgaben(const Umgebung* env, WaermeaustauschRahmen* rahmen);
void Waermeaustausch_Algorithmus(Umgebung* env, WaermeaustauschRahmen* rahmen, WaermeaustauschDaten* daten);

struct RuecklaufanhebungRahmen {
  uint16_t sensorX;  // return
  uint16_t sensorY;  // source
  uint16_t sensorZ;  // summer sensor
  uint16_t relaisFunktion;
  uint16_t aktor;
  uint8_t aktiviert;
  uint8_t sommerOption;
  uint8_t grenzOption;
  int16_t dTEin;
  int16_t dTAus;
  int16_t tSommerAus;
  int16_t grenze;
  int16_t grenzHysterese;
  uint8_t status;
  uint8_t relaisStatus;
  uint8_t sommerAus;
};
struct RuecklaufanhebungDaten {
  uint8_t differenz;
  uint8_t sommer;
  uint8_t grenze;
};
void Ruecklaufanhebung_RahmenVorgaben(const Umgebung* env, RuecklaufanhebungRahmen* rahmen);
void Ruecklaufanhebung_Algorithmus(Umgebung* env, RuecklaufanhebungRahmen* rahmen, RuecklaufanhebungDaten* daten);

struct FehlerrelaisRahmen {
  uint16_t relaisFunktion;
  uint16_t aktor;
  uint8_t aktiviert;
  uint8_t invertiert;
  uint32_t maske;
  uint8_t status;
  uint8_t relaisStatus;
};
struct FehlerrelaisDaten {
  uint32_t maske;
};
void Fehlerrelais_RahmenVorgaben(const Umgebung* env, FehlerrelaisRahmen* rahmen);
void Fehlerrelais_Algorithmus(Umgebung* env, FehlerrelaisRahmen* rahmen, FehlerrelaisDaten* daten);

#pragma once
// The function-block class unit: combines up to six condition blocks (two
// thermostats, a temperature difference with speed control, a week timer,
// up to five reference relays or outputs, a volume flow) into one output,
// either as a conjunction of all enabled blocks or through a small condition
// program. It runs the system optional function Funktionsblock and the solar
// holiday function's excess-heat dissipation, which loads only the first
// thermostat: a caller fills a frame after Funktionsblock_RahmenVorgaben and
// runs Funktionsblock_Algorithmus on its own state.
#include <cstdint>

#include "Tcc.h"

// Reference modes of the frame.
enum : uint8_t {
  FUNKTIONSBLOCK_BEZUG_ALLE = 0,       // all references on
  FUNKTIONSBLOCK_BEZUG_EINER = 1,      // any reference on
  FUNKTIONSBLOCK_BEZUG_NICHT_ALLE = 2, // not all on
  FUNKTIONSBLOCK_BEZUG_KEINER = 3,     // none on
};

// Opcodes of the condition program (0 and 20..255 are ignored).
enum : uint8_t {
  FUNKTIONSBLOCK_OP_OPTION_THERMOSTAT1 = 1,
  FUNKTIONSBLOCK_OP_OPTION_THERMOSTAT2 = 2,
  FUNKTIONSBLOCK_OP_OPTION_DIFFERENZ = 3,
  FUNKTIONSBLOCK_OP_TIMER_IN_BENUTZUNG = 4,
  FUNKTIONSBLOCK_OP_OPTION_BEZUG = 5,
  FUNKTIONSBLOCK_OP_THERMOSTAT1 = 6,
  FUNKTIONSBLOCK_OP_THERMOSTAT2 = 7,
  FUNKTIONSBLOCK_OP_DIFFERENZ = 8,
  FUNKTIONSBLOCK_OP_TIMER_EIN = 9,
  FUNKTIONSBLOCK_OP_BEZUG_EIN = 10,
  FUNKTIONSBLOCK_OP_DUP = 11,
  FUNKTIONSBLOCK_OP_NICHT = 12,
  FUNKTIONSBLOCK_OP_UND = 13,
  FUNKTIONSBLOCK_OP_ODER = 14,
  FUNKTIONSBLOCK_OP_NAND = 15,
  FUNKTIONSBLOCK_OP_NOR = 16,
  FUNKTIONSBLOCK_OP_XOR = 17,
  FUNKTIONSBLOCK_OP_NULL = 18,
  FUNKTIONSBLOCK_OP_EINS = 19,
};

// Evaluation ends as soon as this many entries are on the stack.
inline constexpr int FUNKTIONSBLOCK_STAPEL = 5;

struct FunktionsblockRahmen {
  // Inputs: thermostat 1, thermostat 2, difference 1, difference 2, volume flow.
  uint16_t eingang[5];
  uint16_t relaisFunktion;  // written directly, 0 none
  uint16_t aktor;           // gets the output on input 1
  uint8_t aktiviert;
  uint8_t optThermostat1;
  uint8_t optThermostat2;
  uint8_t optDifferenz;
  uint8_t optBezug;
  uint8_t optVolumenstrom;
  uint8_t bezugsModus;
  uint8_t bezugsRelais[5];   // 0 none
  uint8_t bezugsAusgang[5];  // 0 none
  int16_t th1Ein;
  int16_t th1Aus;
  int16_t th2Ein;
  int16_t th2Aus;
  int16_t dTEin;
  int16_t dTAus;
  int16_t dTSoll;
  int16_t anstieg;
  int16_t minDrehzahl;
  int32_t vsEin;
  int32_t vsAus;
  uint8_t wsuStatus;  // 6 not in use, 9 off, 10 on
  const uint8_t* programm;
  uint32_t programmLaenge;
  // Results.
  uint8_t status;
  uint8_t relaisStatus;
  uint8_t statusThermostat1;
  uint8_t statusThermostat2;
  uint8_t statusDifferenz;
  uint8_t statusTimer;
  uint8_t statusBezug;
  uint8_t statusVolumenstrom;
  int16_t ausgabe;
};

struct FunktionsblockDaten {
  uint8_t thermostat1;
  uint8_t thermostat2;
  uint8_t differenz;
  uint8_t volumenstrom;
  uint16_t drehzahl;
};

// Everything off and unused, enabled; the week timer not in use.
void Funktionsblock_RahmenVorgaben(const Umgebung* env, FunktionsblockRahmen* rahmen);
void Funktionsblock_Algorithmus(Umgebung* env, FunktionsblockRahmen* rahmen, FunktionsblockDaten* daten);
// The condition program over the frame's options and the state's flags; the
// entries left on the stack (at most 5) with their count.
int Funktionsblock_Programm(const FunktionsblockRahmen* rahmen, const FunktionsblockDaten* daten,
                            uint8_t stapel[FUNKTIONSBLOCK_STAPEL]);

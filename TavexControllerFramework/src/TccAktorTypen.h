/*
 * Names the type numbers, descriptors and control functions with which actuators are registered
 * and run.
 */
#pragma once
// The four actuator types the application registers: forwarding, relay,
// signal output and split.
#include <cstdint>

#include "TccAktoren.h"

// Numbers start at 1: Tcc_DefiniereAktorTyp rejects 0 and keeps type n at array position n - 1.
enum : int8_t {
  TCC_AKTORTYP_WEITERLEITUNG = 1,
  TCC_AKTORTYP_RELAIS = 2,
  TCC_AKTORTYP_AUSGANG = 3,
  TCC_AKTORTYP_AUFTEILUNG = 4,
};

extern const AktorRegelungsFunktionen Tcc_AktorTyp_Weiterleitung;
extern const AktorRegelungsFunktionen Tcc_AktorTyp_Relais;
extern const AktorRegelungsFunktionen Tcc_AktorTyp_Ausgang;
extern const AktorRegelungsFunktionen Tcc_AktorTyp_Aufteilung;

void Tcc_AktorRegelung_Weiterleitung(Umgebung* env, const uint16_t* funktion);
void Tcc_AktorRegelung_Relais(Umgebung* env, const uint16_t* funktion);
void Tcc_AktorRegelung_Ausgang(Umgebung* env, const uint16_t* funktion);
void Tcc_AktorRegelung_Aufteilung(Umgebung* env, const uint16_t* funktion);

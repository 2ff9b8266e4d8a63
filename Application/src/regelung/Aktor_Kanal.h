#pragma once
// Channel actuators: every relay and signal output in use gets an actuator of
// the framework that writes it, every assigned actuator record gets its
// owner's function connected to those actuators, and the channel actuators
// read their minimum, maximum and inversion from the channel settings.
#include <cstdint>

#include "Tcc.h"

// Identifiers of the channel actuators; the index is the channel number.
inline constexpr uint8_t AKTOR_ID_RELAIS = 52;
inline constexpr uint8_t AKTOR_ID_AUSGANG = 53;

// Operation tables given to the framework with the actuators: none for the
// forwarding and split actuators, the parameter loaders for the channels.
const AktorOperationen* Aktor_GetFunktionOps();
extern const AktorOperationen Relais_AktorOperationen;
extern const AktorOperationen Ausgang_AktorOperationen;

// The channel's actuator function, defined now when it has none in this
// set-up; 0 for a channel without a record (or when the framework is full).
uint16_t Relais_GetAktorFunktion(Umgebung* env, int8_t relais);
uint16_t Ausgang_GetAktorFunktion(Umgebung* env, int8_t ausgang);

// The linking step of the set-up, after the channels are defined: shared
// channels get their channel actuator first; then each assigned record 1..60
// is connected to the actuators of its relay and signal output, directly,
// through a forwarding actuator or through a split actuator.
void Aktor_VerbindeKanaele(Umgebung* env);

// Parameters of a channel actuator from the settings of its channel.
void Relais_LadeAktorParameter(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* parameter);
void Ausgang_LadeAktorParameter(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* parameter);

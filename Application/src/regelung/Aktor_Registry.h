#pragma once
// The actuator registry: binds the functions of the application's blocks to
// relays and signal outputs through the stored actuator records. A record is
// assigned when its owner is created, refreshed by every update of its owner
// and released (its channels back to their factory settings) when nobody
// refreshed it for three reconfiguration passes.
//
// Only records 1..60 are handed out: the framework holds 60 actuators and the
// linking step connects only these records. A record above 60 found in the
// stored settings (an older store, an imported settings file) is cleared by
// the ageing step, so no function shows as assigned without being driven.
#include <cstdint>

#include "Values_Model.h"

struct Umgebung;

inline constexpr int AKTOR_ANZAHL = 100;
inline constexpr int AKTOR_VERKNUEPFBAR = 60;
// Passes without a refresh after which a record is released.
inline constexpr int8_t AKTOR_MAX_ALTER = 3;

int Aktor_GetCountMax();
const AktorRecord* Aktor_GetRecord(int n);
// Free records among those handed out (1..60).
int Aktor_CountFree();
// First record among 1..60 holding the function; 0 when none (or function 0).
int Aktor_FindByFunktion(uint16_t funktion);
uint16_t Aktor_MakeFunktion(Umgebung* env, uint8_t id, uint8_t index);

// Assigns the function a record (its own one when it has one, else the first
// free one) with the relay and signal output; a first assignment initialises
// the channels' speed control. With env the channels are declared to the
// framework for the block being created or updated. 0 when no record is free.
int Aktor_Assign(Umgebung* env, uint16_t funktion, int8_t relais, int8_t ausgang);
int Aktor_AssignRelais(Umgebung* env, uint16_t funktion, int8_t relais);
// The form of the solar layouts: writes only the relay, switches speed
// control on at a first assignment, declares nothing.
int Aktor_AssignRelaisPreset(Umgebung* env, uint16_t funktion, int8_t relais);
// Assigns the preferred relay when it is free and of the type, else the first
// such relay of 1..44, else no relay.
int Aktor_AssignFreeRelais(Umgebung* env, uint16_t funktion, uint8_t relaisTyp, uint8_t bevorzugt);

// An owner's refresh on every update. The record named by the owner's byte
// counts as the owner's only while it holds the owner's function. Active and
// the owner's: the record is refreshed, its channels declared, the function
// returned. Otherwise the owner's own record is cleared (channel settings
// kept) and the owner's byte set to 0; a record of another function is left
// alone. Returns the owner's function when the record was the owner's, else 0.
uint16_t Aktor_BindOrRelease(Umgebung* env, uint32_t aktiv, uint8_t* aktorNrVar, uint16_t funktion);
// Frees record n and restores its channels' settings from the factory
// defaults, unless another assigned record still uses the channel.
void Aktor_Release(Umgebung* env, int n);
// The ageing step of a reconfiguration pass.
void Aktor_Age(Umgebung* env);
// Clears every record above 60 that holds something; its channels stay as they are.
void Aktor_VerwerfeUnverknuepfte();

int8_t Aktor_GetMinDrehzahl(int8_t n);
void Aktor_SetMinDrehzahl(int8_t n, uint8_t prozent);
// Aktor_GetZustand and Aktor_GetHandbetriebUndWert: see Regelung_Kanaele.h.
void Aktor_SetFunktion(uint16_t* funktionVar, int8_t* aktorNrVar, uint16_t funktion);

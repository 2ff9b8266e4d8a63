#pragma once
// The pool of 50 weekly time switches. Heating circuits, room thermostats and
// optional functions take one, keep it by confirming it on every
// reconfiguration pass and ask it whether it is on and when it switches next.
#include <cstdint>

#include "Values_Directory.h"

struct Umgebung;
struct WsuTeilA;
struct WsuTeilRam;

inline constexpr int WSU_ANZAHL = 50;

// One pool entry: the switch's week program and live record and its ids.
struct WsuEintrag {
  WsuTeilA* programm;
  WsuTeilRam* live;
  ValueId id;
  ValueId wocheId;
};

// Entry n for 1..50, else the empty entry 0.
const WsuEintrag* Wsu_Get(int32_t n);
ValueId Wsu_GetWocheValueId(int32_t n);
int32_t Wsu_CountFree();
// Allocates the first free switch for the owner value; -1 when none is free.
int32_t Wsu_Allocate(uint16_t ownerValueId);
void Wsu_Keep(Umgebung* env, uint8_t* owner, int32_t n);
void Wsu_Free(int32_t n);
void Wsu_Age();
// 6 when not enabled or not allocated; else 10 on, 9 off at the environment's time.
uint8_t Wsu_GetStatus(const Umgebung* env, uint8_t enabled, int32_t n);
// Like Wsu_GetStatus for the next switching point within 8 days, which *time
// advances to (unchanged when there is none).
uint8_t Wsu_GetNextSwitch(const Umgebung* env, uint8_t enabled, int32_t n, uint32_t* time);
// 0 no window, 1 off, 2 on at the time (seconds since 2001).
int Wsu_GetSwitchState(const WsuTeilA* program, uint32_t time);
// 2 the next point is a start, 1 an end, 0 none; *time moves to it.
int Wsu_NextSwitchTime(const WsuTeilA* program, uint32_t* time);

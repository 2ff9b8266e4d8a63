#pragma once
// The production test: while its menu is open the control cycle stands still,
// the measurement keeps running (every temperature input as Pt1000) and the
// tester drives the controller's own relays and signal outputs at fixed
// levels, lights the LED and checks the buttons and the SD card.
#include <cstdint>

#include "Values_Directory.h"

struct Umgebung;
struct ValueInfo;

// 1 while the production-test mode is on (its menu is open), else 0.
int Produktionstest_IsActive();
// Switches the mode on; the screen handler of the production-test menu does
// this for every event it gets.
void Produktionstest_Betreten();
// Every 20 ms: the mode goes off once the menu is neither shown nor on the
// menu stack; the highest pressed button is noted. Returns 0.
int Produktionstest_Poll();
// The one-second output step of the measure-only mode.
void Produktionstest_Run();
// Level 0..3 to percent: 1 -> 30, 2 -> 70, 3 -> 100, else 0.
int32_t Produktionstest_Prozent(int32_t stufe);
// Describe hook of the level values: relay 5 switches only off or 100 %,
// every other channel offers 0, 30 % and 70 %.
void Produktionstest_Produktion_Info(ValueId id, int32_t value, ValueInfo* info);
// Steps a value to its next allowed value, wrapping to its minimum.
void Produktionstest_CycleValue(ValueId id);

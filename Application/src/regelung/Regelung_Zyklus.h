#pragma once
// The control cycle: one framework environment, driven once a second through
// seven timed phases (measure, start and run the reconfiguration, publish the
// environment, process blocks, actuators, apply outputs).
#include <cstdint>

struct Umgebung;

int Regelung_Initialize();
// One call of the phase scheduler; called on every pass of the main cycle.
int Regelung_RunScheduler();
// The one-second step: outputs only while the store is locked, measure only
// while the production test runs, else finish the running cycle and start
// the next one.
int Regelung_Run();
Umgebung* Regelung_GetUmgebung();
// The start-up chain's last step: marks the restart for the solar function
// check, then starts the heat-exchanger pump; the first negative result, else 0.
int Regelung_StartupFlags();

// The phases, in plan order; each returns 0 when done (phase 3 returns 2 to
// be resumed on the next pass).
int32_t Regelung_PhaseMessen(uint32_t budget, void* kontext);
int32_t Regelung_PhaseKonfigurationStart(uint32_t budget, void* kontext);
int32_t Regelung_PhaseKonfiguration(uint32_t budget, void* kontext);
int32_t Regelung_PhaseUmgebung(uint32_t budget, void* kontext);
int32_t Regelung_PhaseBloecke(uint32_t budget, void* kontext);
int32_t Regelung_PhaseAktoren(uint32_t budget, void* kontext);
int32_t Regelung_PhaseAusgaenge(uint32_t budget, void* kontext);

// The start-up delay in cycles (a signed byte); the measurement hold-off is
// the measurement's (Regelung_SetMessungPause).
int8_t Regelung_GetAnlaufZyklen();
void Regelung_SetAnlaufZyklen(int8_t anlauf);  // for tests
// 1 while a control cycle is running (a phase pending).
bool Regelung_IstZyklusAktiv();
// Whether Regelung_RunScheduler would do anything now.
bool Regelung_HatSchedulerArbeit();
// The number of the phase pending in the running cycle (0 none).
uint32_t Regelung_GetAktuellePhase();

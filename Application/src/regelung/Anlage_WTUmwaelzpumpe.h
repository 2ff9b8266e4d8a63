#pragma once
// The heat-exchanger circulation pump: block class 2 of block group 8, present
// only in the variant that carries it, and the 20 ms poll of its switch.
struct Umgebung;

// Caches the variant flag; run once in the start-up chain. Returns 0.
int Anlage_WTUmwaelzpumpe_Init();
// Reconfiguration step 3: the class and its object, with the variant flag only.
void Anlage_WTUmwaelzpumpe_Register(Umgebung* env);
// Every 20 ms: debounces the switch over four polls and, on a closing edge,
// writes the last computed values straight to the host outputs. Returns 0.
int Anlage_WTUmwaelzpumpe_PollSchalter();
// One debounce step with the raw switch bit: a change is taken once stable
// for four steps; a closing edge writes the direct values to the host outputs.
void Anlage_WTUmwaelzpumpe_Entprellen(bool roh);
// The debounced switch.
bool Anlage_WTUmwaelzpumpe_SchalterEntprellt();
// Back to the start state: timing elements and poll (tests).
void Anlage_WTUmwaelzpumpe_Reset();

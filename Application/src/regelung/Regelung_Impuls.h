#pragma once
// The pulse-period meter of input 8, fed by the platform's 20 ms interrupt.
struct PulseMeter;

int Impuls_MeasurePeriod(PulseMeter* meter, int level, int timeout);
void Impuls_ResetPeriod(PulseMeter* meter);

#pragma once
// Keeps Systemdatum and Systemzeit in step with the host's real-time clock,
// which counts universal time without summer time. One step of the main cycle.
//
// Application flag 3 (clock write) writes the date of Systemdatum with the
// time of Systemzeit to the clock and then requests a read; flag 2 (clock
// read) reads the clock into both values; flag 4 tells whether the last read
// delivered a valid time. A failing clock keeps its request for the next pass
// and clears flag 4; it does not cut the rest of the main cycle short.
int Time_SyncClock();

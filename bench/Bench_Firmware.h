#pragma once
// The firmware started on the fake platform for the benchmarks, without the
// kernel's threads: the main cycle, the control cycle and the workers are
// called one pass at a time, with the interrupts raised as the host's virtual
// clock would raise them.
#include <string>

namespace bench {

// Starts the platform, the settings store and the application once.
void Start();

// Puts back the factory settings, then applies the settings of an
// installation file of host/installations (its controller.set and
// controller.write lines) and lets the control core take them in. An empty
// path leaves the factory settings: the idle controller. False (with the
// reason on stderr) when the file cannot be read or names an unknown value.
bool Install(const std::string& installationFile);

// One simulated second: 1,000 passes of the main cycle (the shortest wait
// the idle bus senders ask for) with the 20 ms and 1 s interrupts between
// them. Returns the number of main-cycle passes.
int MainCycleSecond();

// The work of the other two tasks once a second (display and menus, SD card).
void WorkerSecond();

// One whole control cycle: started, then one phase per pass until it closes.
void ControlCycle();

// The fake devices keep what the firmware wrote; forgets it.
void ForgetDeviceRecords();

}  // namespace bench

#pragma once
// The seam below the firmware: everything the firmware needs of whatever plays
// the hardware. The shared library implements it over JNI (platform/jni); the
// unit tests link a fake implementation (tests/fake) instead.
#include <cstdint>

struct Task;

// Time bases. The precision timer counts microseconds on this host.
uint64_t Host_GetPrecisionTimer();
uint64_t Host_GetPrecisionInterval(uint64_t us);
uint64_t Host_GetTicksTimer();

// The host's interrupt switch: false disables the timer and serial callbacks.
void Host_SetInterruptsEnabled(bool enabled);

// Hands one UTF-8 text to the host's print (channel 0, level 0).
void Host_Print(const char* text);
// Raises OutOfMemoryError on the host with the given message.
void Host_ThrowOutOfMemory(const char* message);

// A pending host exception is described on the host's error output and cleared;
// the result is -1024 when there was one, else 0.
int Host_CheckException();

// Controller methods looked up by the platform start.
int Host_LookupControllerMethods();  // addPlatformComponent, processTimers, reportFatalError
void Host_ProcessTimers();
void Host_ReportFatalError();
// Looks up the optional initializationCompleted and calls it when the host has it.
void Host_InitializationCompleted();

// Task hand-over (cooperative kernel). Each returns in the calling thread only
// when that thread is resumed again.
void Host_StartThread(Task* task);   // start a host thread for the task, park the running one
void Host_ResumeThread(Task* task);  // wake the task's host thread, park the running one
void Host_Idle(int64_t ticks);       // wait at most ticks (-1 = no limit), earlier on an interrupt
// The running task passes over loop passes that would do nothing: the clock
// reads `from` now and each pass would take `period` ticks. The host moves
// the clock on by whole periods, at most `most`, stopping before anything it
// would deliver (an interrupt, a time limit); the number of passes passed
// over, 0 when none may be, -1 when this host never does it.
int64_t Host_SkipPasses(uint32_t from, uint32_t period, uint32_t most);

#pragma once
// Start-up, the initialisation chain, the main loop and main cycle, and the
// bodies of the three timer interrupts.
#include <cstdint>

struct TimerList;

// Application flags shared by the interrupt bodies, the main cycle, the clock
// synchronisation and the settings store.
enum : uint8_t {
  APP_FLAG_TICK_20MS = 0x01,
  APP_FLAG_TICK_1S = 0x02,
  APP_FLAG_CLOCK_READ = 0x04,
  APP_FLAG_CLOCK_WRITE = 0x08,
  APP_FLAG_CLOCK_VALID = 0x10,
  APP_FLAG_PENDING_A = 0x20,
  APP_FLAG_PENDING_B = 0x40,
};

void App_SetFlags(uint8_t bits);
void App_ClearFlags(uint8_t bits);
uint8_t App_GetFlags();
// Clears the bits and tells whether any of them was set.
bool App_TakeFlags(uint8_t bits);

// The pulse-period meter of input 8.
struct PulseMeter {
  uint32_t initialised;
  uint32_t edgeSeen;
  uint32_t lastLevel;
  uint32_t spareFlag;
  uint32_t newValue;
  uint32_t lastEdgeTime;
  uint32_t period;
  uint32_t pulseCount;
  uint32_t maximumPeriod;
  uint32_t timeout;
};
PulseMeter* Input_GetPulseMeter(int index, int timeout);

// Entry points behind the host's start exports (the JNI binding is set up first).
int App_Run();
void App_RunHeadless();

int App_PlatformStart(bool threaded);
int App_PlatformInit();
// Opens the settings store and checks and repairs both stored copies of every
// block; the check's result (0 when it found no fault).
int App_OpenSettings();
int App_InitChain();
int App_MainCycle(uint32_t* waitTime);
// Whether the next main cycle would do anything; see App_MainCycle.
bool App_HasPassWork();
void App_AfterDefaults(int resetMain, int resetSecond, int setClock);
// The clock that the after-defaults step sets: 2019-01-01 12:01:00.
inline constexpr uint32_t APP_DEFAULT_SYSTEMDATUM = 568036860;
inline constexpr uint16_t APP_DEFAULT_SYSTEMZEIT = 721;
TimerList* App_GetWorkerTimerList();

int App_Timer5msInterrupt();
// Whether the 5 ms interrupt's body does any work; a host may leave out an
// interrupt that does none.
bool App_UsesTimer5msInterrupt();
int App_Timer20msInterrupt();
int App_Timer1sInterrupt();

// The longest sleep of the main loop, in microseconds.
inline constexpr uint32_t APP_MAX_WAIT_US = 20000;

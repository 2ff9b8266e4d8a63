#include "Tvm_App.h"

#include <atomic>

#include "Tvm_AppEntries.h"
#include "Tvm_ValuesEntries.h"

#include "Tvm_Buttons.h"
#include "Tvm_ClockSync.h"
#include "Tvm_Devices.h"
#include "Tvm_Host.h"
#include "Tvm_Kernel.h"
#include "Tvm_Platform.h"

namespace {

// Set by interrupt threads and taken by the main cycle: atomic so no tick is lost.
std::atomic<uint8_t> appFlags{0};
bool platformThreaded = false;

constexpr uint32_t kStackSize = 2048;
constexpr uint32_t kUartFifoBytes = 144;

alignas(8) uint8_t timerTaskStack[kStackSize];
alignas(8) uint8_t workerTaskStack[kStackSize];
Task timerTask;
Task workerTask;
alignas(8) uint8_t uartFifoMemory[2][kUartFifoBytes];

PulseMeter pulseMeter;

void TimerTaskLoop() {
  for (;;) {
    // The pass follows the task's wake at once: the kernel's reading of the
    // clock at the wake serves it, which saves a call into the host per pass.
    Tvm_Timer_RunDueFrom(Tvm_GetMainTimerList(), 1, Tvm_Kernel_GetSwitchInTime());
    uint32_t wait = 0xFFFFFFFFu;
    App_MainCycle(&wait);
    if (wait > APP_MAX_WAIT_US) wait = APP_MAX_WAIT_US;
    // Passes that would find nothing to do are passed over where the host
    // allows it (virtual time): the kernel lands where they would have left it.
    if (!App_HasPassWork()) Tvm_Kernel_SkipEmptyPasses(wait);
    Tvm_Task_Sleep(wait);
  }
}

void WorkerTaskLoop() {
  TimerList* list = &workerTask.timerList;
  for (;;) {
    Tvm_Timer_RunLoop(list, -1, 0);
    // The run loop returns at once while the list has no triggered timer (no
    // display installed yet). Wait on the list instead of spinning: a
    // cooperative task that never waits would starve every other task.
    Tvm_TimerList_Wait(list, TVM_NO_TIMEOUT);
    Tvm_Timer_RunDue(list, 1);
  }
}

}  // namespace

void App_SetFlags(uint8_t bits) { appFlags.fetch_or(bits); }
void App_ClearFlags(uint8_t bits) { appFlags.fetch_and(static_cast<uint8_t>(~bits)); }
uint8_t App_GetFlags() { return appFlags.load(); }
bool App_TakeFlags(uint8_t bits) {
  return (appFlags.fetch_and(static_cast<uint8_t>(~bits)) & bits) != 0;
}

PulseMeter* Input_GetPulseMeter(int index, int timeout) {
  if (index != 0) return nullptr;
  if (timeout >= 0) pulseMeter.timeout = static_cast<uint32_t>(timeout);
  return &pulseMeter;
}

TimerList* App_GetWorkerTimerList() { return &workerTask.timerList; }

int App_PlatformInit() {
  Tvm_Task_Create(&workerTask, WorkerTaskLoop, 10, workerTaskStack, kStackSize);

  Fifo* txFifos[2] = {Tvm_Fifo_Init(uartFifoMemory[0], kUartFifoBytes),
                      Tvm_Fifo_Init(uartFifoMemory[1], kUartFifoBytes)};
  static const int baudRates[2] = {9600, 9600};
  int r = Uart_Create(2, baudRates, txFifos);
  if (r < 0) return r;

  static const int ledParams[1] = {0xFF0F};
  r = Led_Create(1, ledParams);
  if (r < 0) return r;

  r = Display_Create(2, 128, 64);
  if (r < 0) return r;

  static const int buttonIds[7] = {1, 2, 3, 4, 5, 6, 7};
  r = Buttons_Create(7, buttonIds);
  if (r < 0) return r;

  Tvm_App_Entries.Impuls_ResetPeriod(&pulseMeter);
  Input_GetPulseMeter(0, 30000);

  static const int inputMasks[10] = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x22, 0x10};
  r = Input_Create(10, inputMasks);
  if (r < 0) return r;

  static const int outputMasks[7] = {0x100, 0x100, 0x100, 0x100, 0x100, 0x104, 0x104};
  r = Output_Create(7, outputMasks);
  if (r < 0) return r;

  r = Rtc_Create();
  if (r < 0) return r;

  static const int storageCodes[2] = {-1024, -1025};
  r = Storage_Create(2, storageCodes);
  if (r < 0) return r;

  return File_Create(1, 1);
}

int App_PlatformStart(bool threaded) {
  platformThreaded = threaded;
  Tvm_EnterCritical();
  Host_LookupControllerMethods();
  int r = Host_CheckException();
  if (r >= 0) {
    Tvm_TimerList_Init(Tvm_GetMainTimerList());
    if (threaded) {
      Tvm_Kernel_Reset();
      Tvm_Task_Create(&timerTask, TimerTaskLoop, 0, timerTaskStack, kStackSize);
    }
    r = App_PlatformInit();
    if (r >= 0) {
      Host_InitializationCompleted();
      r = Host_CheckException();
    }
  }
  Tvm_LeaveCritical();
  return r;
}

int App_InitChain() {
  Tvm_App_Entries.Anzeige_Wochenschaltuhr_Initialize();
  int r = Tvm_App_Entries.Regelung_Initialize();
  if (r < 0) return r;
  r = Tvm_App_Entries.Anzeige_Initialize();
  if (r < 0) return r;
  r = Tvm_App_Entries.Bus_Initialize();
  if (r < 0) return r;
  r = Tvm_App_Entries.SDKarte_Start();
  if (r < 0) return r;
  return Tvm_App_Entries.Regelung_StartupFlags();
}

int App_OpenSettings() {
  int check = Tvm_Values_Entries.Settings_Open();
  // Only settings found whole let the first pass read the clock; after any
  // repair the clock requests stay as they are.
  if (check == 0) {
    App_ClearFlags(APP_FLAG_CLOCK_WRITE);
    App_SetFlags(APP_FLAG_CLOCK_READ);
  }
  return check;
}

int App_Run() {
  int r = App_PlatformStart(true);
  // Nothing below may run with devices missing: the settings store would be
  // opened and repaired against storage that is not there.
  if (r < 0) return r;

  Tvm_Values_Entries.Config_Initialize();
  App_OpenSettings();

  r = App_InitChain();
  if (r < 0) return r;

  if (platformThreaded) {
    // Control passes to the tasks; the calling thread comes back only if the kernel hands back.
    Tvm_Kernel_Start();
    return 0;
  }
  for (;;) {
    Host_ProcessTimers();
    Tvm_Timer_RunDue(Tvm_GetMainTimerList(), 1);
    uint32_t wait = 0xFFFFFFFFu;
    App_MainCycle(&wait);
    if (wait > APP_MAX_WAIT_US) wait = APP_MAX_WAIT_US;
    Tvm_Task_Sleep(wait);
  }
}

void App_RunHeadless() {
  // The section is entered once more than it is left: the host's interrupts stay off.
  Tvm_EnterCritical();
  int r = App_PlatformStart(true);
  if (r >= 0) App_AfterDefaults(1, 1, 1);
  Tvm_JniKernel_PrintF("Calling Regelung_Initialize()... ");
  r = Tvm_App_Entries.Regelung_Initialize();
  Tvm_JniKernel_PrintF("DONE\n");
  if (r >= 0) {
    Tvm_JniKernel_PrintF("Calling Anzeige_Initialize()... ");
    Tvm_App_Entries.Anzeige_Initialize();
    Tvm_JniKernel_PrintF("DONE\n");
  }
}

void App_AfterDefaults(int resetMain, int resetSecond, int setClock) {
  (void)resetSecond;
  Tvm_App_Entries.Presets_ApplyAktuellesSystem();
  Tvm_App_Entries.Regelung_InitIdentityValues();
  // Raw writes by name: the flags belong to the heating and system models.
  if (resetMain) Tvm_Values_Entries.Values_SetRawByName("Heizung_Estrichtrocknung_AbbruchAnfrage", 1);
  Tvm_Values_Entries.Values_SetRawByName("IsParameterizationOnly", 1);
  if (setClock) {
    Tvm_Values_Entries.Clock_SetSystemzeit(APP_DEFAULT_SYSTEMZEIT);
    Tvm_Values_Entries.Clock_SetSystemdatum(APP_DEFAULT_SYSTEMDATUM);
  }
}

// Every step of the main cycle below that can have work must answer here:
// a pass for which this is false changes nothing, reads no clock and asks
// for the same wait, so the kernel may pass over the ones that follow it.
bool App_HasPassWork() {
  constexpr uint8_t kPassFlags = APP_FLAG_TICK_20MS | APP_FLAG_TICK_1S | APP_FLAG_CLOCK_READ | APP_FLAG_CLOCK_WRITE;
  if ((App_GetFlags() & kPassFlags) != 0) return true;        // ticks, clock read or write
  if (Tvm_Values_Entries.Settings_HasStepWork()) return true;  // store job
  if (Tvm_App_Entries.Regelung_HatSchedulerArbeit()) return true;  // control cycle
  return Tvm_App_Entries.Bus_HasPassWork();  // bus step, received byte
}

int App_MainCycle(uint32_t* waitTime) {
  bool tick20ms = App_TakeFlags(APP_FLAG_TICK_20MS);
  bool tick1s = App_TakeFlags(APP_FLAG_TICK_1S);
  if (tick1s) App_SetFlags(APP_FLAG_CLOCK_READ);

  int r = Time_SyncClock();
  if (r >= 0) r = Tvm_Values_Entries.Settings_Step();

  *waitTime = 100000;
  if (r >= 0) {
    Tvm_App_Entries.Regelung_RunScheduler();
    Tvm_App_Entries.Bus_SendAll(waitTime);
    r = 0;
  }

  if (tick20ms && r >= 0) {
    r = Tvm_App_Entries.Anlage_WTUmwaelzpumpe_PollSchalter();
    if (r >= 0) r = Tvm_App_Entries.Bus_AgePackets();
  }

  if (tick1s && r >= 0) {
    // The store's tick ages the settings locks too.
    r = Tvm_Values_Entries.Settings_Tick1s();
    if (r >= 0) {
      r = Tvm_App_Entries.Regelung_Run();
      if (r >= 0) r = Tvm_App_Entries.Bus_Tick1s();
      if (r >= 0) Tvm_App_Entries.SDKarte_Signal();
    }
  }
  return r;
}

int App_Timer5msInterrupt() { return 0; }

// Keep in step with the body above: it does nothing on this controller.
bool App_UsesTimer5msInterrupt() { return false; }

int App_Timer20msInterrupt() {
  Buttons_Poll();
  App_SetFlags(APP_FLAG_TICK_20MS);
  int level = 0;
  Input_GetValueForType(8, 2, &level);
  Tvm_App_Entries.Impuls_MeasurePeriod(&pulseMeter, level != 0 ? 1 : 0, static_cast<int>(pulseMeter.timeout));
  return Tvm_App_Entries.Produktionstest_Poll();
}

int App_Timer1sInterrupt() {
  App_SetFlags(APP_FLAG_TICK_1S);
  return Tvm_App_Entries.Anzeige_Timer1sHook();
}

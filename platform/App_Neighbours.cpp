// Stand-ins for application entry points not built yet. Each returns success
// and does nothing; the subsystem that provides the real one removes its stub.
#include "App_Neighbours.h"

#include "Tvm_Kernel.h"

void Anzeige_Wochenschaltuhr_Initialize() {}
int Anzeige_Initialize() { return 0; }
int Anzeige_Timer1sHook() { return 0; }

int Regelung_Initialize() { return 0; }
int Regelung_RunScheduler() { return 0; }
int Regelung_Run() { return 0; }
int Regelung_StartupFlags() { return 0; }
int Anlage_WTUmwaelzpumpe_PollSchalter() { return 0; }
int Produktionstest_Poll() { return 0; }
int Presets_ApplySystem() { return 0; }
int Regelung_InitIdentityValues() { return 0; }

int Bus_Initialize() { return 0; }
int Bus_SendAll(uint32_t* waitTime) {
  // Nothing due on either channel.
  if (waitTime != nullptr) *waitTime = 0xFFFFFFFFu;
  return 0;
}
int Bus_AgePackets() { return 0; }
int Bus_Tick1s() { return 0; }
int Bus_OnReceiveByte(int, uint8_t) { return 0; }
namespace {
// The SD-card task as the card worker will run it, with an empty worker pass.
EventFlag sdKarteEvent;
Task sdKarteTask;
alignas(8) uint8_t sdKarteStack[2048];

void SDKarte_Thread() {
  for (;;) {
    Tvm_Event_Wait(&sdKarteEvent, TVM_NO_TIMEOUT);
    Tvm_Event_Clear(&sdKarteEvent);
  }
}
}  // namespace

int SDKarte_Start() {
  Tvm_Event_Init(&sdKarteEvent);
  Tvm_Task_Create(&sdKarteTask, SDKarte_Thread, 10, sdKarteStack, sizeof sdKarteStack);
  return 0;
}
int SDKarte_Signal() {
  Tvm_Event_Set(&sdKarteEvent);
  return 0;
}

int Config_Initialize() { return 0; }
int Persistents_TickLocks() { return 0; }

int Buttons_Poll() { return 0; }

int Impuls_MeasurePeriod(PulseMeter*, int, int) { return 0; }
void Impuls_ResetPeriod(PulseMeter*) {}

void App_SetHeadlessValues(int, int) {}

// Stand-ins for application entry points not built yet. Each returns success
// and does nothing; the subsystem that provides the real one removes its stub.
#include "App_Neighbours.h"

#include "Tvm_Kernel.h"
#include "Tvm_KernelObjects.h"
#include "Values_Access.h"
#include "Values_Directory.h"

void Anzeige_Wochenschaltuhr_Initialize() {}
int Anzeige_Initialize() { return 0; }
int Anzeige_Timer1sHook() { return 0; }

int Regelung_StartupFlags() {
  int r = Solar_SetNeustartErkannt();
  if (r < 0) return r;
  return Anlage_WTUmwaelzpumpe_Init();
}

namespace {
alignas(4) uint8_t menuEventMemory[128];
EventQueue* menuEvents = Tvm_EventQueue_Init(menuEventMemory, sizeof menuEventMemory);
}  // namespace

int Menu_PostEvent(uint16_t code, uint16_t param, uint32_t value) {
  return Tvm_EventQueue_Put(menuEvents, code, param, value);
}
EventQueue* Menu_GetEventQueue() { return menuEvents; }

// Stand-ins for application entry points not built yet. Each returns success
// and does nothing; the subsystem that provides the real one removes its stub.
#include "App_Neighbours.h"

#include "Tvm_Kernel.h"
#include "Tvm_KernelObjects.h"
#include "Values_Access.h"
#include "Values_Directory.h"

void Anzeige_Wochenschaltuhr_Initialize() {}

int Regelung_StartupFlags() {
  int r = Solar_SetNeustartErkannt();
  if (r < 0) return r;
  return Anlage_WTUmwaelzpumpe_Init();
}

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
  // The task's own store context, over a copy of the store descriptor, for
  // the settings files.
  static PersistentStoreDescriptor sdKarteDescriptor;
  static PersistentStore sdKarteStore;
  sdKarteDescriptor = *Persistents_GetStoreDescriptor();
  sdKarteStore = PersistentStore{};
  sdKarteStore.descriptor = &sdKarteDescriptor;
  int r = Persistents_InitStore(&sdKarteStore);
  Tvm_Event_Init(&sdKarteEvent);
  Tvm_Task_Create(&sdKarteTask, SDKarte_Thread, 10, sdKarteStack, sizeof sdKarteStack);
  return r;
}
int SDKarte_Signal() {
  Tvm_Event_Set(&sdKarteEvent);
  return 0;
}


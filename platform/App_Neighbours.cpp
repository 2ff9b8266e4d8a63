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

// The start-up chain's step that joins the control core's start flags: the
// solar restart mark and the heat-exchanger pump's start.
#include "App_Neighbours.h"

#include "Tvm_Kernel.h"
#include "Tvm_KernelObjects.h"
#include "Values_Access.h"
#include "Values_Directory.h"

int Regelung_StartupFlags() {
  int r = Solar_SetNeustartErkannt();
  if (r < 0) return r;
  return Anlage_WTUmwaelzpumpe_Init();
}

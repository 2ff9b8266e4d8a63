// Stand-in for the factory reset of the settings blocks until the settings
// blocks' own operations are built: images over the blocks, the RAM block
// zeroed, the factory clock set. The default presets of the configuration
// image are not applied here.
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
#include "Tvm_App.h"
#include "Tvm_ClockValues.h"

void Persistents_FactoryReset(uint32_t blockA, uint32_t blockB, uint32_t clock) {
  std::memset(Persistents_RamBlock, 0, sizeof Persistents_RamBlock);
  if (blockA) std::memcpy(Persistents_BlockA, Persistents_DefaultsA, sizeof Persistents_BlockA);
  if (blockB) std::memcpy(Persistents_BlockB, Persistents_DefaultsB, sizeof Persistents_BlockB);
  if (clock) {
    ClockValues_SetSystemzeit(721);
    ClockValues_SetSystemdatum(441806460u);
    App_SetFlags(APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID);
  }
  App_AfterDefaults(static_cast<int>(blockA), static_cast<int>(blockB), static_cast<int>(clock));
}

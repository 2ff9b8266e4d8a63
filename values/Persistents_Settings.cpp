/*
 * Changes the live settings blocks in RAM and reports each change to the storage engine through
 * Persistents_NotifyChanged. Small setters and range resets notify by themselves, while the
 * factory reset only rewrites memory and leaves any notification to its caller. Loading a scheme
 * stacks these steps: factory defaults, default presets, the scheme's presets, the scheme number,
 * then one notification for the whole of block A. Block A and B defaults come from constant
 * images; the RAM block has none and is zeroed.
 */
#include "Persistents_Settings.h"

#include <cstring>

#include "Config_Image.h"
#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Store.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_ClockValues.h"
#include "Values_Model.h"

namespace {

// Two separate slots, because Config_LoadSchema still holds its own while it calls
// Config_ApplyValuePresets, which takes the other.
uint8_t presetsHandle = 0;  // lock slot of Config_ApplyValuePresets
uint8_t schemaHandle = 0;   // lock slot of Config_LoadSchema

bool Inside(const void* address, uint32_t length, const uint8_t* block, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(address);
  if (p < block || p >= block + size) return false;
  // Compares with the room left instead of adding to the pointer, so a huge length cannot wrap
  // round. In a block of 100 bytes, a start at 90 allows length 10 and refuses 11.
  return length <= size - static_cast<uint32_t>(p - block);
}

bool StartsIn(const void* address, const uint8_t* block, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(address);
  return p >= block && p < block + size;
}

}  // namespace

int Persistents_SaveBlockA() { return Persistents_NotifyChanged(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, 0); }

void Persistents_MarkBlocksChanged(uint32_t blockA, uint32_t blockB) {
  if (blockA != 0) Persistents_NotifyChanged(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, 1);
  if (blockB != 0) Persistents_NotifyChanged(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE, 1);
}

int Persistents_SetByte(uint8_t* variable, uint8_t value) {
  if (variable == nullptr || *variable == value) return 0;
  *variable = value;
  Persistents_NotifyChanged(variable, 1, 0);
  return 1;
}

int Persistents_SetWord(uint16_t* variable, uint16_t value) {
  if (variable == nullptr) return 0;
  uint16_t old;
  // Copied bytewise, so the variable need not be aligned to two bytes.
  std::memcpy(&old, variable, sizeof old);
  if (old == value) return 0;
  std::memcpy(variable, &value, sizeof value);
  Persistents_NotifyChanged(variable, 2, 0);
  return 1;
}

void Persistents_RestoreDefaults(void* variable, uint32_t length, int32_t deferCommit) {
  if (variable == nullptr || length == 0) return;
  if (!Inside(variable, length, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE)) return;
  const auto offset = static_cast<uint32_t>(static_cast<uint8_t*>(variable) - Persistents_BlockA);
  std::memcpy(variable, Persistents_DefaultsA + offset, length);
  Persistents_NotifyChanged(variable, length, deferCommit);
}

int Persistents_ResetRange(void* address, uint32_t length, int32_t deferCommit) {
  if (address == nullptr || length == 0) return 0;
  auto* p = static_cast<uint8_t*>(address);
  // A range that runs past the end of its block is refused whole: nothing
  // beyond a block is ever overwritten.
  if (StartsIn(p, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE)) {
    if (!Inside(p, length, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE)) return 0;
    std::memcpy(p, Persistents_DefaultsA + (p - Persistents_BlockA), length);
    Persistents_NotifyChanged(p, length, deferCommit);
  } else if (StartsIn(p, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE)) {
    if (!Inside(p, length, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE)) return 0;
    std::memcpy(p, Persistents_DefaultsB + (p - Persistents_BlockB), length);
    Persistents_NotifyChanged(p, length, deferCommit);
  } else if (StartsIn(p, Persistents_RamBlock, PERSISTENTS_RAM_BLOCK_SIZE)) {
    if (!Inside(p, length, Persistents_RamBlock, PERSISTENTS_RAM_BLOCK_SIZE)) return 0;
    // No notification here: the storage engine's descriptor covers blocks A and B only.
    std::memset(p, 0, length);
  }
  return 0;
}

void Persistents_LoadDefaults(uint32_t blockA, uint32_t blockB, uint32_t clock) {
  std::memset(Persistents_RamBlock, 0, PERSISTENTS_RAM_BLOCK_SIZE);
  if (blockA != 0) {
    // Must precede the copy: block A is about to be wholly defaults, so the record of which values
    // a start failed to read no longer applies.
    Persistents_ForgetLostValues();
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    // Runs after the copy, which would otherwise overwrite the presets.
    Config_ApplyValuePresets(-1, 0, 0);
  }
  if (blockB != 0) std::memcpy(Persistents_BlockB, Persistents_DefaultsB, PERSISTENTS_BLOCK_B_SIZE);
  if (clock != 0) {
    ClockValues_SetSystemzeit(PERSISTENTS_RESET_ZEIT);
    ClockValues_SetSystemdatum(PERSISTENTS_RESET_DATUM);
    App_SetFlags(APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID);
  }
  App_AfterDefaults(blockA != 0, blockB != 0, clock != 0);
}

void Persistents_FactoryReset(uint32_t blockA, uint32_t blockB, uint32_t clock) {
  Persistents_LoadDefaults(blockA, blockB, clock);
}

int Config_ApplyValuePresets(int32_t setNr, uint16_t firstId, uint16_t lastId) {
  if (!Config_HasPresetSet(setNr)) return 0;
  Persistents_LockSlot(&presetsHandle);
  // Only 0 and 0 together mean the full range 1 to 32767; a single zero is passed on as it stands.
  if (firstId == 0 && lastId == 0) {
    firstId = 1;
    lastId = 32767;
  }
  Config_ApplyPresetSet(setNr, firstId, lastId);
  Persistents_UnlockSlot(&presetsHandle);
  return 1;
}

int Config_LoadSchema(int32_t schemeNr) {
  Persistents_LockSlot(&schemaHandle);
  Persistents_FactoryReset(1, 0, 0);
  // Lays the scheme's presets over the defaults and set -1 just applied. If the scheme is not
  // found, those remain, Schema becomes 0 and the block is still notified.
  const int found = Config_ApplyValuePresets(schemeNr, 0, 0);
  // Stored directly: the post-set hook would load the scheme once more.
  Values_SetRawById(ValueId_Schema, found ? schemeNr : 0);
  // Notified once, after the last change and with the slot still held, so the request covers the
  // finished block.
  Persistents_NotifyChanged(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, 0);
  Persistents_UnlockSlot(&schemaHandle);
  return found;
}

// Returns 1 for every entry and leaves its id and value untouched.
int Persistents_FilterBufferEntry(uint32_t, uint16_t*, uint32_t*) { return 1; }

int Persistents_OnBlockLoaded() { return 0; }

// Fuzz target of the host's settings upload: any bytes, cut into pieces of
// 512 bytes (the last one shorter), are applied to block A over a small
// directory of every kind of stored value. A buffer refused anywhere must
// leave block A exactly as it was; one taken must apply within block A only.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz_Directory.h"
#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_Platform.h"
#include "Values_Access.h"
#include "Values_Exports.h"

uint8_t Persistents_BlockA[PERSISTENTS_BLOCK_A_SIZE];
const uint8_t Persistents_DefaultsA[PERSISTENTS_BLOCK_A_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8};

namespace {

using Fuzz_Directory::kCount;
int locks = 0;

PersistentStoreDescriptor descriptor;

void Setup() {
  const uint16_t types[kCount] = {VALUE_TYPE_U8,       VALUE_TYPE_I8,   VALUE_TYPE_I16,  VALUE_TYPE_U16,
                                  VALUE_TYPE_32,       VALUE_TYPE_BIT0, VALUE_TYPE_BIT7, VALUE_TYPE_BYTES + 32,
                                  VALUE_TYPE_TEXT + 6, VALUE_TYPE_32};
  // The last value runs past the end of block A: it must never be written.
  const int offsets[kCount] = {2, 3, 4, 6, 8, 12, 12, 100, 200, PERSISTENTS_BLOCK_A_SIZE - 2};
  Fuzz_Directory::Place(Persistents_BlockA, types, offsets);
  descriptor.blockA = Persistents_BlockA;
  descriptor.sizeA = PERSISTENTS_BLOCK_A_SIZE;
  Fuzz_Directory::Describe(&descriptor);
  descriptor.useStorageKeys = 1;
}

}  // namespace

// What the transfer uses of the store and the registry, reduced to the part
// that matters here.
int Persistents_InitTransferStore(PersistentStore* store) {
  std::memset(store, 0, sizeof *store);
  store->descriptor = &descriptor;
  store->pageSize = STORE_PAGE_SIZE;
  return 0;
}
int Persistents_GetBlock(PersistentStore* store) {
  store->dataStart = descriptor.blockA;
  store->dataLength = descriptor.sizeA;
  return 0;
}
int Persistents_LockStore(int on) {
  locks = on ? 1 : 0;
  return 0;
}
void Persistents_FactoryReset(uint32_t blockA, uint32_t, uint32_t) {
  if (blockA) std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
}
int Persistents_NotifyChanged(const void*, uint32_t, int) { return 0; }
int Persistents_FilterBufferEntry(uint32_t, uint16_t*, uint32_t*) { return 1; }
int Tvm_TriggerWatchdog() { return 0; }

int32_t Values_GetRaw(ValueId, const ValueRecord* record, int) {
  int32_t v = 0;
  if (record->type == VALUE_TYPE_32) std::memcpy(&v, record->storage.variable, 4);
  return v;
}
void Values_SetRaw(ValueId, const ValueRecord* record, int32_t value) {
  auto* p = static_cast<uint8_t*>(record->storage.variable);
  switch (record->type) {
    case VALUE_TYPE_U8:
    case VALUE_TYPE_I8:
      *p = static_cast<uint8_t>(value);
      break;
    case VALUE_TYPE_I16:
    case VALUE_TYPE_U16:
      std::memcpy(p, &value, 2);
      break;
    case VALUE_TYPE_32:
      std::memcpy(p, &value, 4);
      break;
    default:
      if (Values_IsBitType(record->type)) *p = static_cast<uint8_t>(*p | (1u << Values_BitOfType(record->type)));
      break;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size > 128 * 1024) return 0;
  std::memset(Persistents_BlockA, 0xA5, sizeof Persistents_BlockA);
  static uint8_t before[PERSISTENTS_BLOCK_A_SIZE];
  std::memcpy(before, Persistents_BlockA, sizeof before);
  int r = Values_ExportBufferToStorage(data, static_cast<int>(size));
  if (locks != 0) __builtin_trap();  // the settings lock is always released
  if (r < 0) {
    if (std::memcmp(before, Persistents_BlockA, sizeof before) != 0) __builtin_trap();
    return 0;
  }
  if (r != 0) __builtin_trap();
  // Applied on top of the defaults: the last two bytes belong to no value that fits.
  if (Persistents_BlockA[PERSISTENTS_BLOCK_A_SIZE - 1] != Persistents_DefaultsA[PERSISTENTS_BLOCK_A_SIZE - 1])
    __builtin_trap();
  return 0;
}

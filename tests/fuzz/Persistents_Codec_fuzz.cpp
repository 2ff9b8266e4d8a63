// Fuzz target of the buffer codec's reader: any bytes, as a buffer of the
// storage pages (496 bytes) or of the host and the SD card (512 bytes, chosen
// by byte 512 of the input), are
// applied to a small directory of every kind of stored value. The reader must
// stay inside the buffer and write only inside its data range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz_Directory.h"
#include "Persistents_Codec.h"
#include "Persistents_Store.h"
#include "Values_Access.h"
#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"

namespace {

using Fuzz_Directory::kCount;
// Guard bytes around the data range catch a write outside it.
uint8_t memory[16 + 64 + 16];
uint8_t* const block = memory + 16;

void Setup() {
  const uint16_t types[kCount] = {VALUE_TYPE_U8,          VALUE_TYPE_I8,  VALUE_TYPE_I16,       VALUE_TYPE_U16,
                                  VALUE_TYPE_32,          VALUE_TYPE_BIT0, VALUE_TYPE_BIT7,     VALUE_TYPE_BYTES + 8,
                                  VALUE_TYPE_TEXT + 6,    VALUE_TYPE_32};
  // The last value lies partly outside the data range: it must never be written.
  const int offsets[kCount] = {0, 1, 2, 4, 6, 10, 10, 12, 20, 62};
  Fuzz_Directory::Place(block, types, offsets);
}

}  // namespace

// What the codec and the value access refer to beyond the raw access: the
// directory above, and stand-ins that the reader never reaches.
const ValueRecord* Values_FindRecordById(ValueId id) { return Fuzz_Directory::Find(id); }
int Persistents_FilterBufferEntry(uint32_t, uint16_t*, uint32_t*) { return 1; }
int32_t Anzeige_GetComputedValue(ValueId, const ValueRecord*) { return 0; }
void Anzeige_OnValueChanged(ValueId, const ValueRecord*, int32_t) {}
void Values_ClearLine() {}
uint16_t Values_GetModelKind(ValueId) { return 0; }
// The settings blocks and their seal, which raw writes by id to stored values
// ask for: no value of these targets lies in them.
uint8_t Persistents_BlockA[PERSISTENTS_BLOCK_A_SIZE];
uint8_t Persistents_BlockB[PERSISTENTS_BLOCK_B_SIZE];
void Persistents_SealHolding(const void*) {}


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  std::memset(memory, 0xEE, sizeof memory);
  PersistentStoreDescriptor d{};
  d.blockA = block;
  d.sizeA = 64;
  Fuzz_Directory::Describe(&d);
  // A byte beyond the longest buffer chooses the key mode and the buffer length.
  const uint8_t config = size > 512 ? data[512] : 1;
  d.useStorageKeys = config & 1;
  static PersistentStore store;
  store = PersistentStore{};
  store.descriptor = &d;
  store.dataStart = block;
  store.dataLength = 64;
  store.formatWord = -1;
  const int length = (config & 2) ? 512 : 496;
  std::memset(store.page, 0xFF, sizeof store.page);
  std::memcpy(store.page, data, size < static_cast<size_t>(length) ? size : static_cast<size_t>(length));
  int r = Persistents_BufferToStorage(&store, length);
  if (r != 0 && r != 1 && r != -1024) __builtin_trap();
  for (int i = 0; i < 16; ++i)
    if (memory[i] != 0xEE || memory[16 + 64 + i] != 0xEE) __builtin_trap();
  if (block[62] != 0xEE || block[63] != 0xEE) __builtin_trap();
  // What was read writes again, and reads back to the same values.
  uint16_t next = 0;
  uint8_t before[64];
  std::memcpy(before, block, 64);
  if (Persistents_StorageToBuffer(&store, &next, length) != 0) __builtin_trap();
  std::memset(block, 0, 62);
  if (Persistents_BufferToStorage(&store, length) != 1) __builtin_trap();
  // Bit 1..6 of the bit byte and the unused bytes belong to no value.
  block[10] = static_cast<uint8_t>((block[10] & 0x81) | (before[10] & 0x7E));
  std::memcpy(block + 11, before + 11, 1);
  std::memcpy(block + 26, before + 26, 36);
  if (std::memcmp(before, block, 62) != 0) __builtin_trap();
  return 0;
}

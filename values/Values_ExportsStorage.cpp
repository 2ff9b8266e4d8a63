// The settings transfer of the exports: block A to and from the host's byte
// buffer, through the settings store's buffer codec. The platform's binding
// reaches it through Tvm_ValuesEntries.
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_Exports.h"
#include "Tvm_Platform.h"
#include "Tvm_Result.h"
#include "Values_Exports.h"

namespace {

// The transfer's own store context and the block a buffer is checked into.
PersistentStore transfer;
uint8_t scratchA[PERSISTENTS_BLOCK_A_SIZE];

// A store context for pages of 512 bytes over block A (the target, when given,
// stands in for block A).
void SetupTransfer(uint8_t* target) {
  Persistents_InitTransferStore(&transfer);
  Persistents_GetBlock(&transfer);
  transfer.codecTarget = target;
  transfer.formatWord = -1;
}

// Parses the buffer piece by piece: the first negative result of the codec, or
// the last one. Each piece is parsed by its own length.
int ParsePieces(const uint8_t* buffer, int length, bool refresh) {
  int result = 0;
  for (int offset = 0; offset < length && result >= 0;) {
    int n = length - offset < EXPORTS_PAGE_SIZE ? length - offset : EXPORTS_PAGE_SIZE;
    std::memcpy(transfer.page, buffer + offset, static_cast<size_t>(n));
    offset += n;
    result = Persistents_BufferToStorage(&transfer, n);
    if (refresh) {
      Tvm_TriggerWatchdog();
      Persistents_LockStore(1);
    }
  }
  return result;
}

}  // namespace

int Values_ExportStorageToBuffer(uint8_t* buffer, int length) {
  if (buffer == nullptr || length < EXPORTS_PAGE_SIZE) return 0;
  SetupTransfer(nullptr);
  uint16_t next = 0;
  int total = 0;
  do {
    // Every piece must fit: a cut-off copy of the settings would pass for a whole one.
    if (length - total < EXPORTS_PAGE_SIZE) return 0;
    int r = Persistents_StorageToBuffer(&transfer, &next, EXPORTS_PAGE_SIZE);
    if (r < 0) return 0;
    std::memcpy(buffer + total, transfer.page, EXPORTS_PAGE_SIZE);
    total += EXPORTS_PAGE_SIZE;
  } while (next != 0);
  return total;
}

int Values_ExportBufferToStorage(const uint8_t* buffer, int length) {
  if (buffer == nullptr || length <= 0) return TVM_ERR_BAD_ARGUMENT;
  // First the whole buffer into a scratch block: a buffer that fails anywhere
  // leaves the settings untouched.
  std::memcpy(scratchA, Persistents_DefaultsA, sizeof scratchA);
  SetupTransfer(scratchA);
  int result = ParsePieces(buffer, length, false);
  if (result < 0) return result;

  // Then for real: block A from its defaults, the buffer over it, committed
  // once the lock is released.
  SetupTransfer(nullptr);
  Persistents_LockStore(1);
  Persistents_FactoryReset(1, 0, 0);
  result = ParsePieces(buffer, length, true);
  if (result < 0) Persistents_FactoryReset(1, 0, 0);  // cannot happen: the same bytes passed the check
  Persistents_NotifyChanged(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, 0);
  Persistents_LockStore(0);
  return result < 0 ? result : 0;
}

// The host's value exports on the registry: the platform's binding reaches
// them through Tvm_ValuesEntries.
#include "Values_Exports.h"

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Values_Access.h"
#include "Values_Limits.h"
#include "Values_Text.h"

namespace {

// The settings lock slot of the value writes.
uint8_t exportsLockHandle = 0;

// The top four bits of the type give its class and the low twelve the length, so 0x4006 is a block
// of 6 bytes. Bit types begin with 0xF and do not match.
bool IsByteBlock(const ValueRecord* record) { return (record->type & 0xF000) == VALUE_TYPE_BYTES; }
uint32_t ByteBlockSize(const ValueRecord* record) { return record->type & 0x0FFFu; }

}  // namespace

// Returns 1 only when *element was set; on 0 the caller's variable is untouched. Element k of a
// byte block is its k-th group of four bytes, while any other value has element 0 alone.
int Exports_ReadElement(ValueId id, const ValueRecord* record, int k, int32_t* element) {
  if (record == nullptr) return 0;
  if (IsByteBlock(record)) {
    const auto* bytes = static_cast<const uint8_t*>(record->storage.variable);
    if (bytes == nullptr) return 0;
    uint32_t size = ByteBlockSize(record);
    uint32_t v = 0;
    for (uint32_t b = 0; b < 4; ++b) {
      uint32_t at = 4u * static_cast<uint32_t>(k) + b;
      // The lowest address becomes the lowest byte, and bytes past the end read as zero: in a
      // 6-byte block, element 1 takes bytes 4 and 5 and its upper 16 bits stay 0.
      if (at < size) v |= static_cast<uint32_t>(bytes[at]) << (8 * b);
    }
    *element = static_cast<int32_t>(v);
    return 1;
  }
  if (k != 0) return 0;
  *element = Values_GetRaw(id, record, 1);
  return 1;
}

int Exports_WriteElement(ValueId id, const ValueRecord* record, int k, int32_t element) {
  if (record == nullptr) return 0;
  if (IsByteBlock(record)) {
    auto* bytes = static_cast<uint8_t*>(record->storage.variable);
    if (bytes == nullptr) return 0;
    uint32_t size = ByteBlockSize(record);
    for (uint32_t b = 0; b < 4; ++b) {
      uint32_t at = 4u * static_cast<uint32_t>(k) + b;
      // Bytes past the end of the block are dropped, so a partial last element cannot overwrite
      // what follows.
      if (at < size) bytes[at] = static_cast<uint8_t>(static_cast<uint32_t>(element) >> (8 * b));
    }
    return 1;
  }
  if (k != 0) return 0;
  Values_SetRaw(id, record, element);
  return 1;
}

void Values_ExportGetById(int n, const int32_t* ids, int32_t* values) {
  for (int i = 0; i < n; ++i) {
    ValueId id = Exports_IdOf(ids[i]);
    int32_t element;
    // An id that cannot be read leaves its slot in values as the caller filled it.
    if (Exports_ReadElement(id, Values_FindRecordById(id), Exports_ElementOf(ids[i]), &element)) values[i] = element;
  }
}

void Values_ExportSetById(int n, const int32_t* ids, const int32_t* values) {
  // No commit may run while the values change.
  Persistents_LockSlot(&exportsLockHandle);
  for (int i = 0; i < n; ++i) {
    ValueId id = Exports_IdOf(ids[i]);
    Exports_WriteElement(id, Values_FindRecordById(id), Exports_ElementOf(ids[i]), values[i]);
  }
  Persistents_UnlockSlot(&exportsLockHandle);
  // Byte blocks are written straight into their variables, so both blocks are reported over their
  // full size, whatever the ids were.
  Persistents_NotifyChanged(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, 0);
  Persistents_NotifyChanged(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE, 0);
}

void Values_ExportDisplayById(int n, const int32_t* ids, const int32_t* values, int editForm, ExportsTextSink sink,
                              void* context) {
  ValueTextMode mode = EXPORTS_TEXT_MODE | (editForm ? EXPORTS_TEXT_EDIT_FORM : 0);
  for (int i = 0; i < n; ++i) {
    ValueId id = Exports_IdOf(ids[i]);
    // Unknown ids give no sink call; the index passed to the sink tells which entry a text belongs
    // to.
    if (Values_FindRecordById(id) == nullptr) continue;
    // The text is appended to one line buffer reused for every id, so it must be emptied first,
    // and a sink has to use the line before it returns.
    Values_ClearLine();
    Values_AppendTextById(id, values[i], mode);
    const uint16_t* line = Values_GetLine();
    int length = 0;
    while (length < VALUES_LINE_CAPACITY && line[length] != 0) ++length;
    if (sink != nullptr) sink(i, line, length, context);
  }
}

void Values_ExportApproxById(int n, const int32_t* ids, const double* approx, int32_t* values, int clamp) {
  for (int i = 0; i < n; ++i) {
    ValueId id = Exports_IdOf(ids[i]);
    if (Values_FindRecordById(id) == nullptr) continue;
    // Only the id part of ids[i] counts here; the element number is ignored.
    values[i] = Values_SnapToGrid(id, approx[i], clamp ? 1 : 0);
  }
}

// The settings transfer of the exports: block A to and from the host's byte
// buffer. It runs in values/ (Values_ExportsStorage), reached through
// Tvm_ValuesEntries.
#include "Tvm_Exports.h"

int Exports_StorageToBuffer(uint8_t* buffer, int length) {
  return Tvm_Values_Entries.Exports_StorageToBuffer(buffer, length);
}

int Exports_BufferToStorage(const uint8_t* buffer, int length) {
  return Tvm_Values_Entries.Exports_BufferToStorage(buffer, length);
}

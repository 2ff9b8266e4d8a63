#pragma once
// The controller's value and storage exports without the host binding: the
// JNI layer hands over plain arrays with their lengths, and these functions
// never reach past any of them. The value exports run in values/
// (Values_Exports), reached through Tvm_ValuesEntries.
//
// The id word of the value exports: bits 0-15 the value id, bits 16-23 an
// element index k, bits 24-31 ignored. A byte-block value (type 0x4000 + n)
// is read and written in 4-byte elements, element k being the bytes 4k..4k+3
// packed little-endian; bytes at n or beyond read 0 and are not written. Any
// other value has only element 0, its raw value.
#include <cstdint>

#include "Tvm_ValuesEntries.h"

inline constexpr int EXPORTS_PAGE_SIZE = 512;

// The number of entries an export may touch: count, but no more than any of
// the array lengths given (a missing array counts as empty); 0 for a negative count.
int Exports_Count(int count, const int* lengths, int n);

// values[i] = element of ids[i] for the first n entries; entries of unknown
// ids and missing elements stay as they are.
void Exports_GetValuesById(int n, const int32_t* ids, int32_t* values);
// Writes raw under a settings lock slot of the exports, then notifies blocks A
// and B as changed in whole, so the normal commit writes them.
void Exports_SetValuesById(int n, const int32_t* ids, const int32_t* values);
// The display text of each value for the value passed (not the stored one);
// unknown ids are skipped.
void Exports_DisplayValuesById(int n, const int32_t* ids, const int32_t* values, int editForm, ExportsTextSink sink,
                               void* context);
// values[i] = the raw value on the value's grid nearest to approx[i]; with
// clamp also inside the limits and allowed. Unknown ids are skipped.
void Exports_GetApproxValuesById(int n, const int32_t* ids, const double* approx, int32_t* values, int clamp);

// The stored settings of block A in the buffer format: consecutive pieces of
// 512 bytes, each with its own header, padded with 0xFF. Returns the bytes
// written (a multiple of 512), or 0 on failure: a codec failure, or an array
// too short for every piece.
int Exports_StorageToBuffer(uint8_t* buffer, int length);
// Replaces block A by the settings of the buffer, read in pieces of 512 bytes
// (a shorter last piece by its own length). The buffer is checked whole first,
// parsed into a scratch block: one that fails leaves the settings as they
// are. Otherwise block A is reset to its defaults, the buffer applied and
// block A committed. 0, -1018 for an empty buffer, or the codec's failure.
int Exports_BufferToStorage(const uint8_t* buffer, int length);

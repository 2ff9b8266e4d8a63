#pragma once
// The logic of the host's value exports on the registry, below the platform's
// binding: the id word of an export, element reads and writes, the four
// exports and the settings transfer the platform reaches through
// Tvm_ValuesEntries.
//
// The id word of the value exports: bits 0-15 the value id, bits 16-23 an
// element index k, bits 24-31 ignored. A byte-block value (type 0x4000 + n)
// is read and written in 4-byte elements, element k being the bytes 4k..4k+3
// packed little-endian; bytes at n or beyond read 0 and are not written. Any
// other value has only element 0, its raw value.
#include <cstdint>

#include "Tvm_ValuesEntries.h"
#include "Values_Directory.h"

// The display text of the value exports: number and unit, plus 16 for the edit form.
inline constexpr ValueTextMode EXPORTS_TEXT_MODE = 12;
inline constexpr ValueTextMode EXPORTS_TEXT_EDIT_FORM = 16;

inline ValueId Exports_IdOf(int32_t word) { return static_cast<ValueId>(static_cast<uint32_t>(word) & 0xFFFF); }
inline int Exports_ElementOf(int32_t word) { return static_cast<int>((static_cast<uint32_t>(word) >> 16) & 0xFF); }

// Element k of the value in *element: 1, or 0 when the value has no such
// element (no record, or k other than 0 of a value that is no byte block).
int Exports_ReadElement(ValueId id, const ValueRecord* record, int k, int32_t* element);
// Writes element k raw (no limits, callback or post-set hook): 1, or 0 when
// there is nothing to write.
int Exports_WriteElement(ValueId id, const ValueRecord* record, int k, int32_t element);

// The exports themselves, as Tvm_Exports.h describes them.
void Values_ExportGetById(int n, const int32_t* ids, int32_t* values);
void Values_ExportSetById(int n, const int32_t* ids, const int32_t* values);
void Values_ExportDisplayById(int n, const int32_t* ids, const int32_t* values, int editForm, ExportsTextSink sink,
                              void* context);
void Values_ExportApproxById(int n, const int32_t* ids, const double* approx, int32_t* values, int clamp);

// The settings transfer of block A to and from the host's byte buffer, as
// Tvm_Exports.h describes Exports_StorageToBuffer and Exports_BufferToStorage
// (in values/Values_ExportsStorage.cpp).
int Values_ExportStorageToBuffer(uint8_t* buffer, int length);
int Values_ExportBufferToStorage(const uint8_t* buffer, int length);

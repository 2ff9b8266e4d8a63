#pragma once
// Checksums, searches over sorted tables, bounded little-endian fields in byte
// buffers, and small memory and string helpers.
#include <cstdint>

uint16_t Crc16_Init();
uint16_t Crc16_Update(uint16_t crc, uint8_t byte);
// The bytes given folded into crc, eight at a time: the same result as
// Crc16_Update byte by byte.
uint16_t Crc16_UpdateBlock(uint16_t crc, const void* data, int length);
uint16_t Crc16_Final(uint16_t crc);
uint16_t Crc16_Compute(const void* data, int length);

uint32_t Crc32_Init();
uint32_t Crc32_Update(uint32_t crc, uint8_t byte);
// The bytes given folded into crc, eight at a time: the same result as
// Crc32_Update byte by byte.
uint32_t Crc32_UpdateBlock(uint32_t crc, const void* data, int length);
uint32_t Crc32_Final(uint32_t crc);
uint32_t Crc32_Compute(const uint8_t* data, int length);

// Binary searches over ascending tables: the index of the key, or -1.
int Util_BinarySearchU32(const uint32_t* table, uint32_t count, uint32_t key);
int Util_BinarySearchU16(const uint16_t* table, uint32_t count, uint16_t key);
int Util_BinarySearchString(const char* const* table, uint32_t count, const char* key);
// The index of the key, else of the first larger entry; -1 when every entry is smaller.
int Util_LowerBoundU16(const uint16_t* table, int count, uint16_t key);

// Natural order of names: runs of digits compare by their value, everything
// else byte-wise as unsigned characters ("Aktor9_RelaisNr" < "Aktor10").
int Util_CompareNatural(const char* a, const char* b);
// Binary search over a table sorted in natural order.
int Util_BinarySearchNatural(const char* const* table, uint32_t count, const char* key);

// Little-endian fields: 0, or -1020 when the field would end at or beyond size.
int Util_GetU32LE(const uint8_t* buffer, int offset, int size, uint32_t* value);
int Util_PutU32LE(uint8_t* buffer, int offset, int size, uint32_t value);
int Util_GetI32LE(const uint8_t* buffer, int offset, int size, int32_t* value);
int Util_PutI32LE(uint8_t* buffer, int offset, int size, int32_t value);
int Util_GetU16LE(const uint8_t* buffer, int offset, int size, uint16_t* value);
int Util_PutU16LE(uint8_t* buffer, int offset, int size, uint16_t value);
int Util_GetI16LE(const uint8_t* buffer, int offset, int size, int16_t* value);
int Util_PutI16LE(uint8_t* buffer, int offset, int size, int16_t value);
int Util_PutBytes4(uint8_t* buffer, int offset, int size, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

int Util_IsInRange(uint32_t value, uint32_t base, uint32_t size);
void* Util_MemZero(void* destination, uint32_t length);
void* Util_MemMove(void* destination, const void* source, uint32_t length);
int Util_MemCompare(const void* a, const void* b, uint32_t length);
const uint8_t* Util_FindBytes(const uint8_t* buffer, int length, const void* pattern, uint32_t patternLength);
int Util_CopyString(char* destination, const char* source, int size);

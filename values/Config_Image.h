#pragma once
// The configuration image: a read-only sequence of typed records that the host
// hands over at start-up in the configuration blob of keys (0x07669AFA, 0).
// It carries value preset sets (applied by the factory reset and when a
// hydraulic scheme is chosen), the controller's identity strings and a 32-bit
// number. The image is loaded and checked once; queries visit the matching
// records in ascending priority.
//
// Record layout, little-endian:
//   0-3   magic 0xCAFEFACE
//   4-7   record length, header included (the next record follows there)
//   8-9   type          10-11 subtype
//   12    priority (signed; only -100..100 are ever visited)
//   13-15 reserved      16-19 payload length
//   20-23 CRC-32 of the payload
//   24-27 CRC-32 of bytes 0-23
//   28..  payload
#include <cstdint>

inline constexpr uint32_t CONFIG_MAGIC = 0xCAFEFACEu;
inline constexpr uint32_t CONFIG_RECORD_HEADER_SIZE = 28;

// Record types.
enum : uint16_t {
  CONFIG_TYPE_END = 2,       // end of the image
  CONFIG_TYPE_PRESETS = 4,   // u32 flags, then 6-byte entries {u16 id, u32 value}; subtype = set + 2
  CONFIG_TYPE_IDENTITY = 5,  // up to three zero-terminated strings
  CONFIG_TYPE_NUMBER = 6,    // a u32
};

// The default preset set (subtype 1).
inline constexpr int CONFIG_DEFAULT_SET = -1;
// Bit 0 of a preset record's flags: the record is ignored.
inline constexpr uint32_t CONFIG_PRESETS_IGNORED = 0x1;

// Result codes of the image.
enum : int {
  CONFIG_ERR_BAD_ARGUMENT = -10233,  // an information index other than 0
  CONFIG_ERR_CRC = -10234,           // a header or payload CRC-32 does not match
  CONFIG_ERR_LENGTH = -10236,        // too short, overlong, or no end record
  CONFIG_ERR_MAGIC = -10237,         // wrong magic
  CONFIG_ERR_NOT_LOADED = -10239,    // no image is loaded
  CONFIG_ERR_LOCATION = -10250,      // the image could not be read
};

// Where the image lies: the library's own copy of the blob's bytes.
struct ConfigImageLocation {
  const uint8_t* address;
  uint32_t length;
};

// What Config_GetInfo tells.
struct ConfigImageInfo {
  int32_t status;
  const uint8_t* address;
  uint32_t length;  // the checked records, end record included
  uint32_t crc;     // CRC-32 over that length
};

// Gets (subtype, payload, payload length, context); non-zero stops the search.
using ConfigRecordReader = int (*)(uint16_t subtype, const uint8_t* payload, uint32_t length, void* context);
// Gets (record number from 1, string 1, 2, 3 or null, context); non-zero stops the walk.
using ConfigIdentityReader = int (*)(int record, const char* first, const char* second, const char* third,
                                     void* context);

// Registers the subscriber key of the image and loads it. Called once at start-up.
int Config_Initialize();
// Loads and checks the image: 0 or an error code. The subscribers of key
// 0xCAE56377 hear of every attempt, successful or not.
int Config_Load();
// Copies the configuration blob of keys (0x07669AFA, index) into the
// library's own memory and tells where it lies. A missing or empty blob gives
// no address and length 0. 0, or -10250 when no memory is left for the copy.
// The copy stays valid until the next query or load; the image a load took
// stays readable whatever is queried after it.
int Config_GetImageLocation(int index, ConfigImageLocation* location);
// Checks one record against the bytes left in the image: 0 or an error code.
int Config_CheckRecord(const uint8_t* record, uint32_t bytesLeft);
// Hands every record of the type (and the subtype, 0 for any) to the reader,
// by ascending priority, records of one priority in image order. 0, or -10239.
int Config_FindRecords(uint16_t type, uint16_t subtype, ConfigRecordReader reader, void* context);
// 1 when the image holds a value preset record of the set (-1 the default
// set), else 0 (also without an image).
int Config_HasPresetSet(int32_t setNr);
// Writes the (id, value) entries of the set whose ids lie in [firstId,
// lastId] ([1, 32767] when both are 0) with Values_SetById, records of higher
// priority last, so they win. Returns the number of entries written.
int Config_ApplyPresetSet(int32_t setNr, uint16_t firstId, uint16_t lastId);
// The identity records in priority order; strings end within their record.
void Config_ReadIdentityStrings(ConfigIdentityReader reader, void* context);
// The first u32 of the first number record: 0, -1 when there is none or it is
// too short (*number is then 0), -10239 when no image is loaded.
int Config_GetU32(uint32_t* number);
// {status, address, length, CRC-32} of the image: 0, or -10233 for an index other than 0.
int Config_GetInfo(int index, ConfigImageInfo* info);

// Forgets the image (tests and a load that starts afresh).
void Config_Reset();

#pragma once
// The value directory: the constant record, name and storage key of every
// value of the model, and the lookups that reach them by id, name or key.
// The tables themselves are generated from model/ at build time.
#include <cstdint>
#include <cstring>

// Identifier of a value: 1..19105, sparse; 0 is "none" in every lookup.
using ValueId = uint16_t;
// Mode word of the print functions: bit 0 append, bit 2 number, bit 3 unit suffix, bit 4 edit form.
using ValueTextMode = uint32_t;

struct ValueRecord;
struct ValueInfo;

// Describe function: fills the info record for the value (limits, step, kind).
using ValueDescribeFunction = void (*)(ValueId id, int32_t value, ValueInfo* info);
// Print function: appends the value's text to the line buffer.
using ValuePrintFunction = void (*)(ValueId id, int32_t value, ValueTextMode mode);
// On-change callback that a describe installs for a value with change handling.
using ValueChangeCallback = void (*)(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
// Unit redirect: names the unit variant that the unit selector currently chooses.
using ValueRedirectFunction = ValueId (*)(ValueId id);

// Storage type codes of ValueRecord::type.
enum : uint16_t {
  VALUE_TYPE_COMPUTED = 0,
  VALUE_TYPE_I8 = 7,
  VALUE_TYPE_U8 = 8,
  VALUE_TYPE_I16 = 15,
  VALUE_TYPE_U16 = 16,
  VALUE_TYPE_32 = 31,
  VALUE_TYPE_REDIRECT = 0x1000,
  VALUE_TYPE_GROUP = 0x2000,
  VALUE_TYPE_TEXT = 0x3000,   // + length in bytes
  VALUE_TYPE_BYTES = 0x4000,  // + length in bytes
  VALUE_TYPE_BIT0 = 0xFFFF,   // bit k of a byte is 0xFFFF - k, down to 0xFFF8 for bit 7
  VALUE_TYPE_BIT7 = 0xFFF8,
};

// Bit 0 of ValueRecord::flags: a write reads the old value and runs the on-change callback.
inline constexpr uint16_t VALUE_FLAG_CHANGE_HANDLING = 0x0001;

// The mark of a device-bound value whose channel or actuator is not assigned.
inline constexpr uint32_t VALUE_UNASSIGNED = 0xDEADDEADu;

// Where a value's content lives; which member is meaningful follows from the type.
union ValueStorage {
  void* variable;                   // scalar, bit, text and byte-block values
  ValueRedirectFunction redirect;   // unit redirects
  const void* group;                // group nodes: the instance's channel record
};

struct ValueRecord {
  ValueStorage storage;  // null for a computed value
  uint16_t type;
  uint16_t flags;
  ValueDescribeFunction describe;  // may be null
  ValuePrintFunction print;        // may be null
};

// The record a describe function fills; cleared by the caller before use.
struct ValueInfo {
  uint32_t editDigit;
  uint32_t flags;  // bit 0: quick describe
  uint16_t kind;
  int32_t min;
  int32_t max;
  int32_t step;
  int32_t grid;
  int32_t baseMin;
  int32_t baseMax;
  uint16_t minSourceId;
  uint16_t maxSourceId;
  uint32_t minSourceFlags;
  uint32_t maxSourceFlags;
  uint32_t wrap;
  int32_t notAllowed;
  uint16_t unitSelectorId;
  uint32_t digitwise;
  uint16_t parentId;
  uint32_t quantityKey;
  ValueChangeCallback onChange;
  const void* textTable;  // the text table of an enumeration-like value, set by its template; may be null
};

inline constexpr uint32_t VALUE_INFO_QUICK = 0x0001;

// True for the bit storage types; the bit number is then 0xFFFF - type.
inline bool Values_IsBitType(uint16_t type) { return type >= VALUE_TYPE_BIT7; }
inline int Values_BitOfType(uint16_t type) { return 0xFFFF - type; }

// The number a variable of a number or bit type holds at p, as it is stored
// (little-endian host order, signed types sign-extended); 0 for the types
// that hold no number.
[[gnu::always_inline]] inline int32_t Values_ReadNumber(const void* p, uint16_t type) {
  const auto* b = static_cast<const uint8_t*>(p);
  if (Values_IsBitType(type)) return (*b >> Values_BitOfType(type)) & 1;
  switch (type) {
    case VALUE_TYPE_I8:
      return static_cast<int8_t>(*b);
    case VALUE_TYPE_U8:
      return *b;
    case VALUE_TYPE_I16: {
      int16_t v;
      std::memcpy(&v, b, 2);
      return v;
    }
    case VALUE_TYPE_U16: {
      uint16_t v;
      std::memcpy(&v, b, 2);
      return v;
    }
    case VALUE_TYPE_32: {
      int32_t v;
      std::memcpy(&v, b, 4);
      return v;
    }
    default:
      return 0;
  }
}

// Writes a number into a variable of a number or bit type at p (a bit type
// changes its one bit); the types that hold no number are left alone.
[[gnu::always_inline]] inline void Values_WriteNumber(void* p, uint16_t type, int32_t value) {
  auto* b = static_cast<uint8_t*>(p);
  if (Values_IsBitType(type)) {
    const auto mask = static_cast<uint8_t>(1u << Values_BitOfType(type));
    *b = value != 0 ? static_cast<uint8_t>(*b | mask) : static_cast<uint8_t>(*b & ~mask);
    return;
  }
  switch (type) {
    case VALUE_TYPE_I8:
    case VALUE_TYPE_U8:
      *b = static_cast<uint8_t>(value);
      break;
    case VALUE_TYPE_I16:
    case VALUE_TYPE_U16: {
      const auto v = static_cast<uint16_t>(value);
      std::memcpy(b, &v, 2);
      break;
    }
    case VALUE_TYPE_32:
      std::memcpy(b, &value, 4);
      break;
    default:
      break;
  }
}

// Lookups (binary searches over the generated tables; they never fail loudly).
const ValueRecord* Values_FindRecordById(ValueId id);
ValueId Values_GetNextId(ValueId id);
const char* Values_GetName(ValueId id);
ValueId Values_FindIdByName(const char* name);
// The id of an instance's value, named by a format with one %d and the
// instance number ("Heizung_Wf%d_Name", 3); 0 when there is none.
ValueId Values_FindInstanceId(const char* format, int n);
uint32_t Values_GetStorageKey(ValueId id);
ValueId Values_FindIdByStorageKey(uint32_t key);

// Number of values of the model, and the id at a value index (0 for an index out of range).
uint32_t Values_GetCount();
ValueId Values_GetIdAt(uint32_t index);
// The kind code that the model gives the value (0 where the model gives none).
uint16_t Values_GetModelKind(ValueId id);

// The shared unit redirects: id + 1 + the selector bit of their quantity.
ValueId Values_RedirectTemperatur(ValueId id);   // selector bit 1
ValueId Values_RedirectVolumenstrom(ValueId id); // selector bit 2
ValueId Values_RedirectDruck(ValueId id);        // selector bit 3
ValueId Values_RedirectLeistung(ValueId id);     // selector bit 5

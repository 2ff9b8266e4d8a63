#include "Config_Image.h"

#include <cstdlib>
#include <cstring>

#include "Tvm_Config.h"
#include "Tvm_Util.h"
#include "Values_Access.h"

namespace {

struct ImageState {
  int loaded;
  const uint8_t* address;  // the library's copy of the blob
  uint32_t length;         // the checked prefix
  int32_t status;
  uint32_t crc;
};

ImageState image = {0, nullptr, 0, CONFIG_ERR_NOT_LOADED, 0};
// The heap copy of the blob that the loaded image reads, owned here; replaced
// only by a later load.
uint8_t* imageCopy = nullptr;
// The copy made by the last location query, not yet taken by a load: a query
// on its own never frees what the loaded image reads.
uint8_t* queriedCopy = nullptr;

NotifierKey loadedKey = {TVM_NOTIFIER_KEY_CONFIG_LOADED, nullptr, nullptr};

// Preset entries: {u16 id, u32 value}, after the u32 flags word.
constexpr uint32_t PRESET_FLAGS_SIZE = 4;
constexpr uint32_t PRESET_ENTRY_SIZE = 6;
constexpr uint16_t PRESET_DEFAULT_FIRST_ID = 1;
constexpr uint16_t PRESET_DEFAULT_LAST_ID = 32767;

// Identity strings are copied out of their record so that each ends within it.
constexpr uint32_t IDENTITY_MAX_BYTES = 255;

constexpr int8_t PRIORITY_FIRST = -100;
constexpr int PRIORITY_LAST = 100;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct RecordHeader {
  uint32_t magic;
  uint32_t length;
  uint16_t type;
  uint16_t subtype;
  int8_t priority;
  uint32_t payloadLength;
  uint32_t payloadCrc;
  uint32_t headerCrc;
};

RecordHeader ReadHeader(const uint8_t* r) {
  RecordHeader h;
  h.magic = ReadU32(r);
  h.length = ReadU32(r + 4);
  h.type = ReadU16(r + 8);
  h.subtype = ReadU16(r + 10);
  h.priority = static_cast<int8_t>(r[12]);
  h.payloadLength = ReadU32(r + 16);
  h.payloadCrc = ReadU32(r + 20);
  h.headerCrc = ReadU32(r + 24);
  return h;
}

// The subtype of a preset set; 0 when the set number has none (0 would be the
// wildcard that matches every set).
uint16_t PresetSubtype(int32_t setNr) {
  int64_t subtype = static_cast<int64_t>(setNr) + 2;
  if (subtype < 1 || subtype > 0xFFFF) return 0;
  return static_cast<uint16_t>(subtype);
}

// Preset values take the checked road: change callback and post-set hook run,
// limits are not checked.
void SetPresetValue(ValueId id, int32_t value) { Values_SetById(id, value); }

int AnyRecord(uint16_t, const uint8_t*, uint32_t, void* context) {
  *static_cast<int*>(context) = 1;
  return 1;
}

struct PresetRange {
  uint16_t first;
  uint16_t last;
  int applied;
};

int ApplyPresetRecord(uint16_t, const uint8_t* payload, uint32_t length, void* context) {
  auto* range = static_cast<PresetRange*>(context);
  if (length < PRESET_FLAGS_SIZE) return 0;
  if (ReadU32(payload) & CONFIG_PRESETS_IGNORED) return 0;
  for (uint32_t i = PRESET_FLAGS_SIZE; length - i >= PRESET_ENTRY_SIZE; i += PRESET_ENTRY_SIZE) {
    ValueId id = ReadU16(payload + i);
    int32_t value = static_cast<int32_t>(ReadU32(payload + i + 2));
    if (id < range->first || id > range->last) continue;
    SetPresetValue(id, value);
    ++range->applied;
  }
  return 0;
}

struct IdentityWalk {
  ConfigIdentityReader reader;
  void* context;
  int record;
};

int ReadIdentityRecord(uint16_t, const uint8_t* payload, uint32_t length, void* context) {
  auto* walk = static_cast<IdentityWalk*>(context);
  ++walk->record;
  // A copy with a zero byte after it: the last string ends within the record
  // even when the record does not end it.
  char text[IDENTITY_MAX_BYTES + 1];
  uint32_t n = length < IDENTITY_MAX_BYTES ? length : IDENTITY_MAX_BYTES;
  std::memcpy(text, payload, n);
  text[n] = 0;
  const char* strings[3] = {nullptr, nullptr, nullptr};
  uint32_t at = 0;
  for (int s = 0; s < 3 && at < n; ++s) {
    strings[s] = text + at;
    while (at < n && text[at] != 0) ++at;
    ++at;  // past the zero byte; one that ends the payload starts no string
  }
  return walk->reader(walk->record, strings[0], strings[1], strings[2], walk->context);
}

struct FirstNumber {
  int found;
  int32_t result;
  uint32_t number;
};

int ReadNumberRecord(uint16_t, const uint8_t* payload, uint32_t length, void* context) {
  auto* first = static_cast<FirstNumber*>(context);
  first->found = 1;
  if (length >= 4) {
    first->number = ReadU32(payload);
    first->result = 0;
  }
  return 1;
}

}  // namespace

int Config_CheckRecord(const uint8_t* record, uint32_t bytesLeft) {
  if (record == nullptr || bytesLeft < 8) return CONFIG_ERR_LENGTH;
  uint32_t length = ReadU32(record + 4);
  if (bytesLeft < length) return CONFIG_ERR_LENGTH;
  if (ReadU32(record) != CONFIG_MAGIC) return CONFIG_ERR_MAGIC;
  if (bytesLeft < CONFIG_RECORD_HEADER_SIZE) return CONFIG_ERR_LENGTH;
  RecordHeader h = ReadHeader(record);
  if (Crc32_Compute(record, 24) != h.headerCrc) return CONFIG_ERR_CRC;
  // In 64 bits: a payload length near 2^32 must not wrap round to a small sum.
  if (static_cast<uint64_t>(h.payloadLength) + CONFIG_RECORD_HEADER_SIZE > h.length) return CONFIG_ERR_LENGTH;
  if (Crc32_Compute(record + CONFIG_RECORD_HEADER_SIZE, static_cast<int>(h.payloadLength)) != h.payloadCrc)
    return CONFIG_ERR_CRC;
  return 0;
}

int Config_GetImageLocation(int index, ConfigImageLocation* location) {
  location->address = nullptr;
  location->length = 0;
  int size = 0;
  if (Tvm_GetConfiguration(TVM_CONFIG_KEY_IMAGE1, index, nullptr, 0x7FFFFFFF, &size) != 0 || size <= 0) return 0;
  auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (copy == nullptr) return CONFIG_ERR_LOCATION;
  int got = 0;
  if (Tvm_GetConfiguration(TVM_CONFIG_KEY_IMAGE1, index, copy, size, &got) != 0 || got <= 0) {
    // Replaced or emptied by the host in between: no image.
    std::free(copy);
    return 0;
  }
  std::free(queriedCopy);
  queriedCopy = copy;
  location->address = copy;
  location->length = static_cast<uint32_t>(got);
  return 0;
}

void Config_Reset() {
  image = ImageState{0, nullptr, 0, CONFIG_ERR_NOT_LOADED, 0};
  std::free(imageCopy);
  imageCopy = nullptr;
  std::free(queriedCopy);
  queriedCopy = nullptr;
}

int Config_Load() {
  image.loaded = 0;
  ConfigImageLocation location;
  int32_t status = Config_GetImageLocation(TVM_CONFIG_KEY_IMAGE2, &location);
  // The load takes the copy it was given; the former image's copy goes.
  std::free(imageCopy);
  imageCopy = nullptr;
  if (location.address != nullptr) {
    imageCopy = queriedCopy;
    queriedCopy = nullptr;
  }
  uint32_t offset = 0;
  if (status != 0) {
    location = ConfigImageLocation{nullptr, 0};
    status = CONFIG_ERR_LOCATION;
  } else {
    status = CONFIG_ERR_LENGTH;  // what an image without end record reports
    while (true) {
      const uint8_t* record = location.address != nullptr ? location.address + offset : nullptr;
      int r = Config_CheckRecord(record, location.length - offset);
      if (r != 0) {
        status = r;
        break;
      }
      // The check guarantees 28 <= record length <= bytes left: the walk moves on and stays inside.
      uint32_t length = ReadU32(record + 4);
      offset += length;
      if (ReadU16(record + 8) == CONFIG_TYPE_END) {
        status = 0;
        break;
      }
    }
  }
  image.status = status;
  image.address = location.address;
  image.length = offset;
  image.crc = location.address != nullptr ? Crc32_Compute(location.address, static_cast<int>(offset)) : 0;
  // Marked before the announcement, so that a subscriber can read the image it is told of.
  image.loaded = status == 0 ? 1 : 0;
  Tvm_Notifier_Notify(TVM_NOTIFIER_KEY_CONFIG_LOADED, 0, 0);
  return status;
}

int Config_Initialize() {
  Tvm_Notifier_AddKey(&loadedKey);
  return Config_Load();
}

int Config_FindRecords(uint16_t type, uint16_t subtype, ConfigRecordReader reader, void* context) {
  if (!image.loaded) return CONFIG_ERR_NOT_LOADED;
  int priority = PRIORITY_FIRST;
  while (true) {
    int next = PRIORITY_LAST + 1;
    uint32_t offset = 0;
    while (image.length - offset >= CONFIG_RECORD_HEADER_SIZE) {
      const uint8_t* record = image.address + offset;
      RecordHeader h = ReadHeader(record);
      if (h.magic != CONFIG_MAGIC || h.length < CONFIG_RECORD_HEADER_SIZE || h.length > image.length - offset) break;
      if (h.type == type && (subtype == 0 || subtype == h.subtype) && reader != nullptr) {
        if (h.priority == priority) {
          if (reader(h.subtype, record + CONFIG_RECORD_HEADER_SIZE, h.payloadLength, context) != 0) return 0;
        } else if (h.priority > priority && h.priority < next) {
          next = h.priority;
        }
      }
      offset += h.length;
    }
    if (next > PRIORITY_LAST) return 0;
    priority = next;
  }
}

int Config_HasPresetSet(int32_t setNr) {
  uint16_t subtype = PresetSubtype(setNr);
  if (subtype == 0) return 0;
  int found = 0;
  Config_FindRecords(CONFIG_TYPE_PRESETS, subtype, AnyRecord, &found);
  return found;
}

int Config_ApplyPresetSet(int32_t setNr, uint16_t firstId, uint16_t lastId) {
  uint16_t subtype = PresetSubtype(setNr);
  if (subtype == 0) return 0;
  PresetRange range{firstId, lastId, 0};
  if (firstId == 0 && lastId == 0) range = PresetRange{PRESET_DEFAULT_FIRST_ID, PRESET_DEFAULT_LAST_ID, 0};
  Config_FindRecords(CONFIG_TYPE_PRESETS, subtype, ApplyPresetRecord, &range);
  return range.applied;
}

void Config_ReadIdentityStrings(ConfigIdentityReader reader, void* context) {
  if (reader == nullptr) return;
  IdentityWalk walk{reader, context, 0};
  Config_FindRecords(CONFIG_TYPE_IDENTITY, 0, ReadIdentityRecord, &walk);
}

int Config_GetU32(uint32_t* number) {
  FirstNumber first{0, -1, 0};
  int r = Config_FindRecords(CONFIG_TYPE_NUMBER, 0, ReadNumberRecord, &first);
  if (number != nullptr) *number = first.number;
  return r < 0 ? r : first.result;
}

int Config_GetInfo(int index, ConfigImageInfo* info) {
  if (index != 0) return CONFIG_ERR_BAD_ARGUMENT;
  if (info != nullptr) *info = ConfigImageInfo{image.status, image.address, image.length, image.crc};
  return 0;
}

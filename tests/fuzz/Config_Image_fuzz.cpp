// The configuration image reader on arbitrary blob bytes: load, then every
// query over what was loaded. Identity strings are read to their end, so a
// string that ran out of its record would be caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Config_Image.h"
#include "Tvm_Config.h"
#include "Values_Access.h"

namespace {

// The preset writes land in a table of their own.
int32_t presetValues[1 << 16];

int TouchPayload(uint16_t, const uint8_t* payload, uint32_t length, void* context) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum += payload[i];
  *static_cast<uint32_t*>(context) += sum;
  return 0;
}

int TouchStrings(int, const char* a, const char* b, const char* c, void* context) {
  size_t n = 0;
  for (const char* s : {a, b, c})
    if (s != nullptr) n += std::strlen(s);
  *static_cast<size_t*>(context) += n;
  return 0;
}

}  // namespace

void Values_SetById(ValueId id, int32_t value) { presetValues[id] = value; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Config_CheckRecord(data, static_cast<uint32_t>(size));
  Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, data, static_cast<int>(size));
  Config_Load();
  uint32_t sum = 0;
  for (uint16_t type = 0; type <= 7; ++type) Config_FindRecords(type, 0, TouchPayload, &sum);
  for (int32_t set : {-2, -1, 0, 1, 2, 65533, 65534}) {
    Config_HasPresetSet(set);
    Config_ApplyPresetSet(set, 0, 0);
  }
  size_t chars = 0;
  Config_ReadIdentityStrings(TouchStrings, &chars);
  uint32_t number = 0;
  Config_GetU32(&number);
  ConfigImageInfo info;
  Config_GetInfo(0, &info);
  return 0;
}

/*
 * Assembles a preset record and an end record in one byte vector, installs the bytes through
 * Tvm_SetConfiguration and then runs Config_Load on them. In both records the header CRC comes
 * last, because it covers the payload CRC stored at offset 20. A failed ASSERT_EQ leaves only this
 * function, so the calling test goes on.
 */
#pragma once
// A configuration image of the default set with one preset for each value
// given, handed to the platform and loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Config_Image.h"
#include "Tvm_Config.h"
#include "Tvm_Util.h"
#include "Values_Access.h"

namespace configtest {

inline void LadeVorgaben(const std::vector<std::pair<ValueId, uint32_t>>& werte) {
  // Four flag bytes, left at zero, then six bytes per entry, two for the id and four for the
  // value: two entries give 4 + 12 = 16.
  const uint32_t nutzlast = static_cast<uint32_t>(4 + 6 * werte.size());
  std::vector<uint8_t> bild(CONFIG_RECORD_HEADER_SIZE + nutzlast, 0);
  auto setze32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bild[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  setze32(0, CONFIG_MAGIC);
  setze32(4, static_cast<uint32_t>(bild.size()));
  bild[8] = CONFIG_TYPE_PRESETS;
  bild[10] = 1;  // the default set
  setze32(16, nutzlast);
  size_t at = CONFIG_RECORD_HEADER_SIZE + 4;
  for (const auto& [id, wert] : werte) {
    bild[at] = static_cast<uint8_t>(id);
    bild[at + 1] = static_cast<uint8_t>(id >> 8);
    setze32(at + 2, wert);
    at += 6;
  }
  setze32(20, Crc32_Compute(bild.data() + CONFIG_RECORD_HEADER_SIZE, static_cast<int>(nutzlast)));
  setze32(24, Crc32_Compute(bild.data(), 24));
  // Taken before the resize, since the old size is the offset at which the end record starts.
  const size_t ende = bild.size();
  bild.resize(ende + CONFIG_RECORD_HEADER_SIZE, 0);
  setze32(ende, CONFIG_MAGIC);
  setze32(ende + 4, CONFIG_RECORD_HEADER_SIZE);
  bild[ende + 8] = CONFIG_TYPE_END;
  setze32(ende + 20, Crc32_Compute(bild.data() + ende + CONFIG_RECORD_HEADER_SIZE, 0));
  setze32(ende + 24, Crc32_Compute(bild.data() + ende, 24));
  ASSERT_EQ(Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, bild.data(),
                                 static_cast<int>(bild.size())),
            0);
  ASSERT_EQ(Config_Load(), 0);
}

}  // namespace configtest

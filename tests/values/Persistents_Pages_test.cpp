// The settings store's pages: the trailer each page carries.
#include "Persistents_Pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Persistents_Store.h"
#include "Tvm_Util.h"

namespace {

uint32_t U32At(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The trailer of a page, byte by byte: the magic, the payload's CRC, a word
// of zeros and the CRC of those twelve bytes, each least significant byte
// first; the payload stays as it was.
TEST(PersistentsPages, TheTrailerOfAPageToTheByte) {
  for (int pageSize : {512, 64, STORE_PAGE_TRAILER_SIZE + 1}) {
    SCOPED_TRACE(pageSize);
    std::vector<uint8_t> page(static_cast<size_t>(pageSize), 0xEE);
    const int payload = pageSize - STORE_PAGE_TRAILER_SIZE;
    for (int i = 0; i < payload; ++i) page[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 1);
    const std::vector<uint8_t> before(page.begin(), page.begin() + payload);
    Persistents_AppendTrailer(page.data(), pageSize);
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + payload), before);
    const uint8_t* t = page.data() + payload;
    EXPECT_EQ(U32At(t), STORE_PAGE_MAGIC);
    EXPECT_EQ(U32At(t + 4), Crc32_Compute(page.data(), payload));
    EXPECT_EQ(U32At(t + 8), 0u);
    EXPECT_EQ(U32At(t + 12), Crc32_Compute(t, 12));
    EXPECT_EQ(Persistents_IsPageValid(page.data(), pageSize), 1);
    // The payload's first and last byte each count.
    for (int at : {0, payload - 1}) {
      page[static_cast<size_t>(at)] ^= 0x80;
      EXPECT_EQ(Persistents_IsPageValid(page.data(), pageSize), 0) << at;
      page[static_cast<size_t>(at)] ^= 0x80;
    }
  }
}

}  // namespace

#pragma once
// A fixture for tests that write values: the blocks, the unit selector, the
// application flags and the lock slots are put back afterwards, and the
// storage engine's seal and write requests are recorded instead of made.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Tvm_App.h"

struct StoreRequestLog {
  struct Entry {
    bool write;
    int a;
    int b;
  };
  static std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
  }
  static int Seal(PersistentStore*, int a, int b) {
    Entries().push_back({false, a, b});
    return 0;
  }
  static int Write(PersistentStore*, int a, int b) {
    Entries().push_back({true, a, b});
    return 0;
  }
  // The write requests only, as (a, b) pairs.
  static std::vector<std::pair<int, int>> Writes() {
    std::vector<std::pair<int, int>> w;
    for (const Entry& e : Entries()) {
      if (e.write) w.emplace_back(e.a, e.b);
    }
    return w;
  }
};

struct ValuesStateFixture : ::testing::Test {
  std::vector<uint8_t> savedA, savedB, savedRam;
  const PersistentsStoreRequests requests{StoreRequestLog::Seal, StoreRequestLog::Write};

  void SetUp() override {
    savedA.assign(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
    savedB.assign(Persistents_BlockB, Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE);
    savedRam.assign(Persistents_RamBlock, Persistents_RamBlock + PERSISTENTS_RAM_BLOCK_SIZE);
    Persistents_SetStoreRequests(&requests);
    ReleaseAllLocks();
    App_ClearFlags(0xFF);
    StoreRequestLog::Entries().clear();
  }

  void TearDown() override {
    ReleaseAllLocks();
    App_ClearFlags(0xFF);
    Persistents_SetStoreRequests(nullptr);
    std::memcpy(Persistents_BlockA, savedA.data(), savedA.size());
    std::memcpy(Persistents_BlockB, savedB.data(), savedB.size());
    std::memcpy(Persistents_RamBlock, savedRam.data(), savedRam.size());
  }

  // Every held slot expires after its ten ticks.
  static void ReleaseAllLocks() {
    for (int i = 0; i < PERSISTENTS_LOCK_TICKS; ++i) Persistents_TickLocks();
  }

  static void SetUnitSelectorBit(int bit, bool on) {
    uint8_t& s = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
    s = static_cast<uint8_t>(on ? s | (1u << bit) : s & ~(1u << bit));
  }
};

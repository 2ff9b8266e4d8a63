// The lock slots and the deferred commit of the settings blocks.
#include "Persistents_Locks.h"

#include <gtest/gtest.h>

#include "Persistents_Blocks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "ValuesTestState.h"

namespace {

using Writes = std::vector<std::pair<int, int>>;

// A held slot records its handle's address: the handles live in the fixture,
// so that its TearDown expires every slot a test left held while they exist.
struct Locks : ValuesStateFixture {
  uint8_t handles[8] = {};
  uint8_t& Handle(int i, uint8_t value = 0) { return handles[i] = value; }
};

TEST_F(Locks, FiveSlotsTheSixthIsRefused) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Persistents_LockSlot(&handles[i]), 0);
    EXPECT_EQ(handles[i], i + 1);
  }
  EXPECT_EQ(Persistents_LockSlot(&handles[5]), -1024);
  EXPECT_EQ(handles[5], 0);
  EXPECT_EQ(Persistents_LockSlot(nullptr), -1023);
  // A held handle refreshes its own slot.
  EXPECT_EQ(Persistents_LockSlot(&handles[2]), 0);
  EXPECT_EQ(handles[2], 3);
  Persistents_UnlockSlot(&handles[1]);
  EXPECT_EQ(handles[1], 0);
  EXPECT_EQ(Persistents_LockSlot(&handles[5]), 0);
  EXPECT_EQ(handles[5], 2);  // the lowest free slot
  for (int i = 0; i < 6; ++i) Persistents_UnlockSlot(&handles[i]);
  EXPECT_EQ(Persistents_IsLocked(), 0);
}

// Every slot, the first and the last too, is refreshed by its own handle
// while all five are held, and expires after its ten ticks with its handle
// cleared.
TEST_F(Locks, EverySlotIsRefreshedByItsHandleAndExpires) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Persistents_LockSlot(&handles[i]), 0);
  for (int i = 0; i < 9; ++i) Persistents_TickLocks();
  for (int i : {0, 4}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Persistents_LockSlot(&handles[i]), 0);
    EXPECT_EQ(handles[i], i + 1);
  }
  Persistents_TickLocks();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(handles[i], (i == 0 || i == 4) ? i + 1 : 0) << i;
  EXPECT_EQ(Persistents_IsLocked(), 1);
  for (int i = 0; i < 9; ++i) Persistents_TickLocks();
  EXPECT_EQ(handles[0], 0);
  EXPECT_EQ(handles[4], 0);
  EXPECT_EQ(Persistents_IsLocked(), 0);
  // A handle naming one past the last slot takes a free one.
  uint8_t& past = Handle(5, 6);
  EXPECT_EQ(Persistents_LockSlot(&past), 0);
  EXPECT_EQ(past, 1);
}

TEST_F(Locks, AHandleNamingASlotNotItsOwnTakesAFreeOne) {
  uint8_t& owner = Handle(0);
  Persistents_LockSlot(&owner);
  uint8_t& stale = Handle(1, 1);  // names slot 1, which records another handle
  EXPECT_EQ(Persistents_LockSlot(&stale), 0);
  EXPECT_EQ(stale, 2);
  uint8_t& wild = Handle(2, 200);
  EXPECT_EQ(Persistents_LockSlot(&wild), 0);
  EXPECT_EQ(wild, 3);
  Persistents_UnlockSlot(&stale);
  EXPECT_EQ(owner, 1);
  EXPECT_EQ(Persistents_IsLocked(), 1);
}

TEST_F(Locks, ASlotExpiresAfterTenTicksAndThePendingBlockIsWritten) {
  uint8_t& handle = Handle(0);
  Persistents_LockSlot(&handle);
  Values_SetById(ValueId_Language, 1);  // block A, deferred
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
  EXPECT_TRUE(App_GetFlags() & APP_FLAG_PENDING_A);
  for (int i = 0; i < 9; ++i) Persistents_TickLocks();
  EXPECT_EQ(Persistents_IsLocked(), 1);
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
  Persistents_TickLocks();
  EXPECT_EQ(Persistents_IsLocked(), 0);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 0}}));
  EXPECT_FALSE(App_GetFlags() & (APP_FLAG_PENDING_A | APP_FLAG_PENDING_B));
}

TEST_F(Locks, RefreshingRestartsTheCountdown) {
  uint8_t& handle = Handle(0);
  Persistents_LockSlot(&handle);
  for (int i = 0; i < 8; ++i) Persistents_TickLocks();
  Persistents_LockSlot(&handle);
  for (int i = 0; i < 9; ++i) Persistents_TickLocks();
  EXPECT_EQ(Persistents_IsLocked(), 1);
  Persistents_TickLocks();
  EXPECT_EQ(Persistents_IsLocked(), 0);
}

// A handle cleared while its slot is held takes a second slot. The first
// expires on its own time and frees itself, never the handle's live slot, and
// once the second expires too the deferred block is written.
TEST_F(Locks, AnExpiringSlotFreesItselfNotTheSlotItsHandleHoldsNow) {
  uint8_t& handle = Handle(0);
  Persistents_LockSlot(&handle);
  for (int i = 0; i < 5; ++i) Persistents_TickLocks();
  handle = 0;
  EXPECT_EQ(Persistents_LockSlot(&handle), 0);
  EXPECT_EQ(handle, 2);
  Values_SetById(ValueId_Language, 1);  // block A, deferred
  for (int i = 0; i < 5; ++i) Persistents_TickLocks();
  EXPECT_EQ(handle, 2);
  EXPECT_EQ(Persistents_IsLocked(), 1);
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
  uint8_t& other = Handle(1);
  EXPECT_EQ(Persistents_LockSlot(&other), 0);
  EXPECT_EQ(other, 1);  // the first slot is free again
  Persistents_UnlockSlot(&other);
  for (int i = 0; i < 5; ++i) Persistents_TickLocks();
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(Persistents_IsLocked(), 0);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 0}}));
}

TEST_F(Locks, ABlockBChangeDragsAPendingA) {
  uint8_t& handle = Handle(0);
  Persistents_LockSlot(&handle);
  Values_SetById(ValueId_Schema, 3);  // A pending
  Persistents_UnlockSlot(&handle);
  StoreRequestLog::Entries().clear();
  // Pending A without a write (as a lock that was released with slots still held leaves it).
  App_SetFlags(APP_FLAG_PENDING_A);
  const ValueId seconds = Values_FindIdByName("Relais_Regler_R1_Betriebssekunden");
  Values_SetById(seconds, 123456);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 1}}));
  EXPECT_FALSE(App_GetFlags() & APP_FLAG_PENDING_A);
}

TEST_F(Locks, UnlockWithOtherSlotsHeldOnlyReseals) {
  uint8_t& first = Handle(0);
  uint8_t& second = Handle(1);
  Persistents_LockSlot(&first);
  Persistents_LockSlot(&second);
  Values_SetById(ValueId_Language, 2);
  StoreRequestLog::Entries().clear();
  Persistents_UnlockSlot(&first);
  ASSERT_EQ(StoreRequestLog::Entries().size(), 1u);
  EXPECT_FALSE(StoreRequestLog::Entries()[0].write);
  EXPECT_TRUE(App_GetFlags() & APP_FLAG_PENDING_A);
  Persistents_UnlockSlot(&second);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 0}}));
}

// Each change notified: the block its first byte lies in is sealed, and the
// blocks changed are written at once, or, while a slot is held, marked pending
// each by its own flag and written together when the last slot is freed.
TEST_F(Locks, EachChangeSealsAndCommitsItsOwnBlock) {
  struct Case {
    const char* name;
    const uint8_t* at;
    uint32_t length;
    bool locked;
    std::vector<StoreRequestLog::Entry> asked;
    uint8_t pending;  // flags left while the slot is held
    Writes onUnlock;
  };
  const uint8_t* a = Persistents_BlockA;
  const uint8_t* b = Persistents_BlockB;
  // One byte past a block's end: only what starts there, the other block or nothing.
  auto atB = [b](const uint8_t* p) { return p >= b && p < b + PERSISTENTS_BLOCK_B_SIZE; };
  auto atA = [a](const uint8_t* p) { return p >= a && p < a + PERSISTENTS_BLOCK_A_SIZE; };
  const std::vector<StoreRequestLog::Entry> pastA =
      atB(a + PERSISTENTS_BLOCK_A_SIZE) ? std::vector<StoreRequestLog::Entry>{{false, 0, 1}, {true, 0, 1}}
                                        : std::vector<StoreRequestLog::Entry>{};
  const std::vector<StoreRequestLog::Entry> pastB =
      atA(b + PERSISTENTS_BLOCK_B_SIZE) ? std::vector<StoreRequestLog::Entry>{{false, 1, 0}, {true, 1, 0}}
                                        : std::vector<StoreRequestLog::Entry>{};
  const Case cases[] = {
      {"A's first byte", a, 1, false, {{false, 1, 0}, {true, 1, 0}}, 0, {}},
      {"A's last byte", a + PERSISTENTS_BLOCK_A_SIZE - 1, 1, false, {{false, 1, 0}, {true, 1, 0}}, 0, {}},
      {"B's first byte", b, 2, false, {{false, 0, 1}, {true, 0, 1}}, 0, {}},
      {"B's last byte", b + PERSISTENTS_BLOCK_B_SIZE - 1, 1, false, {{false, 0, 1}, {true, 0, 1}}, 0, {}},
      {"nothing changed", a, 0, false, {}, 0, {}},
      {"A while held", a + 10, 2, true, {{false, 1, 0}}, APP_FLAG_PENDING_A, {{1, 0}}},
      {"B while held", b + 10, 2, true, {{false, 0, 1}}, APP_FLAG_PENDING_B, {{0, 1}}},
      {"one past A's end", a + PERSISTENTS_BLOCK_A_SIZE, 1, false, pastA, 0, {}},
      {"one past B's end", b + PERSISTENTS_BLOCK_B_SIZE, 1, false, pastB, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App_ClearFlags(APP_FLAG_PENDING_A | APP_FLAG_PENDING_B);
    uint8_t& handle = Handle(0);
    if (c.locked) Persistents_LockSlot(&handle);
    StoreRequestLog::Entries().clear();
    EXPECT_EQ(Persistents_NotifyChanged(c.at, c.length, 0), 0);
    const auto& asked = StoreRequestLog::Entries();
    ASSERT_EQ(asked.size(), c.asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
      EXPECT_EQ(asked[i].write, c.asked[i].write) << "request " << i;
      EXPECT_EQ(asked[i].a, c.asked[i].a) << "request " << i;
      EXPECT_EQ(asked[i].b, c.asked[i].b) << "request " << i;
    }
    EXPECT_EQ(App_GetFlags(), c.pending);  // no flag but the pending ones
    if (!c.locked) continue;
    StoreRequestLog::Entries().clear();
    Persistents_UnlockSlot(&handle);
    EXPECT_EQ(StoreRequestLog::Writes(), c.onUnlock);
    EXPECT_EQ(App_GetFlags() & (APP_FLAG_PENDING_A | APP_FLAG_PENDING_B), 0);
  }
}

// A pending block written with a change to another one: both flags are
// cleared, so the next change writes its own block alone.
TEST_F(Locks, APendingBWrittenWithAChangeToAIsNoLongerPending) {
  App_SetFlags(APP_FLAG_PENDING_B);
  Persistents_NotifyChanged(Persistents_BlockA + 10, 2, 0);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 1}}));
  EXPECT_EQ(App_GetFlags() & (APP_FLAG_PENDING_A | APP_FLAG_PENDING_B), 0);
  StoreRequestLog::Entries().clear();
  Persistents_NotifyChanged(Persistents_BlockA + 10, 2, 0);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 0}}));
}

// A value changed while its block is held seals that block of the main
// store, and only that one.
bool InsideA(const uint8_t* p) { return p >= Persistents_BlockA && p < Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE; }
bool InsideB(const uint8_t* p) { return p >= Persistents_BlockB && p < Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE; }

TEST_F(Locks, AHeldChangeSealsItsOwnBlock) {
  PersistentStore* store = Persistents_GetMainStore();
  const uint32_t before = store->requests;
  const uint32_t seals = STORE_REQ_SEAL_A | STORE_REQ_SEAL_B;
  int outside = 0;
  struct Case {
    const char* name;
    const void* at;
    uint32_t sealed;
  } cases[] = {
      {"A's first byte", Persistents_BlockA, STORE_REQ_SEAL_A},
      {"A's last byte", Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE - 1, STORE_REQ_SEAL_A},
      {"B's first byte", Persistents_BlockB, STORE_REQ_SEAL_B},
      {"B's last byte", Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE - 1, STORE_REQ_SEAL_B},
      {"outside the blocks", &outside, 0},
      {"one past A's end", Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE,
       InsideB(Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) ? STORE_REQ_SEAL_B : 0u},
      {"one past B's end", Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE,
       InsideA(Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE) ? STORE_REQ_SEAL_A : 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->requests = 0;
    Persistents_SealHolding(c.at);
    EXPECT_EQ(store->requests & seals, c.sealed);
  }
  store->requests = before;
}

TEST_F(Locks, DeferredNotificationOnlySeals) {
  EXPECT_EQ(Persistents_NotifyChanged(Persistents_BlockB + 10, 4, 1), 0);
  ASSERT_EQ(StoreRequestLog::Entries().size(), 1u);
  EXPECT_FALSE(StoreRequestLog::Entries()[0].write);
  EXPECT_EQ(StoreRequestLog::Entries()[0].b, 1);
  // Outside the blocks: nothing to seal, nothing pending, nothing written.
  int outside = 0;
  Persistents_NotifyChanged(&outside, 4, 0);
  EXPECT_EQ(StoreRequestLog::Entries().size(), 1u);
}

// The answers of the lock and hook functions, whether or not a slot is held.
TEST_F(Locks, TheLockFunctionsAnswerAsTheirCallersExpect) {
  EXPECT_EQ(Persistents_TickLocks(), 0);
  EXPECT_EQ(Persistents_LockStore(1), 0);
  EXPECT_EQ(Persistents_IsStoreLocked(), 1);
  EXPECT_EQ(Persistents_TickLocks(), 0);
  EXPECT_EQ(Persistents_SaveBlockA(), 0);
  EXPECT_EQ(Persistents_LockStore(0), 0);
  EXPECT_EQ(Persistents_IsStoreLocked(), 0);
  EXPECT_EQ(Persistents_SaveBlockA(), 0);
  // Every pair of an older format is taken as it stands; a finished load asks nothing.
  uint16_t id = 17;
  uint32_t value = 0x80000001u;
  EXPECT_EQ(Persistents_FilterBufferEntry(1, &id, &value), 1);
  EXPECT_EQ(id, 17);
  EXPECT_EQ(value, 0x80000001u);
  EXPECT_EQ(Persistents_OnBlockLoaded(), 0);
}

}  // namespace

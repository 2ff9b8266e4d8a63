/*
 * Checks two separate services: a store of byte blobs filed under a pair of keys, and a registry
 * that passes an event to the handlers filed under a 32-bit key. The blob store is not emptied
 * between tests, so they keep apart by using different first keys. The registry tests empty their
 * registry before and after each run. Their handlers append to one shared string, so a single
 * comparison shows which handlers ran, in what order and with which argument.
 */
#include "Tvm_Config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Blobs live for the whole process: each test files its own keys.

TEST(ConfigBlob, ShortBlobIsPaddedAndLongBlobIsCut) {
  const uint8_t shortBlob[2] = {0xAB, 0xCD};
  ASSERT_EQ(Tvm_SetConfiguration(101, 0, shortBlob, 2), 0);
  // Non-zero start values show that the two bytes behind the short blob are written as zeros, not
  // just left alone.
  uint8_t buffer[4] = {1, 2, 3, 4};
  int length = -1;
  EXPECT_EQ(Tvm_GetConfiguration(101, 0, buffer, 4, &length), 0);
  EXPECT_EQ(length, 2);
  const uint8_t padded[4] = {0xAB, 0xCD, 0, 0};
  EXPECT_EQ(std::memcmp(buffer, padded, 4), 0);

  const uint8_t longBlob[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  ASSERT_EQ(Tvm_SetConfiguration(102, 7, longBlob, 10), 0);
  // The length told is the number of blob bytes copied, the smaller of blob and buffer: 2 into 4
  // above, 4 out of 10 here.
  EXPECT_EQ(Tvm_GetConfiguration(102, 7, buffer, 4, &length), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::memcmp(buffer, longBlob, 4), 0);

  // Without a buffer only the length is told.
  EXPECT_EQ(Tvm_GetConfiguration(102, 7, nullptr, 1 << 30, &length), 0);
  EXPECT_EQ(length, 10);
}

// Both keys have to match. A miss returns -1 and writes neither buffer nor length, so callers must
// look at the result before using either.
TEST(ConfigBlob, MissingBlobLeavesTheBufferUntouched) {
  const uint8_t blob[1] = {5};
  ASSERT_EQ(Tvm_SetConfiguration(103, 1, blob, 1), 0);
  uint8_t buffer[4] = {9, 9, 9, 9};
  int length = 77;
  EXPECT_EQ(Tvm_GetConfiguration(103, 2, buffer, 4, &length), -1);  // same key1, other key2
  EXPECT_EQ(Tvm_GetConfiguration(104, 1, buffer, 4, &length), -1);
  EXPECT_EQ(length, 77);
  for (uint8_t b : buffer) EXPECT_EQ(b, 9);
}

TEST(ConfigBlob, StoringAgainReplacesTheBytesAndTheLibraryKeepsItsOwnCopy) {
  uint8_t first[3] = {1, 2, 3};
  ASSERT_EQ(Tvm_SetConfiguration(105, 0, first, 3), 0);
  first[0] = 99;  // the caller's array may change or go away
  uint8_t buffer[3] = {};
  int length = 0;
  ASSERT_EQ(Tvm_GetConfiguration(105, 0, buffer, 3, &length), 0);
  EXPECT_EQ(buffer[0], 1);

  const uint8_t second[1] = {42};
  ASSERT_EQ(Tvm_SetConfiguration(105, 0, second, 1), 0);
  // The first read left 2 in buffer[1]. It must come back as 0, because the shorter blob is padded
  // over the whole buffer.
  ASSERT_EQ(Tvm_GetConfiguration(105, 0, buffer, 3, &length), 0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(buffer[0], 42);
  EXPECT_EQ(buffer[1], 0);
}

TEST(ConfigBlob, BlobWithoutBytesAndBadSizes) {
  // A blob handed over without bytes exists but holds nothing to read.
  ASSERT_EQ(Tvm_SetConfiguration(106, 0, nullptr, 8), 0);
  uint8_t buffer[4] = {7, 7, 7, 7};
  int length = -1;
  // The size 8 given with the null pointer is dropped: the read succeeds with length 0 and clears
  // the buffer.
  EXPECT_EQ(Tvm_GetConfiguration(106, 0, buffer, 4, &length), 0);
  EXPECT_EQ(length, 0);
  for (uint8_t b : buffer) EXPECT_EQ(b, 0);

  const uint8_t blob[2] = {1, 2};
  // A negative size is refused before anything is filed, so the read that follows still misses
  // with -1.
  EXPECT_EQ(Tvm_SetConfiguration(107, 0, blob, -1), -1018);
  EXPECT_EQ(Tvm_GetConfiguration(107, 0, buffer, 4, &length), -1);
  // The blob must exist here, so that the last result comes from the negative buffer size and not
  // from a missing key.
  ASSERT_EQ(Tvm_SetConfiguration(107, 0, blob, 2), 0);
  EXPECT_EQ(Tvm_GetConfiguration(107, 0, buffer, -4, &length), -1018);
}

// ---- Keyed subscriber registry ----

std::string calls;

void HandlerA(NotifierEvent* e) { calls += "A" + std::to_string(e->argument) + " "; }
void HandlerB(NotifierEvent* e) { calls += "B" + std::to_string(e->argument) + " "; }
void HandlerC(NotifierEvent* e) { calls += "C" + std::to_string(e->argument) + " "; }
// Sets the event's stop flag, which keeps the handlers of lower priority from being called.
void Stopper(NotifierEvent* e) {
  calls += "stop ";
  e->stop = 1;
}

// The registry links the key records themselves, which are locals of the test bodies. Without the
// reset at the end it would keep pointers into finished stack frames.
class Notifier : public ::testing::Test {
 protected:
  void SetUp() override {
    Tvm_Notifier_Reset();
    calls.clear();
  }
  void TearDown() override { Tvm_Notifier_Reset(); }
};

TEST_F(Notifier, HandlersRunInDescendingPriorityAndEqualOnesInOrderAdded) {
  NotifierKey key{0xCAE56377u, nullptr, nullptr};
  Tvm_Notifier_AddKey(&key);
  NotifierHandler first{HandlerA, 5, nullptr};
  NotifierHandler high{HandlerB, 10, nullptr};
  NotifierHandler second{HandlerC, 5, nullptr};
  Tvm_Notifier_AddHandler(0xCAE56377u, &first, 1);
  Tvm_Notifier_AddHandler(0xCAE56377u, &high, 1);
  Tvm_Notifier_AddHandler(0xCAE56377u, &second, 1);
  Tvm_Notifier_Notify(0xCAE56377u, 3, 1);
  EXPECT_EQ(calls, "B3 A3 C3 ");
}

TEST_F(Notifier, StopEndsTheBroadcast) {
  NotifierKey key{1, nullptr, nullptr};
  Tvm_Notifier_AddKey(&key);
  NotifierHandler a{HandlerA, 20, nullptr};
  NotifierHandler stop{Stopper, 10, nullptr};
  NotifierHandler b{HandlerB, 0, nullptr};
  // The lowest priority is added first, so the expected order can come only from the priorities.
  Tvm_Notifier_AddHandler(1, &b, 0);
  Tvm_Notifier_AddHandler(1, &stop, 0);
  Tvm_Notifier_AddHandler(1, &a, 0);
  Tvm_Notifier_Notify(1, 0, 0);
  EXPECT_EQ(calls, "A0 stop ");
  // Each broadcast starts with stop cleared.
  calls.clear();
  Tvm_Notifier_Notify(1, 1, 0);
  EXPECT_EQ(calls, "A1 stop ");
}

TEST_F(Notifier, KeysAreFoundInTheOrderAddedAndUnknownKeysDoNothing) {
  NotifierKey k1{1, nullptr, nullptr}, k2{2, nullptr, nullptr};
  Tvm_Notifier_AddKey(&k1);
  Tvm_Notifier_AddKey(&k2);
  EXPECT_EQ(Tvm_Notifier_FindKey(2), &k2);
  EXPECT_EQ(Tvm_Notifier_HasKey(1), 1);
  EXPECT_EQ(Tvm_Notifier_HasKey(3), 0);
  NotifierHandler a{HandlerA, 0, nullptr};
  Tvm_Notifier_AddHandler(3, &a, 1);  // unknown key: not added anywhere
  EXPECT_EQ(k1.handlers, nullptr);
  EXPECT_EQ(k2.handlers, nullptr);
  Tvm_Notifier_Notify(3, 0, 1);
  Tvm_Notifier_Notify(2, 0, 0);  // a key without handlers
  EXPECT_EQ(calls, "");
  Tvm_Notifier_Reset();
  // The reset drops the keys as well, not only their handlers.
  EXPECT_EQ(Tvm_Notifier_HasKey(1), 0);
}

// Key records are linked through their own next field, so linking one twice could make it follow
// itself and a walk would never end.
TEST_F(Notifier, RecordsAddedTwiceDoNotCloseTheListsIntoRings) {
  NotifierKey key{9, nullptr, nullptr};
  NotifierKey sameKey{9, nullptr, nullptr};
  NotifierKey other{10, nullptr, nullptr};
  Tvm_Notifier_AddKey(&key);
  Tvm_Notifier_AddKey(&key);
  Tvm_Notifier_AddKey(&sameKey);
  Tvm_Notifier_AddKey(&other);
  // sameKey carries the number 9 again and is left out, so key leads straight to other.
  EXPECT_EQ(key.next, &other);
  EXPECT_EQ(other.next, nullptr);
  NotifierHandler a{HandlerA, 1, nullptr};
  NotifierHandler b{HandlerB, 1, nullptr};
  Tvm_Notifier_AddHandler(9, &a, 0);
  Tvm_Notifier_AddHandler(9, &b, 0);
  // Adding the same handler again neither runs it twice nor moves it behind the other.
  Tvm_Notifier_AddHandler(9, &a, 0);
  Tvm_Notifier_Notify(9, 0, 0);
  EXPECT_EQ(calls, "A0 B0 ");
}

}  // namespace

/*
 * Tests the event flag, byte FIFO, event queue and message queue. The last three are built inside
 * memory the caller supplies: Init puts a header at the front and returns a pointer into the
 * block, which must therefore outlive the object. An event queue is a FIFO of 8-byte records, so
 * FIFO calls work on it too. Storing and fetching are all or nothing: without enough room or data
 * the call returns 0 and changes nothing.
 */
#include "Tvm_KernelObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(KernelObjects, EventFlag) {
  // The 7 shows that Init clears the flag whatever the memory held.
  EventFlag flag = 7;
  Tvm_Event_Init(&flag);
  EXPECT_EQ(Tvm_Event_IsSet(&flag), 0);
  Tvm_Event_Set(&flag);
  EXPECT_EQ(Tvm_Event_IsSet(&flag), 1);
  Tvm_Event_Clear(&flag);
  EXPECT_EQ(Tvm_Event_IsSet(&flag), 0);
  EXPECT_EQ(Tvm_Event_IsSet(nullptr), 0);
  Tvm_Event_Set(nullptr);
}

TEST(KernelObjects, FifoOf144BytesHolds131) {
  alignas(4) uint8_t memory[144];
  Fifo* fifo = Tvm_Fifo_Init(memory, sizeof memory);
  ASSERT_NE(fifo, nullptr);
  // The header takes 12 of the 144 bytes. One byte of the area always stays free, so that a full
  // FIFO differs from an empty one.
  EXPECT_EQ(fifo->size, 132u);
  EXPECT_EQ(Tvm_Fifo_GetFree(fifo), 131u);
  std::vector<uint8_t> data(132, 0x5A);
  EXPECT_EQ(Tvm_Fifo_Write(fifo, data.data(), 132), 0);
  EXPECT_EQ(Tvm_Fifo_GetCount(fifo), 0u);
  EXPECT_EQ(Tvm_Fifo_Write(fifo, data.data(), 131), 1);
  EXPECT_EQ(Tvm_Fifo_GetFree(fifo), 0u);
  EXPECT_EQ(Tvm_Fifo_Write(fifo, data.data(), 1), 0);
}

TEST(KernelObjects, FifoPlacedAtTheNextWordAndWrapping) {
  alignas(4) uint8_t memory[32];
  // Three bytes are skipped to reach the next word, which leaves an area of 16 bytes with 15
  // usable.
  Fifo* fifo = Tvm_Fifo_Init(memory + 1, 31);
  ASSERT_EQ(reinterpret_cast<uintptr_t>(fifo) % 4, 0u);
  EXPECT_EQ(fifo->size, 32u - 4 - 12);
  const uint8_t a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(Tvm_Fifo_Write(fifo, a, 12), 1);
  uint8_t out[12] = {};
  EXPECT_EQ(Tvm_Fifo_Read(fifo, out, 3), 1);
  EXPECT_EQ(Tvm_Fifo_Skip(fifo, 7), 1);
  // Two stored; reading three changes nothing.
  EXPECT_EQ(Tvm_Fifo_Read(fifo, out, 3), 0);
  EXPECT_EQ(Tvm_Fifo_GetCount(fifo), 2u);
  // Write across the end of the area, then skip across it.
  ASSERT_EQ(Tvm_Fifo_Write(fifo, a, 10), 1);
  // Reading stood at 10 and the write began at 12, so four bytes went to the end and six to the
  // front. Skipping 6 takes the read position to 16, which wraps to 0, and the values 5 to 10
  // remain.
  EXPECT_EQ(Tvm_Fifo_Skip(fifo, 6), 1);
  EXPECT_EQ(fifo->read.load(), 0u);
  EXPECT_EQ(Tvm_Fifo_Peek(fifo, out, 6), 1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
  Tvm_Fifo_Clear(fifo);
  EXPECT_EQ(Tvm_Fifo_GetCount(fifo), 0u);
}

TEST(KernelObjects, EventQueueStoresWholeRecords) {
  alignas(4) uint8_t memory[12 + 24];
  EventQueue* queue = Tvm_EventQueue_Init(memory, sizeof memory);
  EXPECT_EQ(Tvm_EventQueue_GetFree(queue), 2u);  // 23 free bytes
  EXPECT_EQ(Tvm_EventQueue_Put(queue, 0x1100, 3, 0xDEADBEEF), 1);
  EXPECT_EQ(Tvm_EventQueue_Put(queue, 0x1101, 4, 5), 1);
  EXPECT_EQ(Tvm_Fifo_GetFree(queue), 7u);
  // Seven bytes are free but a record needs eight, so it is refused and not stored in part.
  EXPECT_EQ(Tvm_EventQueue_Put(queue, 0x1102, 0, 0), 0);
  uint16_t code = 0, param = 0;
  uint32_t value = 0;
  EXPECT_EQ(Tvm_EventQueue_Peek(queue, &code, &param, &value), 1);
  EXPECT_EQ(Tvm_EventQueue_GetCount(queue), 2u);
  EXPECT_EQ(Tvm_EventQueue_Get(queue, &code, &param, &value), 1);
  EXPECT_EQ(code, 0x1100);
  EXPECT_EQ(param, 3);
  EXPECT_EQ(value, 0xDEADBEEFu);
  EXPECT_EQ(Tvm_EventQueue_Get(queue, &code, &param, &value), 1);
  // Cleared so that the next check can show that a failed Get leaves the outputs alone.
  code = 0;
  EXPECT_EQ(Tvm_EventQueue_Get(queue, &code, &param, &value), 0);
  EXPECT_EQ(code, 0);
}

TEST(KernelObjects, MessageQueue) {
  alignas(4) uint32_t memory[2 + 8];
  MsgQueue* queue = Tvm_MsgQueue_Init(memory, sizeof memory);
  EXPECT_EQ(queue->capacity, 8u);
  EXPECT_EQ(Tvm_MsgQueue_GetFirstLength(queue), 0u);
  // Of the eight words, one is set aside for the length and one more is held back, which leaves
  // six words or 24 bytes.
  EXPECT_EQ(Tvm_MsgQueue_GetFree(queue), 24u);
  // A message of 5 bytes takes the length word and two data words.
  std::memcpy(Tvm_MsgQueue_GetWritePointer(queue), "hello", 5);
  EXPECT_EQ(Tvm_MsgQueue_Commit(queue, 5), 1);
  EXPECT_EQ(queue->used, 3u);
  // The bytes are written in place first and become a message only with the commit, so the room
  // has to be known before copying.
  std::memcpy(Tvm_MsgQueue_GetWritePointer(queue), "abcd", 4);
  EXPECT_EQ(Tvm_MsgQueue_Commit(queue, 4), 1);
  EXPECT_EQ(queue->used, 5u);
  // Room is left for one word of data only; a zero length is refused.
  EXPECT_EQ(Tvm_MsgQueue_GetFree(queue), 4u);
  // Five bytes would need a length word and two data words, all three that are left, with none to
  // hold back.
  EXPECT_EQ(Tvm_MsgQueue_Commit(queue, 5), 0);
  EXPECT_EQ(Tvm_MsgQueue_Commit(queue, 0), 0);
  EXPECT_EQ(Tvm_MsgQueue_Commit(queue, 4), 1);
  EXPECT_EQ(queue->used, 7u);
  // Nearly full: the free space stays zero instead of wrapping round.
  EXPECT_EQ(Tvm_MsgQueue_GetFree(queue), 0u);
  // The exact length is kept, not the 8 bytes the data occupies.
  EXPECT_EQ(Tvm_MsgQueue_GetFirstLength(queue), 5u);
  EXPECT_EQ(std::memcmp(Tvm_MsgQueue_GetFirstData(queue), "hello", 5), 0);
  // Removing drops the oldest message, and the one committed after it becomes the first.
  Tvm_MsgQueue_Remove(queue);
  EXPECT_EQ(Tvm_MsgQueue_GetFirstLength(queue), 4u);
  EXPECT_EQ(std::memcmp(Tvm_MsgQueue_GetFirstData(queue), "abcd", 4), 0);
  Tvm_MsgQueue_Clear(queue);
  EXPECT_EQ(Tvm_MsgQueue_GetFirstLength(queue), 0u);
  EXPECT_EQ(Tvm_MsgQueue_GetFree(nullptr), 0u);
}

}  // namespace

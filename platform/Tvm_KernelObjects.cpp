/*
 * Lays out flags, byte rings and message areas inside memory the caller supplies and moves data
 * through them without blocking. An initialiser must succeed before an object is used, since the
 * other functions read the header it writes. The event queue is a thin layer over the byte ring,
 * which keeps its fill level in two indexes, while the message queue keeps packed messages and
 * shifts the rest down on removal. The scheduler polls the flag test, the counts and the first
 * length to decide whether a waiting task can run.
 */
#include "Tvm_KernelObjects.h"

#include <cstring>
#include <new>

namespace {

uintptr_t AlignUp4(uintptr_t address) { return (address + 3) & ~uintptr_t{3}; }

uint8_t* FifoData(const Fifo* fifo) {
  return reinterpret_cast<uint8_t*>(const_cast<Fifo*>(fifo)) + sizeof(Fifo);
}

// The area starts after the two header words, so index 0 is the oldest message's length word.
uint32_t* MsgArea(const MsgQueue* queue) {
  return reinterpret_cast<uint32_t*>(const_cast<MsgQueue*>(queue)) + 2;
}

// Data words rounded up plus the length word: 5 bytes take (5 + 3) / 4 + 1 = 3 words.
uint32_t WordsOf(uint32_t length) { return (length + 3) / 4 + 1; }

}  // namespace

EventFlag* Tvm_Event_Init(EventFlag* flag) {
  if (flag != nullptr) *flag = 0;
  return flag;
}
void Tvm_Event_Set(EventFlag* flag) {
  if (flag != nullptr) *flag = 1;
}
void Tvm_Event_Clear(EventFlag* flag) {
  if (flag != nullptr) *flag = 0;
}
int Tvm_Event_IsSet(const EventFlag* flag) { return flag != nullptr && *flag != 0 ? 1 : 0; }

Fifo* Tvm_Fifo_Init(void* memory, uint32_t bytes) {
  if (memory == nullptr) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  uintptr_t aligned = AlignUp4(start);
  uintptr_t end = start + bytes;
  if (end < aligned + sizeof(Fifo) + 1) return nullptr;  // no room for a header and one data byte
  auto* fifo = new (reinterpret_cast<void*>(aligned)) Fifo;
  // Bytes lost to alignment come off the size: 32 bytes at 0x1001 start at 0x1004 and end at
  // 0x1021, leaving 29 - 12 = 17 data bytes.
  fifo->size = static_cast<uint32_t>(end - aligned - sizeof(Fifo));
  fifo->write.store(0);
  fifo->read.store(0);
  return fifo;
}

uint32_t Tvm_Fifo_GetCount(const Fifo* fifo) {
  if (fifo == nullptr) return 0;
  uint32_t w = fifo->write.load(std::memory_order_acquire);
  uint32_t r = fifo->read.load(std::memory_order_acquire);
  // With size 10, write 2 and read 7 the data wraps: 10 + 2 - 7 = 5 bytes.
  return w >= r ? w - r : fifo->size + w - r;
}

uint32_t Tvm_Fifo_GetFree(const Fifo* fifo) {
  if (fifo == nullptr) return 0;
  uint32_t w = fifo->write.load(std::memory_order_acquire);
  uint32_t r = fifo->read.load(std::memory_order_acquire);
  // The byte kept free makes equal indexes mean empty, never full. With size 10, write 2 and read
  // 7, 7 - 2 - 1 = 4 bytes fit.
  return r <= w ? fifo->size + r - w - 1 : r - w - 1;
}

int Tvm_Fifo_Write(Fifo* fifo, const uint8_t* data, uint32_t count) {
  // All or nothing: a block that does not fit leaves the ring unchanged, and a count of 0
  // succeeds.
  if (fifo == nullptr || (count != 0 && data == nullptr) || count > Tvm_Fifo_GetFree(fifo)) return 0;
  uint8_t* buffer = FifoData(fifo);
  uint32_t w = fifo->write.load(std::memory_order_relaxed);
  for (uint32_t i = 0; i < count; ++i) {
    buffer[w] = data[i];
    if (++w >= fifo->size) w = 0;
  }
  // Publish the bytes before the index that makes them visible to the reader.
  fifo->write.store(w, std::memory_order_release);
  return 1;
}

int Tvm_Fifo_Peek(const Fifo* fifo, uint8_t* out, uint32_t count) {
  if (fifo == nullptr || (count != 0 && out == nullptr) || count > Tvm_Fifo_GetCount(fifo)) return 0;
  const uint8_t* buffer = FifoData(fifo);
  uint32_t r = fifo->read.load(std::memory_order_relaxed);
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = buffer[r];
    if (++r >= fifo->size) r = 0;
  }
  return 1;
}

int Tvm_Fifo_Read(Fifo* fifo, uint8_t* out, uint32_t count) {
  // The copy comes before the skip, because moving the read index lets the writer reuse those
  // bytes.
  if (!Tvm_Fifo_Peek(fifo, out, count)) return 0;
  return Tvm_Fifo_Skip(fifo, count);
}

int Tvm_Fifo_Skip(Fifo* fifo, uint32_t count) {
  if (fifo == nullptr || count > Tvm_Fifo_GetCount(fifo)) return 0;
  uint32_t r = fifo->read.load(std::memory_order_relaxed) + count;
  while (r >= fifo->size) r -= fifo->size;
  fifo->read.store(r, std::memory_order_release);
  return 1;
}

void Tvm_Fifo_Clear(Fifo* fifo) {
  if (fifo == nullptr) return;
  fifo->write.store(0);
  fifo->read.store(0);
}

EventQueue* Tvm_EventQueue_Init(void* memory, uint32_t bytes) {
  return static_cast<EventQueue*>(Tvm_Fifo_Init(memory, bytes));
}
uint32_t Tvm_EventQueue_GetCount(const EventQueue* queue) { return Tvm_Fifo_GetCount(queue) / 8; }
uint32_t Tvm_EventQueue_GetFree(const EventQueue* queue) { return Tvm_Fifo_GetFree(queue) / 8; }

// Writing all 8 bytes or none keeps the ring on record boundaries, which the division by 8 in the
// counts relies on.
int Tvm_EventQueue_Put(EventQueue* queue, uint16_t code, uint16_t param, uint32_t value) {
  EventRecord record{code, param, value};
  uint8_t bytes[8];
  std::memcpy(bytes, &record, sizeof bytes);
  return Tvm_Fifo_Write(queue, bytes, sizeof bytes);
}

int Tvm_EventQueue_Peek(const EventQueue* queue, uint16_t* code, uint16_t* param, uint32_t* value) {
  uint8_t bytes[8];
  // With no whole record waiting, the outputs stay untouched.
  if (!Tvm_Fifo_Peek(queue, bytes, sizeof bytes)) return 0;
  EventRecord record;
  std::memcpy(&record, bytes, sizeof record);
  if (code != nullptr) *code = record.code;
  if (param != nullptr) *param = record.param;
  if (value != nullptr) *value = record.value;
  return 1;
}

int Tvm_EventQueue_Get(EventQueue* queue, uint16_t* code, uint16_t* param, uint32_t* value) {
  if (!Tvm_EventQueue_Peek(queue, code, param, value)) return 0;
  return Tvm_Fifo_Skip(queue, 8);
}

void Tvm_EventQueue_Clear(EventQueue* queue) { Tvm_Fifo_Clear(queue); }

MsgQueue* Tvm_MsgQueue_Init(void* memory, uint32_t bytes) {
  if (memory == nullptr) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  uintptr_t aligned = AlignUp4(start);
  uintptr_t end = start + bytes;
  if (end < aligned + sizeof(MsgQueue) + 4) return nullptr;  // no room for the closing word
  auto* queue = reinterpret_cast<MsgQueue*>(aligned);
  queue->capacity = static_cast<uint32_t>((end - aligned - sizeof(MsgQueue)) / 4);
  queue->used = 0;
  MsgArea(queue)[0] = 0;
  return queue;
}

uint32_t Tvm_MsgQueue_GetFirstLength(const MsgQueue* queue) { return queue != nullptr ? MsgArea(queue)[0] : 0; }

void* Tvm_MsgQueue_GetFirstData(MsgQueue* queue) { return queue != nullptr ? MsgArea(queue) + 1 : nullptr; }

uint32_t Tvm_MsgQueue_GetFree(const MsgQueue* queue) {
  // Two words stay for the next length word and the closing 0; never below zero.
  if (queue == nullptr || queue->used + 2 > queue->capacity) return 0;
  // With capacity 10 and 3 words used, (10 - 3 - 2) * 4 = 20 bytes fit; committing them uses 6
  // words and puts the closing 0 in the last one.
  return (queue->capacity - queue->used - 2) * 4;
}

// The caller fills at most the free bytes here, then commits. A removal in between moves the end
// of the queue, so the pointer must be fetched again.
void* Tvm_MsgQueue_GetWritePointer(MsgQueue* queue) {
  return queue != nullptr ? MsgArea(queue) + queue->used + 1 : nullptr;
}

int Tvm_MsgQueue_Commit(MsgQueue* queue, uint32_t length) {
  // A zero length would read as the end of the queue and hide what follows;
  // a message larger than the free space would overrun the area.
  if (queue == nullptr || length == 0 || length > Tvm_MsgQueue_GetFree(queue)) return 0;
  uint32_t* area = MsgArea(queue);
  area[queue->used] = length;
  queue->used += WordsOf(length);
  area[queue->used] = 0;
  return 1;
}

void Tvm_MsgQueue_Remove(MsgQueue* queue) {
  if (queue == nullptr) return;
  uint32_t first = Tvm_MsgQueue_GetFirstLength(queue);
  if (first == 0) return;
  uint32_t k = WordsOf(first);
  if (k > queue->used) k = queue->used;
  uint32_t* area = MsgArea(queue);
  // Later messages slide to the front, so data pointers obtained earlier no longer match their
  // messages.
  std::memmove(area, area + k, (queue->capacity - k) * sizeof(uint32_t));
  queue->used -= k;
  area[queue->used] = 0;
}

void Tvm_MsgQueue_Clear(MsgQueue* queue) {
  if (queue == nullptr) return;
  queue->used = 0;
  MsgArea(queue)[0] = 0;
}

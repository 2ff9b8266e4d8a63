#pragma once
// Kernel objects that tasks wait on and timers are triggered by: event flag,
// byte FIFO, message queue and event queue. They live in caller memory, carry
// no lock and wake nobody: a waiting task finds them ready at the next pass.
#include <atomic>
#include <cstdint>

using EventFlag = uint8_t;

// Header of a byte FIFO, followed by size data bytes. One byte always stays
// free. Writing changes only the write index and reading only the read index,
// so one writer and one reader on different threads can share it.
struct Fifo {
  uint32_t size;
  std::atomic<uint32_t> write;
  std::atomic<uint32_t> read;
};
static_assert(sizeof(Fifo) == 12, "the FIFO header is three words");

// An event queue is a FIFO holding whole 8-byte records {u16 code, u16 param, u32 value}.
struct EventQueue : Fifo {};

struct EventRecord {
  uint16_t code;
  uint16_t param;
  uint32_t value;
};
static_assert(sizeof(EventRecord) == 8, "an event record is 8 bytes");

// Message queue: capacity and used in words, then the area of messages, each a
// byte length word and its data padded to whole words, closed by a 0 word.
struct MsgQueue {
  uint32_t capacity;
  uint32_t used;
};

EventFlag* Tvm_Event_Init(EventFlag* flag);
void Tvm_Event_Set(EventFlag* flag);
void Tvm_Event_Clear(EventFlag* flag);
int Tvm_Event_IsSet(const EventFlag* flag);

Fifo* Tvm_Fifo_Init(void* memory, uint32_t bytes);
uint32_t Tvm_Fifo_GetCount(const Fifo* fifo);
uint32_t Tvm_Fifo_GetFree(const Fifo* fifo);
int Tvm_Fifo_Write(Fifo* fifo, const uint8_t* data, uint32_t count);
int Tvm_Fifo_Read(Fifo* fifo, uint8_t* out, uint32_t count);
int Tvm_Fifo_Peek(const Fifo* fifo, uint8_t* out, uint32_t count);
int Tvm_Fifo_Skip(Fifo* fifo, uint32_t count);
void Tvm_Fifo_Clear(Fifo* fifo);

EventQueue* Tvm_EventQueue_Init(void* memory, uint32_t bytes);
uint32_t Tvm_EventQueue_GetCount(const EventQueue* queue);
uint32_t Tvm_EventQueue_GetFree(const EventQueue* queue);
int Tvm_EventQueue_Put(EventQueue* queue, uint16_t code, uint16_t param, uint32_t value);
int Tvm_EventQueue_Get(EventQueue* queue, uint16_t* code, uint16_t* param, uint32_t* value);
int Tvm_EventQueue_Peek(const EventQueue* queue, uint16_t* code, uint16_t* param, uint32_t* value);
void Tvm_EventQueue_Clear(EventQueue* queue);

MsgQueue* Tvm_MsgQueue_Init(void* memory, uint32_t bytes);
uint32_t Tvm_MsgQueue_GetFirstLength(const MsgQueue* queue);
void* Tvm_MsgQueue_GetFirstData(MsgQueue* queue);
uint32_t Tvm_MsgQueue_GetFree(const MsgQueue* queue);
void* Tvm_MsgQueue_GetWritePointer(MsgQueue* queue);
int Tvm_MsgQueue_Commit(MsgQueue* queue, uint32_t length);
void Tvm_MsgQueue_Remove(MsgQueue* queue);
void Tvm_MsgQueue_Clear(MsgQueue* queue);

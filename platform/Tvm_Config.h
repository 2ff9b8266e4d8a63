#pragma once
// Configuration blobs and the keyed subscriber registry.
//
// Configuration blobs are byte arrays the host hands over, each filed under a
// pair of integer keys; the library keeps its own copy. The subscriber
// registry lets a part announce an event under a 32-bit key and other parts
// subscribe handlers to that key with a priority.
#include <cstdint>

// The blob that carries the configuration image bytes.
inline constexpr int TVM_CONFIG_KEY_IMAGE1 = 0x07669AFA;
inline constexpr int TVM_CONFIG_KEY_IMAGE2 = 0;
// The key the configuration image announces after each load attempt.
inline constexpr uint32_t TVM_NOTIFIER_KEY_CONFIG_LOADED = 0xCAE56377u;

// Stores a copy of the bytes under the key pair, replacing an earlier blob.
// With data null the blob holds no bytes. 0, -1018 for a negative size, or
// -1024 when no memory is left (an earlier blob under the keys then stays).
int Tvm_SetConfiguration(int key1, int key2, const uint8_t* data, int size);

// Reads the blob of the key pair: n = min(its size, bufferSize) bytes go to
// the buffer (when given), the rest of a longer buffer is filled with 0, and
// *length (when given) = n. 0, -1 when there is no such blob (nothing is
// written then), -1018 for a negative bufferSize.
int Tvm_GetConfiguration(int key1, int key2, void* buffer, int bufferSize, int* length);

struct NotifierEvent {
  uint32_t key;
  uint32_t argument;
  uint32_t stop;  // 0 on entry; a handler sets it to end the broadcast
};

struct NotifierHandler {
  void (*handler)(NotifierEvent* event);
  int32_t priority;
  NotifierHandler* next;
};

struct NotifierKey {
  uint32_t key;
  NotifierKey* next;
  NotifierHandler* handlers;  // in descending priority
};

// Empties the registry. Keys and handlers are records of their owners.
void Tvm_Notifier_Reset();
NotifierKey* Tvm_Notifier_FindKey(uint32_t key);
int Tvm_Notifier_HasKey(uint32_t key);
// Appends the owner's record (key filled in, empty chain). A record already
// registered, or a second record of a registered key, is not added again.
void Tvm_Notifier_AddKey(NotifierKey* record);
// Inserts the handler after every handler of at least its priority. An
// unknown key, or a handler already on the chain, adds nothing.
void Tvm_Notifier_AddHandler(uint32_t key, NotifierHandler* handler, int required);
// Calls the key's handlers in chain order with {key, argument, stop = 0}
// until one sets stop. An unknown key does nothing.
void Tvm_Notifier_Notify(uint32_t key, uint32_t argument, int required);

#include "Tvm_Config.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Tvm_Result.h"

namespace {

// One record per key pair, on a list of heap records that live until the
// process ends.
struct ConfigurationBlob {
  ConfigurationBlob* next;
  int key1;
  int key2;
  uint8_t* data;  // the library's own copy, may be none
  int size;       // as handed over, also when there are no bytes
};

ConfigurationBlob* blobs = nullptr;

// The host may hand over a blob on its own thread while a task reads one:
// the list and the bytes change only under this lock.
std::atomic_flag blobLock = ATOMIC_FLAG_INIT;

struct BlobGuard {
  BlobGuard() {
    while (blobLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~BlobGuard() { blobLock.clear(std::memory_order_release); }
};

ConfigurationBlob* FindBlob(int key1, int key2) {
  for (ConfigurationBlob* b = blobs; b != nullptr; b = b->next)
    if (b->key1 == key1 && b->key2 == key2) return b;
  return nullptr;
}

NotifierKey* keysHead = nullptr;
NotifierKey* keysTail = nullptr;

// What an unknown key that is required would report; nothing on this system.
void MissingRequiredKey(uint32_t) {}

}  // namespace

int Tvm_SetConfiguration(int key1, int key2, const uint8_t* data, int size) {
  if (size < 0) return TVM_ERR_BAD_ARGUMENT;
  // The copy is made before the old one is given up, so a failed allocation
  // keeps the earlier blob whole.
  uint8_t* copy = nullptr;
  if (data != nullptr && size > 0) {
    copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (copy == nullptr) return TVM_ERR_FATAL;
    std::memcpy(copy, data, static_cast<size_t>(size));
  }
  BlobGuard guard;
  ConfigurationBlob* b = FindBlob(key1, key2);
  if (b == nullptr) {
    b = static_cast<ConfigurationBlob*>(std::malloc(sizeof(ConfigurationBlob)));
    if (b == nullptr) {
      std::free(copy);
      return TVM_ERR_FATAL;
    }
    *b = ConfigurationBlob{blobs, key1, key2, nullptr, 0};
    blobs = b;
  }
  std::free(b->data);
  b->data = copy;
  b->size = size;
  return 0;
}

int Tvm_GetConfiguration(int key1, int key2, void* buffer, int bufferSize, int* length) {
  if (bufferSize < 0) return TVM_ERR_BAD_ARGUMENT;
  BlobGuard guard;
  const ConfigurationBlob* b = FindBlob(key1, key2);
  if (b == nullptr) return TVM_ERR_NOT_FOUND;
  // A blob handed over without bytes holds none to read.
  int held = b->data != nullptr ? b->size : 0;
  int n = held < bufferSize ? held : bufferSize;
  if (buffer != nullptr) {
    if (n < bufferSize) std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    if (n > 0) std::memcpy(buffer, b->data, static_cast<size_t>(n));
  }
  if (length != nullptr) *length = n;
  return 0;
}

void Tvm_Notifier_Reset() {
  keysHead = nullptr;
  keysTail = nullptr;
}

NotifierKey* Tvm_Notifier_FindKey(uint32_t key) {
  for (NotifierKey* k = keysHead; k != nullptr; k = k->next)
    if (k->key == key) return k;
  return nullptr;
}

int Tvm_Notifier_HasKey(uint32_t key) { return Tvm_Notifier_FindKey(key) != nullptr ? 1 : 0; }

void Tvm_Notifier_AddKey(NotifierKey* record) {
  // A record linked twice would close the list into a ring.
  if (record == nullptr || Tvm_Notifier_FindKey(record->key) != nullptr) return;
  record->next = nullptr;
  if (keysTail == nullptr)
    keysHead = record;
  else
    keysTail->next = record;
  keysTail = record;
}

void Tvm_Notifier_AddHandler(uint32_t key, NotifierHandler* handler, int required) {
  NotifierKey* k = Tvm_Notifier_FindKey(key);
  if (k == nullptr) {
    if (required) MissingRequiredKey(key);
    return;
  }
  if (handler == nullptr) return;
  for (NotifierHandler* h = k->handlers; h != nullptr; h = h->next)
    if (h == handler) return;  // linked twice it would close the chain into a ring
  if (k->handlers == nullptr || k->handlers->priority < handler->priority) {
    handler->next = k->handlers;
    k->handlers = handler;
    return;
  }
  NotifierHandler* at = k->handlers;
  while (at->next != nullptr && at->next->priority >= handler->priority) at = at->next;
  handler->next = at->next;
  at->next = handler;
}

void Tvm_Notifier_Notify(uint32_t key, uint32_t argument, int required) {
  NotifierKey* k = Tvm_Notifier_FindKey(key);
  if (k == nullptr) {
    if (required) MissingRequiredKey(key);
    return;
  }
  NotifierEvent event{key, argument, 0};
  for (NotifierHandler* h = k->handlers; h != nullptr; h = h->next) {
    if (event.stop != 0) break;
    if (h->handler != nullptr) h->handler(&event);
  }
}

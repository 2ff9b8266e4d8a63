#include "Persistents_Locks.h"

#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_AppHooks.h"

namespace {

struct LockSlot {
  uint8_t* handle;    // the owner's handle, null when the slot is free
  int32_t countdown;  // ticks left
};

LockSlot slots[PERSISTENTS_LOCK_SLOTS];
int heldCount = 0;
uint8_t storeHandle = 0;  // the application's own handle

const PersistentsStoreRequests engineRequests{Persistents_RequestSeal, Persistents_RequestWrite};
const PersistentsStoreRequests* requests = &engineRequests;

void RecountHeld() {
  int n = 0;
  for (const LockSlot& s : slots) {
    if (s.handle != nullptr) ++n;
  }
  heldCount = n;
}

// The slot that the handle's number names, if it records this very handle.
LockSlot* OwnSlot(const uint8_t* handle) {
  const uint8_t n = *handle;
  if (n < 1 || n > PERSISTENTS_LOCK_SLOTS) return nullptr;
  LockSlot* s = &slots[n - 1];
  return s->handle == handle ? s : nullptr;
}

bool InBlock(const void* address, const uint8_t* block, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(address);
  return p >= block && p < block + size;
}

void RequestWrite(int a, int b) { requests->write(Persistents_GetMainStore(), a, b); }
void RequestSeal(int a, int b) { requests->seal(Persistents_GetMainStore(), a, b); }

// Commits the pending blocks: written when no slot is held, else re-sealed and kept pending.
void CommitPending() {
  const uint8_t flags = App_GetFlags();
  const int a = (flags & APP_FLAG_PENDING_A) != 0 ? 1 : 0;
  const int b = (flags & APP_FLAG_PENDING_B) != 0 ? 1 : 0;
  if (a == 0 && b == 0) return;
  if (heldCount == 0) {
    App_ClearFlags(APP_FLAG_PENDING_A | APP_FLAG_PENDING_B);
    RequestWrite(a, b);
  } else {
    RequestSeal(a, b);
  }
}

}  // namespace

void Persistents_SetStoreRequests(const PersistentsStoreRequests* r) { requests = r != nullptr ? r : &engineRequests; }

int Persistents_NotifyChanged(const void* address, uint32_t length, int deferCommit) {
  int a = 0;
  int b = 0;
  if (address != nullptr && length != 0) {
    if (InBlock(address, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE)) a = 1;
    if (InBlock(address, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE)) b = 1;
    if (a != 0 || b != 0) RequestSeal(a, b);
  }
  if (deferCommit) return 0;
  const uint8_t flags = App_GetFlags();
  if ((flags & APP_FLAG_PENDING_A) != 0) a = 1;
  if ((flags & APP_FLAG_PENDING_B) != 0) b = 1;
  if (a == 0 && b == 0) return 0;
  if (heldCount != 0) {
    App_SetFlags(static_cast<uint8_t>((a != 0 ? APP_FLAG_PENDING_A : 0) | (b != 0 ? APP_FLAG_PENDING_B : 0)));
  } else {
    App_ClearFlags(APP_FLAG_PENDING_A | APP_FLAG_PENDING_B);
    RequestWrite(a, b);
  }
  return 0;
}

void Persistents_SealHolding(const void* address) {
  const int a = InBlock(address, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE) ? 1 : 0;
  const int b = InBlock(address, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE) ? 1 : 0;
  if (a != 0 || b != 0) Persistents_RequestSeal(Persistents_GetMainStore(), a, b);
}

int Persistents_LockSlot(uint8_t* handle) {
  if (handle == nullptr) return -1023;
  LockSlot* found = OwnSlot(handle);
  if (found == nullptr) {
    // A handle holding 0, or a number whose slot is not its own any more,
    // takes the first free slot.
    for (int i = 0; i < PERSISTENTS_LOCK_SLOTS; ++i) {
      if (slots[i].handle == nullptr) {
        found = &slots[i];
        found->handle = handle;
        *handle = static_cast<uint8_t>(i + 1);
        break;
      }
    }
  }
  int result = -1024;
  if (found != nullptr) {
    found->countdown = PERSISTENTS_LOCK_TICKS;
    result = 0;
  }
  RecountHeld();
  return result;
}

void Persistents_UnlockSlot(uint8_t* handle) {
  if (handle == nullptr) return;
  LockSlot* own = OwnSlot(handle);
  if (own != nullptr) {
    own->handle = nullptr;
    own->countdown = 0;
  }
  *handle = 0;
  RecountHeld();
  CommitPending();
}

int Persistents_TickLocks() {
  for (int i = 0; i < PERSISTENTS_LOCK_SLOTS; ++i) {
    LockSlot& s = slots[i];
    if (s.handle == nullptr) continue;
    if (s.countdown > 0 && --s.countdown > 0) continue;
    // The slot expires itself, whatever its handle holds by now: a handle
    // cleared or moved to another slot since keeps that one, and is cleared
    // only while it still names this slot.
    if (*s.handle == i + 1) *s.handle = 0;
    s.handle = nullptr;
    s.countdown = 0;
    RecountHeld();
    CommitPending();
  }
  RecountHeld();
  return 0;
}

int Persistents_IsLocked() { return heldCount != 0 ? 1 : 0; }

int Persistents_LockStore(int on) {
  if (on) {
    Persistents_LockSlot(&storeHandle);
  } else {
    Persistents_UnlockSlot(&storeHandle);
    Values_App_Hooks.Menu_SetLanguageIndex(Values_GetById(ValueId_Language));
  }
  return 0;
}

int Persistents_IsStoreLocked() { return Persistents_IsLocked(); }

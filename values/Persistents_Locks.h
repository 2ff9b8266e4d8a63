#pragma once
// Change tracking of the settings blocks and the five lock slots that defer
// their commit while a bulk operation (presets, a scheme, a settings file)
// rewrites many values. A held slot expires after 10 one-second ticks.
#include <cstdint>

struct PersistentStore;

inline constexpr int PERSISTENTS_LOCK_SLOTS = 5;
inline constexpr int32_t PERSISTENTS_LOCK_TICKS = 10;

// A byte range of a settings block changed: the block is re-sealed at once;
// unless deferCommit, the block (and any pending one) is written, or marked
// pending while a slot is held. Returns 0.
int Persistents_NotifyChanged(const void* address, uint32_t length, int deferCommit);
// Asks the application's store to seal the block that holds the address (if
// any), without counting it as a change to be written: the RAM check then
// sees the block as it now is.
void Persistents_SealHolding(const void* address);

// Takes a free slot for a handle holding 0 (the handle gets the slot number
// 1..5) or refreshes the handle's own slot; the countdown restarts at 10.
// -1023 for a null handle, -1024 when no slot is free.
int Persistents_LockSlot(uint8_t* handle);
// Frees the handle's slot and commits the pending blocks once no slot is held.
void Persistents_UnlockSlot(uint8_t* handle);
// Once a second: counts the held slots down and frees those reaching 0.
int Persistents_TickLocks();
// 1 while any slot is held.
int Persistents_IsLocked();
// The application's own slot: on takes or refreshes it, off frees it and
// selects the text language from Language again. Returns 0.
int Persistents_LockStore(int on);
int Persistents_IsStoreLocked();

// The storage engine's requests that the change tracking makes; tests put
// their own in their place (null restores the engine's).
struct PersistentsStoreRequests {
  int (*seal)(PersistentStore* store, int blockA, int blockB);
  int (*write)(PersistentStore* store, int blockA, int blockB);
};
void Persistents_SetStoreRequests(const PersistentsStoreRequests* requests);

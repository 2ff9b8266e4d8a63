// The settings store as the store fuzz targets drive it: opened and checked
// as at a start, and run on for whole seconds so its commits finish.
#pragma once
#include "Fuzz_Firmware.h"
#include "Persistents_Store.h"
#include "fake/FakePlatform.h"
#include "fake/FakeStorageArea.h"

namespace Fuzz_Store {

// Opens the store over the storage areas and runs the start's check and repair.
inline int Start(PersistentStore& store) {
  store = PersistentStore{};
  store.descriptor = Persistents_GetStoreDescriptor();
  Persistents_OpenStore(&store);
  return Persistents_CheckAndRepair(&store);
}

// Runs the store's pending work, then the given seconds of ticks with their work.
inline void Settle(PersistentStore& store, int seconds) {
  Persistents_RunUntilIdle(&store);
  for (int i = 0; i < seconds; ++i) {
    Persistents_Tick1s(&store);
    Persistents_RunUntilIdle(&store);
  }
}

// The device as a new input finds it: power on, no failing reads or writes,
// and the settings as they stood after set-up.
inline void FreshDevice() {
  fake::RestorePower();
  fake::StorageArea().failReads = 0;
  fake::StorageArea().failWrites = 0;
  Fuzz_Firmware::Restore();
}

}  // namespace Fuzz_Store

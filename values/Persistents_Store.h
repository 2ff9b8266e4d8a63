#pragma once
// The storage engine that keeps settings blocks A and B and its statistics in
// the host's storage areas: one context object driven in small steps.
#include <cstdint>

struct PersistentStore;

// The application's store, the one the main cycle drives.
PersistentStore* Persistents_GetMainStore();

int Persistents_OpenStore(PersistentStore* store);
int Persistents_CheckAndRepair(PersistentStore* store);
int Persistents_StoreStep(PersistentStore* store);
int Persistents_Tick1s(PersistentStore* store);
// Seal (version word, check word, mirror) the blocks named by non-zero arguments.
int Persistents_RequestSeal(PersistentStore* store, int blockA, int blockB);
// Seal the blocks named and start their write countdown.
int Persistents_RequestWrite(PersistentStore* store, int blockA, int blockB);

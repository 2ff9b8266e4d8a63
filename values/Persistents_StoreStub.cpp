// Stand-in for the storage engine until it is built: nothing is stored.
#include "Persistents_Store.h"

PersistentStore* Persistents_GetMainStore() { return nullptr; }
int Persistents_OpenStore(PersistentStore*) { return 0; }
int Persistents_CheckAndRepair(PersistentStore*) { return 0; }
int Persistents_StoreStep(PersistentStore*) { return 0; }
int Persistents_Tick1s(PersistentStore*) { return 0; }
int Persistents_RequestSeal(PersistentStore*, int, int) { return 0; }
int Persistents_RequestWrite(PersistentStore*, int, int) { return 0; }

#pragma once
// Services of the value registry and the settings locks that the exports use
// and that are being built beside them. Tvm_Exports_Pending.cpp stands in for
// them (weakly) until they exist; both files go when they do.
#include <cstdint>

#include "Values_Directory.h"

int Persistents_NotifyChanged(const void* address, uint32_t length, int deferCommit);
int Persistents_LockSlot(uint8_t* handle);
void Persistents_UnlockSlot(uint8_t* handle);
void Values_AppendTextById(ValueId id, int32_t value, ValueTextMode mode);
int32_t Values_SnapToGrid(ValueId id, double approx, int check);

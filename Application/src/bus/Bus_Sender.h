#pragma once
// The periodic sender of channel 1 beyond what Bus.h declares.
#include <cstdint>

// The module that is sent its request packet even when it is not activated
// (1..5, 0 = none); moves on once per full sweep.
uint8_t Bus_GetModuleRotation();
// Back to the start: no module named by the rotation.
void Bus_ResetSender();

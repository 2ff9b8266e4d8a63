#pragma once
// The digital sensors on channel 0 beyond what Bus.h declares.
#include <cstdint>

// An answer's age, in 20-ms passes, stops here (60 s); the record is then no longer valid.
inline constexpr uint32_t BUS_SENSOR_ALTER_MAX = 3000;
// Bus address of a digital sensor by its type and flow range; 0 = none.
uint16_t Bus_SensorAddress(int32_t type, int32_t flowRange);
// Ages both answers by one 20-ms pass.
void Bus_AgeSensorAnswers();
// No answer from either sensor, no address chosen.
void Bus_ResetSensors();

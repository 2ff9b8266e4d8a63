// The data packets of extension modules 1..5 on channel 1: each data frame
// lands in the module's input word that the measurement reads as the
// reading of one of its sensors, and a complete packet marks the module as
// heard. The module's age, in 20-ms passes since then, is the presence word
// the measurement judges the module by.
#include <cstdint>
#include <cstring>

#include "bus/Bus.h"
#include "bus/Bus_Module.h"
#include "regelung/Regelung_Busdaten.h"

namespace {

constexpr uint16_t kFirstModule = 0x6651;
constexpr uint16_t kLastModule = 0x6655;
constexpr int16_t kCommandData = 0x0100;
constexpr int kFramesPerModule = 6;

}  // namespace

void Bus_OnModulePacket(int16_t destination, int16_t source, int16_t command, int8_t frameCount, int8_t frameIndex,
                        const uint8_t* data) {
  const auto to = static_cast<uint16_t>(destination);
  const auto from = static_cast<uint16_t>(source);
  if (to != Bus_GetAddresses()->ownAddress || from < kFirstModule || from > kLastModule || command != kCommandData)
    return;
  const int m = from - kFirstModule;
  if (frameIndex >= 0 && frameIndex < kFramesPerModule && data != nullptr) {
    const uint32_t word = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                          static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    Bus_SetModulMesswert(BUS_MODUL_SENSOR_ERSTER + kFramesPerModule * m + frameIndex, word);
  }
  // Heard only once the last frame the header announced has come.
  if (frameIndex == frameCount - 1) Bus_SetModulPraesenz(m + 1, 0);
}

void Bus_AgeModuleMarks() {
  for (int m = 1; m <= 5; ++m) {
    const uint16_t age = Bus_GetModulPraesenz(m);
    if (age < BUS_MODUL_ALTER_MAX) Bus_SetModulPraesenz(m, static_cast<uint16_t>(age + 1));
  }
}

void Bus_ResetModules() {
  for (int n = BUS_MODUL_SENSOR_ERSTER; n <= BUS_MODUL_SENSOR_LETZTER; ++n) Bus_SetModulMesswert(n, 0xFFFFFFFFu);
  for (int m = 1; m <= 5; ++m) Bus_SetModulPraesenz(m, BUS_MODUL_ALTER_MAX);
}

// Stand-ins for the parts of the bus that are not built yet: the sweep steps
// of the periodic senders (each ends its sweep at once, sending nothing), the
// sensor poll start, and the listeners of the extension-module packets and
// the digital sensor answers (they take nothing).
#include "bus/Bus.h"

void Bus_SendMainStep(BusChannel* channel) { channel->sendSlot = -1; }
void Bus_SendSensorStep(BusChannel* channel) { channel->sendSlot = -1; }
void Bus_StartSensorRound() {}

void Bus_OnModulePacket(int16_t, int16_t, int16_t, int8_t, int8_t, const uint8_t*) {}
void Bus_OnSensorAnswer(int16_t, int16_t, uint8_t, uint8_t, int8_t, const uint8_t*) {}

// The two bus channels on the UART ports: their operation tables, receive
// FIFOs and codec states, the drain of received bytes into the codec, the
// pacing of both periodic senders and the main loop's wait they ask for.
#include <cstdint>

#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "bus/Bus.h"
#include "bus/Bus_Module.h"
#include "bus/Bus_Nachbarn.h"
#include "bus/Bus_Sender.h"
#include "bus/Bus_Sensoren.h"
#include "regelung/Regelung_Umgebung.h"

namespace {

// All ones marks a sender that stepped and wrote no wish; a written wish has to lie below it to
// count in Bus_SendAll.
constexpr uint32_t kNoWish = 0xFFFFFFFFu;
constexpr uint32_t kShortestWait = 1000;
constexpr uint32_t kHoldOffPassUs = 20000;
constexpr uint32_t kSteppingWaitUs = 1000;

// The operation table passes no port number, so each port needs its own small functions with the
// number built in.
void ResetReceiver1() { Uart_ResetReceiver(1, 0); }
void ResetReceiver0() { Uart_ResetReceiver(0, 0); }
void PutByte1(uint8_t byte) { Tvm_Fifo_Write(Uart_GetTxFifo(1), &byte, 1); }
void PutByte0(uint8_t byte) { Tvm_Fifo_Write(Uart_GetTxFifo(0), &byte, 1); }
// These fill the table entries for message forms a channel does not listen to, so that no entry is
// left null.
void IgnorePacket0(int16_t, int16_t, int16_t, int8_t, int8_t, const uint8_t*) {}
void IgnoreDatagram0(int16_t, int16_t, int16_t, uint16_t, uint32_t) {}
void IgnoreShortPacket1(int16_t, int16_t, uint8_t, uint8_t, int8_t, const uint8_t*) {}

constexpr BusPortOps kOps1 = {ResetReceiver1, Bus_OnModulePacket, Bus_OnDatagram, IgnoreShortPacket1, PutByte1};
constexpr BusPortOps kOps0 = {ResetReceiver0, IgnorePacket0, IgnoreDatagram0, Bus_OnSensorAnswer, PutByte0};

// The receive FIFOs exist from the start, so bytes that arrive before the
// bus opens (a headless start) still have a place; opening empties them.
alignas(4) uint8_t receiveMemory[2][BUS_RECEIVE_FIFO_BYTES];
// The index is both the channel number and the UART port number, so the order of the two entries
// must stay.
BusChannel channels[2] = {
    {&kOps0, {-1, 0, {}, 0, 0}, Tvm_Fifo_Init(receiveMemory[0], BUS_RECEIVE_FIFO_BYTES), -1, 0},
    {&kOps1, {-1, 0, {}, 0, 0}, Tvm_Fifo_Init(receiveMemory[1], BUS_RECEIVE_FIFO_BYTES), -1, 0},
};
// These defaults hold only until Bus_Initialize copies the variant's addresses over them.
BusAddresses addresses = {0x7112, {0x7121, 0x7131, 0x7E61, 0x1831}};

// Sender, codec state and FIFO are reset before the UART is enabled, so no half-received packet or
// old step carries over into the opened channel.
void Open(int n) {
  BusChannel& ch = channels[n];
  ch.sendSlot = -1;
  ch.sendHoldOff = 0;
  ch.state.count = -1;
  ch.state.framesOwed = 0;
  // Emptied from the reading side: the host's receive thread may be writing.
  Tvm_Fifo_Skip(ch.receiveFifo, Tvm_Fifo_GetCount(ch.receiveFifo));
  Uart_SetMode(n, 1);
  Uart_Enable(n, 1);
}

// Every byte received so far goes through the codec to the channel's listeners.
void Drain(BusChannel& ch) {
  uint8_t byte = 0;
  // The count is read anew on each turn, so bytes arriving during the drain are still handled in
  // this pass; a failed read ends the loop.
  while (ch.receiveFifo != nullptr && Tvm_Fifo_GetCount(ch.receiveFifo) > 0 && Tvm_Fifo_Read(ch.receiveFifo, &byte, 1))
    Bus_ParseByte(ch.ops, &ch.state, byte);
}

}  // namespace

BusChannel* Bus_GetChannel(int channel) { return channel == 0 || channel == 1 ? &channels[channel] : nullptr; }
const BusAddresses* Bus_GetAddresses() { return &addresses; }

// The addresses come first because the listeners compare destinations with ownAddress, and opening
// a channel enables its port.
int Bus_Initialize() {
  const VariantDescriptor* v = Variant_GetDescriptor();
  addresses.ownAddress = v->eigeneBusAdresse;
  for (int i = 0; i < 4; ++i) addresses.peerAddress[i] = v->partnerBusAdresse[i];
  Bus_OpenChannel1();
  Bus_OpenChannel0();
  return 0;
}

// Listener and sender state is cleared before Open enables the port; the other way round, the
// reset could wipe something just received.
void Bus_OpenChannel1() {
  Bus_ResetDatagrams();
  Bus_ResetModules();
  Bus_ResetSender();
  Open(1);
}

void Bus_OpenChannel0() {
  Bus_ResetSensors();
  Open(0);
}

// The result is 0 for a dropped byte too, so the caller cannot tell it from a stored one.
int Bus_OnReceiveByte(int channel, uint8_t byte) {
  BusChannel* ch = Bus_GetChannel(channel);
  // A full FIFO drops the byte, like a receiver overrun.
  if (ch != nullptr && ch->receiveFifo != nullptr && Tvm_Fifo_GetFree(ch->receiveFifo) >= 1)
    Tvm_Fifo_Write(ch->receiveFifo, &byte, 1);
  return 0;
}

Fifo* Bus_GetReceiveFifo(int channel) {
  BusChannel* ch = Bus_GetChannel(channel);
  return ch != nullptr ? ch->receiveFifo : nullptr;
}

// Received bytes are drained even during a hold-off. Deferred answers come after the step because
// that step may have written the last frame they were waiting for.
int Bus_SendMain(uint32_t* delay) {
  BusChannel& ch = channels[1];
  Drain(ch);
  if (ch.sendHoldOff > 0) {
    *delay = kSteppingWaitUs;
  } else if (ch.sendSlot < 0) {
    *delay = 0;
  } else {
    Bus_SendMainStep(&ch);
    Uart_FlushTxBuffer(1);
  }
  Bus_SendDeferredAnswers();
  return 0;
}

// Unlike channel 1, this asks for the whole remaining hold-off: 3 passes give 60000 microseconds,
// and an idle channel without hold-off gives 0.
int Bus_SendSensors(uint32_t* delay) {
  BusChannel& ch = channels[0];
  Drain(ch);
  if (ch.sendHoldOff > 0 || ch.sendSlot < 0) {
    *delay = static_cast<uint32_t>(ch.sendHoldOff) * kHoldOffPassUs;
  } else {
    Bus_SendSensorStep(&ch);
    Uart_FlushTxBuffer(0);
  }
  return 0;
}

// The smaller wish wins and is then raised to kShortestWait. If channel 1 stepped and the sensors
// wish 60000, the result is 60000; if channel 1 is idle, its 0 becomes 1000. When both step,
// kNoWish itself is reported.
int Bus_SendAll(uint32_t* waitTime) {
  uint32_t d = kNoWish;
  uint32_t t = kNoWish;
  Bus_SendMain(&t);
  if (t < kNoWish) d = t;
  t = kNoWish;
  Bus_SendSensors(&t);
  if (t < d) d = t;
  if (d < kShortestWait) d = kShortestWait;
  if (waitTime != nullptr) *waitTime = d;
  return 0;
}

// The slot and hold-off test mirrors the one by which the senders decide to step, so a change
// there must be made here as well.
bool Bus_HasPassWork() {
  for (const BusChannel& ch : channels) {
    if (ch.receiveFifo != nullptr && Tvm_Fifo_GetCount(ch.receiveFifo) > 0) return true;
    if (ch.sendSlot >= 0 && ch.sendHoldOff <= 0) return true;
  }
  return Bus_HasDeferredAnswers();
}

// The hold-off stops at 0, so a hold of 10 set by a step ends after ten passes, about 200 ms.
int Bus_AgeModules() {
  if (channels[1].sendHoldOff > 0) --channels[1].sendHoldOff;
  Bus_AgeModuleMarks();
  return 0;
}

int Bus_AgeSensors() {
  if (channels[0].sendHoldOff > 0) --channels[0].sendHoldOff;
  Bus_AgeSensorAnswers();
  return 0;
}

int Bus_AgePackets() {
  Bus_AgeModules();
  Bus_AgeSensors();
  return 0;
}

int Bus_Tick1s() { return Bus_RemoteModeTick(); }

int Bus_StartSendRound(int flag) {
  Bus_StartMainRound(flag);
  Bus_StartSensorRound();
  return 0;
}

// Remote mode is tested first, so the hold-off does not count down while it runs. A hold-off of 10
// skips ten cycles and the eleventh may start a sweep. A sweep already under way is neither
// stopped nor restarted.
void Bus_StartMainRound(int flag) {
  BusRemoteState* r = Bus_GetRemoteState();
  if (Bus_IsRemoteModeOn()) return;
  if (r->datagramHoldOff >= 1) {
    --r->datagramHoldOff;
  } else if (channels[1].sendSlot < 0) {
    channels[1].sendSlot = flag != 0 ? 0 : 1;
  }
}

// Each frame holds one value byte and the low 24 bits of a time, lowest byte first: 0x012345 goes
// out as 45 23 01. The entry is used without a null test, so output must be a relay that has one.
void Bus_WriteOutputRequestFrames(const BusPortOps* ops, BusPortState* state, int8_t output) {
  const AusgangsAnforderung* a = Regelung_GetAusgangsAnforderung(output);
  const auto t1 = static_cast<uint32_t>(a->taktzeit1);
  // When both times are 0 the second is sent as 1, so the receiver never gets a pair of zero
  // times.
  const uint32_t t2 = a->taktzeit1 == 0 && a->taktzeit2 == 0 ? 1u : static_cast<uint32_t>(a->taktzeit2);
  Bus_WriteFrame4(ops, state, static_cast<uint8_t>(a->wert1), static_cast<uint8_t>(t1), static_cast<uint8_t>(t1 >> 8),
                  static_cast<uint8_t>(t1 >> 16));
  Bus_WriteFrame4(ops, state, static_cast<uint8_t>(a->wert2), static_cast<uint8_t>(t2), static_cast<uint8_t>(t2 >> 8),
                  static_cast<uint8_t>(t2 >> 16));
}

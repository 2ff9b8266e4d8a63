#pragma once
// The serial bus on the two UART ports: channel 1 (port 1) is the device bus
// with the periodic data, the value datagrams and the extension modules;
// channel 0 (port 0) polls the digital flow and pressure sensors. Received
// bytes wait in each channel's FIFO until the channel's sender drains them
// through the frame codec in the main cycle, so listeners, senders and
// counters are used by the timer task only.
#include <cstdint>

#include "Bus_Codec.h"
#include "Values_Directory.h"

struct Fifo;

inline constexpr uint32_t BUS_RECEIVE_FIFO_BYTES = 144;

// One bus channel: its operations, its codec state, its receive FIFO and the
// pacing of its periodic sender.
struct BusChannel {
  const BusPortOps* ops;
  BusPortState state;
  Fifo* receiveFifo;   // null until the channel is opened
  int16_t sendSlot;    // next step of the sender; negative = idle
  int32_t sendHoldOff; // 20-ms passes to wait before the next step
};

// Bus addresses of this controller and the bases of the sender's source
// addresses, copied from the variant descriptor at start.
struct BusAddresses {
  uint16_t ownAddress;
  uint16_t peerAddress[4];
};

// Start-up and main-cycle entry points, which the platform calls through its
// table of application entries.
int Bus_Initialize();
int Bus_SendAll(uint32_t* waitTime);
// Whether Bus_SendAll would do anything now: a received byte, a send step, a deferred answer.
bool Bus_HasPassWork();
int Bus_AgePackets();
int Bus_Tick1s();
// Appends a received byte to the receive FIFO of bus channel 0 or 1 when it
// has room; other channels are ignored.
int Bus_OnReceiveByte(int channel, uint8_t byte);
// The receive FIFO of bus channel 0 or 1 (null for others).
Fifo* Bus_GetReceiveFifo(int channel);

BusChannel* Bus_GetChannel(int channel);
const BusAddresses* Bus_GetAddresses();

// Opening a channel: sender idle, counters 0, receive FIFO empty, UART mode 1 and enabled.
void Bus_OpenChannel1();
void Bus_OpenChannel0();

// Once per control cycle (control core): starts an idle channel-1 sweep
// (flag non-zero: short sweep from step 0, else from step 1) unless remote
// mode runs or a datagram conversation holds it off, then the sensor poll.
int Bus_StartSendRound(int flag);
void Bus_StartMainRound(int flag);
void Bus_StartSensorRound();

// The periodic senders, once per main-cycle pass: drain the channel's
// received bytes through the codec, then step. Each writes *delay only in a
// pass in which it does not step (its wish for the main loop's wait, in
// microseconds).
int Bus_SendMain(uint32_t* delay);
int Bus_SendSensors(uint32_t* delay);
// On the 20-ms passes: count down the sender's hold-off, age received data.
int Bus_AgeModules();
int Bus_AgeSensors();

// The sweep steps themselves: one step of the running sweep (channel 1) or
// sensor poll (channel 0), written into the transmit queue.
void Bus_SendMainStep(BusChannel* channel);
void Bus_SendSensorStep(BusChannel* channel);

// Listeners of the channels.
void Bus_OnModulePacket(int16_t destination, int16_t source, int16_t command, int8_t frameCount, int8_t frameIndex,
                        const uint8_t* data);
void Bus_OnSensorAnswer(int16_t destination, int16_t source, uint8_t command, uint8_t frameCount, int8_t frameIndex,
                        const uint8_t* data);
void Bus_OnDatagram(int16_t destination, int16_t source, int16_t command, uint16_t parameter, uint32_t value);

// Two packet data frames of the output request entry of one relay (1..45),
// for the module request packets of the channel-1 sender.
void Bus_WriteOutputRequestFrames(const BusPortOps* ops, BusPortState* state, int8_t output);

// ---- Value datagrams and remote mode ----------------------------------------

// Remote mode and the datagram conversation on channel 1.
struct BusRemoteState {
  int32_t datagramHoldOff;  // control cycles in which no channel-1 sweep starts
  uint32_t remoteDuration;  // seconds remote mode survives without a remote write; 0 = off
  uint32_t remoteElapsed;   // seconds since the last remote write
  uint8_t remoteLockHandle; // the store lock slot remote mode holds; 0 = none
};
BusRemoteState* Bus_GetRemoteState();
// The one test of remote mode.
bool Bus_IsRemoteModeOn();
// Longest remote-mode duration a peer can ask for, in seconds.
inline constexpr uint32_t BUS_REMOTE_DURATION_MAX = 3600;

// The 1-s step of remote mode.
int Bus_RemoteModeTick();
// Answers that waited for a packet in progress go out once it is complete;
// the channel-1 sender calls this after each step.
void Bus_SendDeferredAnswers();
bool Bus_HasDeferredAnswers();
// Clears the datagram service (remote mode, hold-off, the last change, the
// deferred answers); part of opening channel 1.
void Bus_ResetDatagrams();

// The last changed stored setting, announced by the next channel-1 sweep.
struct BusLastChange {
  ValueId id;      // 0 = nothing pending
  uint32_t value;
};
BusLastChange* Bus_GetLastChange();

// Constants of this build answered by the datagram service: the one-byte
// identification (command 0x1300) and the revision number (read of id 0).
inline constexpr uint32_t BUS_IDENTIFICATION = 174;
inline constexpr uint32_t BUS_REVISION = 0x00010000;

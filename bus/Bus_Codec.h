#pragma once
// Byte layer of the serial bus, shared by both channels: packets, datagrams
// and short packets written into a channel's transmit queue, and received
// bytes parsed back into frames for the channel's listeners. Every byte on
// the wire except the sync byte 0xAA carries 7 bits; bit 7 of payload bytes
// travels in a septett byte, and every header and data frame ends with a
// 7-bit check byte (sum or CRC-7, by the protocol variant).
// The codec keeps no state of its own: every call gets the channel's
// operations and its state record.
#include <cstdint>

inline constexpr uint8_t BUS_SYNC = 0xAA;

// Frame kinds in the high nibble of the protocol byte (header offset 5).
inline constexpr uint8_t BUS_KIND_PACKET = 0x10;
inline constexpr uint8_t BUS_KIND_DATAGRAM = 0x20;
inline constexpr uint8_t BUS_KIND_SHORT = 0x30;

// Lengths of the frames, the sync byte included where there is one.
inline constexpr int BUS_PACKET_HEADER_BYTES = 10;
inline constexpr int BUS_FRAME4_BYTES = 6;
inline constexpr int BUS_DATAGRAM_BYTES = 16;
inline constexpr int BUS_SHORT_HEADER_BYTES = 8;
inline constexpr int BUS_FRAME7_BYTES = 9;

// The five operations of one channel, in this order.
struct BusPortOps {
  // Resets the channel's UART receiver; called only by Bus_ResetPort.
  void (*resetReceiver)();
  // A packet header (frameIndex -1, data null) or one of its data frames
  // (frameIndex 0, 1, ...; data points to 4 bytes, valid during the call).
  void (*onPacketFrame)(int16_t destination, int16_t source, int16_t command, int8_t frameCount, int8_t frameIndex,
                        const uint8_t* data);
  // A complete datagram.
  void (*onDatagram)(int16_t destination, int16_t source, int16_t command, uint16_t parameter, uint32_t value);
  // A short-packet header (frameIndex -1, data null) or one of its data
  // frames (data points to 7 bytes, valid during the call).
  void (*onShortPacketFrame)(int16_t destination, int16_t source, uint8_t command, uint8_t frameCount,
                             int8_t frameIndex, const uint8_t* data);
  // Appends one byte to the channel's transmit queue.
  void (*putByte)(uint8_t byte);
};

// One channel's codec state; zero at start.
struct BusPortState {
  int32_t count;         // bytes of the current frame in buffer; -1 waiting for a sync byte
  int8_t frameCounter;   // index of the next data frame being received
  uint8_t buffer[17];    // the frame as received, the sync byte at 0
  uint8_t protocolVariant;  // check algorithm of the frames sent: 0 sum, 1 CRC-7
  // Data frames still owed by the packet (or short packet) being sent: its
  // header announced them, the sender writes them in later steps. Anything
  // else sent in between would break the packet for every receiver.
  uint8_t framesOwed;
};

// Check byte, by the channel's variant.
uint8_t Bus_CheckInit(const BusPortOps* ops, const BusPortState* state);
uint8_t Bus_CheckUpdate(const BusPortOps* ops, const BusPortState* state, uint8_t check, uint8_t byte);
uint8_t Bus_CheckFinish(const BusPortOps* ops, const BusPortState* state, uint8_t check);
// Updates the check with the byte, then puts it.
void Bus_PutByte(const BusPortOps* ops, const BusPortState* state, uint8_t byte, uint8_t* check);
// Moves bit 7 of the byte into the septett at mask, doubles the mask, puts the low 7 bits.
void Bus_PutByte7(const BusPortOps* ops, const BusPortState* state, uint8_t byte, uint8_t* check, uint8_t* septett,
                  uint8_t* mask);

// Writers: each call writes one whole header or frame through putByte. A
// header's data frames follow it; the caller flushes the channel afterwards.
void Bus_WritePacketHeader(const BusPortOps* ops, BusPortState* state, uint16_t destination, uint16_t source,
                           uint16_t command, uint8_t frameCount);
void Bus_WriteFrame4(const BusPortOps* ops, BusPortState* state, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
void Bus_WriteDatagram(const BusPortOps* ops, BusPortState* state, uint16_t destination, uint16_t source,
                       uint16_t command, uint16_t parameter, uint32_t value);
// A short header: frame count 0..3 and command 0..31; higher bits are cut off.
void Bus_WriteShortHeader(const BusPortOps* ops, BusPortState* state, uint16_t destination, uint16_t source,
                          uint8_t command, uint8_t frameCount);
void Bus_WriteFrame7(const BusPortOps* ops, BusPortState* state, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                     uint8_t b4, uint8_t b5, uint8_t b6);

// Feeds one received byte to the receiver; complete frames go to the listeners.
void Bus_ParseByte(const BusPortOps* ops, BusPortState* state, uint8_t byte);
// 1 when the byte at start + length - 1 is the check byte of the bytes before
// it in the range, by variant 0 or 1; any other variant gives 0.
int Bus_VerifyCheck(const uint8_t* buffer, int start, int length, int variant);
// Sets bit 7 of buffer[start + i] where bit i of the septett is set.
void Bus_RestoreHighBits(uint8_t* buffer, int start, int count, uint8_t septett);

// Stores variant 0 or 1; any other value stores 0.
void Bus_SetProtocolVariant(const BusPortOps* ops, BusPortState* state, int variant);
// Resets the UART receiver and the codec: waiting for a sync byte, variant 0.
void Bus_ResetPort(const BusPortOps* ops, BusPortState* state);

// The same rules over a buffer: the sum check byte of a range, and the
// septett of a range with bit 7 of its bytes cleared.
uint8_t Bus_ChecksumBuffer(const uint8_t* buffer, int start, int length);
uint8_t Bus_StripHighBits(uint8_t* buffer, int start, int count);

// CRC-7/MMC: polynomial 0x09, most significant bit first, start 0, no final XOR.
uint8_t Crc7_Init();
uint8_t Crc7_Update(uint8_t crc, uint8_t byte);
uint8_t Crc7_Final(uint8_t crc);
uint8_t Crc7_Compute(const uint8_t* data, int length);

/*
 * Turns packets, datagrams and short packets into checked byte sequences for a channel's putByte,
 * and rebuilds frames from received bytes for its listeners. A writer seeds a check, passes its
 * bytes through Bus_PutByte or Bus_PutByte7, which keep that check current, and closes with the
 * check byte. Header writers record the announced frames in framesOwed and the data frame writers
 * count it down, so a header must come before its frames. Bus_ParseByte gathers bytes in the
 * state's buffer, where count is both the fill level and the position that tells which frame has
 * just become complete.
 */
#include "Bus_Codec.h"

#include <array>

namespace {

// CRC-7 of every single byte: the table one step of the CRC reads.
constexpr std::array<uint8_t, 256> MakeCrc7Table() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    uint8_t crc = 0;
    for (int bit = 7; bit >= 0; --bit) {
      // The bit leaving the 7-bit register is bit 6; combined with the next message bit it decides
      // whether the polynomial is applied after the shift.
      const int in = ((crc >> 6) ^ (i >> bit)) & 1;
      crc = static_cast<uint8_t>((crc << 1) & 0x7F);
      if (in != 0) crc ^= 0x09;
    }
    table[i] = crc;
  }
  return table;
}
constexpr std::array<uint8_t, 256> kCrc7Table = MakeCrc7Table();
// Checked at compile time. The table is linear under XOR, so entry 3 is entry 1 XOR entry 2: 0x09
// ^ 0x12 = 0x1B.
static_assert(kCrc7Table[1] == 0x09 && kCrc7Table[2] == 0x12 && kCrc7Table[3] == 0x1B && kCrc7Table[255] == 0x79);

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t SignedWord(const uint8_t* p) { return static_cast<int16_t>(Word(p)); }

// Writes the sync byte and the address part of a header: destination,
// source and the protocol byte of the kind.
void PutHeaderStart(const BusPortOps* ops, const BusPortState* state, uint16_t destination, uint16_t source,
                    uint8_t kind, uint8_t* check) {
  *check = Bus_CheckInit(ops, state);
  // The sync byte goes out directly, outside the check; the receiver likewise verifies headers
  // from offset 1.
  ops->putByte(BUS_SYNC);
  Bus_PutByte(ops, state, static_cast<uint8_t>(destination), check);
  Bus_PutByte(ops, state, static_cast<uint8_t>(destination >> 8), check);
  Bus_PutByte(ops, state, static_cast<uint8_t>(source), check);
  Bus_PutByte(ops, state, static_cast<uint8_t>(source >> 8), check);
  // The low nibble tells the receiver which check to use: a packet under variant 1 sends 0x11. The
  // kind constants leave that nibble free.
  Bus_PutByte(ops, state, static_cast<uint8_t>(kind + state->protocolVariant), check);
}

// One data frame: the payload through the septett, the septett, the check.
void PutDataFrame(const BusPortOps* ops, BusPortState* state, const uint8_t* payload, int count) {
  // Each data frame has its own check, independent of the header's, so the receiver can verify it
  // alone.
  uint8_t check = Bus_CheckInit(ops, state);
  uint8_t septett = 0;
  uint8_t mask = 1;
  for (int i = 0; i < count; ++i) Bus_PutByte7(ops, state, payload[i], &check, &septett, &mask);
  Bus_PutByte(ops, state, septett, &check);
  ops->putByte(Bus_CheckFinish(ops, state, check));
  // The guard keeps a frame sent without an announcing header from wrapping the count to 255.
  if (state->framesOwed > 0) --state->framesOwed;
}

}  // namespace

uint8_t Crc7_Init() { return 0; }
// Shifting the 7-bit register left by one lines it up with the byte's eight bits, so one lookup
// replaces eight bit steps. With crc 0x09 and byte 0 the index is 0x12.
uint8_t Crc7_Update(uint8_t crc, uint8_t byte) { return kCrc7Table[static_cast<uint8_t>((crc << 1) ^ byte)]; }
uint8_t Crc7_Final(uint8_t crc) { return crc; }
uint8_t Crc7_Compute(const uint8_t* data, int length) {
  uint8_t crc = Crc7_Init();
  for (int i = 0; i < length; ++i) crc = Crc7_Update(crc, data[i]);
  return Crc7_Final(crc);
}

// The sum variant starts at 0xFF and subtracts each byte, so bytes 0x10 and 0x20 leave 0xCF, sent
// as 0x4F after masking to 7 bits.
uint8_t Bus_CheckInit(const BusPortOps*, const BusPortState* state) {
  return state->protocolVariant == 1 ? Crc7_Init() : 0xFF;
}

uint8_t Bus_CheckUpdate(const BusPortOps*, const BusPortState* state, uint8_t check, uint8_t byte) {
  return state->protocolVariant == 1 ? Crc7_Update(check, byte) : static_cast<uint8_t>(check - byte);
}

uint8_t Bus_CheckFinish(const BusPortOps*, const BusPortState* state, uint8_t check) {
  return state->protocolVariant == 1 ? Crc7_Final(check) : static_cast<uint8_t>(check & 0x7F);
}

void Bus_PutByte(const BusPortOps* ops, const BusPortState* state, uint8_t byte, uint8_t* check) {
  *check = Bus_CheckUpdate(ops, state, *check, byte);
  ops->putByte(byte);
}

// Start with septett 0 and mask 1, and pass at most seven bytes: an eighth could set bit 7 of the
// septett itself. Bytes 0x81, 0x02, 0xFF go out as 0x01, 0x02, 0x7F with septett 0x05.
void Bus_PutByte7(const BusPortOps* ops, const BusPortState* state, uint8_t byte, uint8_t* check, uint8_t* septett,
                  uint8_t* mask) {
  if ((byte & 0x80) != 0) *septett = static_cast<uint8_t>(*septett | *mask);
  *mask = static_cast<uint8_t>(*mask << 1);
  Bus_PutByte(ops, state, static_cast<uint8_t>(byte & 0x7F), check);
}

void Bus_WritePacketHeader(const BusPortOps* ops, BusPortState* state, uint16_t destination, uint16_t source,
                           uint16_t command, uint8_t frameCount) {
  uint8_t check = 0;
  PutHeaderStart(ops, state, destination, source, BUS_KIND_PACKET, &check);
  // Command bytes bypass the septett, as do the addresses and the frame count, so each must be
  // below 0x80 or the receiver drops the frame.
  Bus_PutByte(ops, state, static_cast<uint8_t>(command), &check);
  Bus_PutByte(ops, state, static_cast<uint8_t>(command >> 8), &check);
  Bus_PutByte(ops, state, frameCount, &check);
  ops->putByte(Bus_CheckFinish(ops, state, check));
  state->framesOwed = frameCount;
}

void Bus_WriteFrame4(const BusPortOps* ops, BusPortState* state, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  const uint8_t payload[4] = {b0, b1, b2, b3};
  PutDataFrame(ops, state, payload, 4);
}

void Bus_WriteDatagram(const BusPortOps* ops, BusPortState* state, uint16_t destination, uint16_t source,
                       uint16_t command, uint16_t parameter, uint32_t value) {
  uint8_t check = 0;
  PutHeaderStart(ops, state, destination, source, BUS_KIND_DATAGRAM, &check);
  Bus_PutByte(ops, state, static_cast<uint8_t>(command), &check);
  Bus_PutByte(ops, state, static_cast<uint8_t>(command >> 8), &check);
  uint8_t septett = 0;
  uint8_t mask = 1;
  const uint8_t fields[6] = {static_cast<uint8_t>(parameter),  static_cast<uint8_t>(parameter >> 8),
                             static_cast<uint8_t>(value),      static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  // The order fixes the septett bits: bit 0 belongs to the parameter's low byte, bit 5 to the
  // value's highest byte.
  for (uint8_t b : fields) Bus_PutByte7(ops, state, b, &check, &septett, &mask);
  Bus_PutByte(ops, state, septett, &check);
  ops->putByte(Bus_CheckFinish(ops, state, check));
}

void Bus_WriteShortHeader(const BusPortOps* ops, BusPortState* state, uint16_t destination, uint16_t source,
                          uint8_t command, uint8_t frameCount) {
  uint8_t check = 0;
  PutHeaderStart(ops, state, destination, source, BUS_KIND_SHORT, &check);
  // Two bits of frame count and five of command share one 7-bit byte:
  // what does not fit is cut off rather than spilling into bit 7.
  const auto frames = static_cast<uint8_t>(frameCount & 0x03);
  // Two frames with command 5 give 0x45.
  Bus_PutByte(ops, state, static_cast<uint8_t>(frames << 5 | (command & 0x1F)), &check);
  ops->putByte(Bus_CheckFinish(ops, state, check));
  // The cut count is stored, not the argument, so it matches what the receiver was told: a
  // frameCount of 5 announces and owes one frame.
  state->framesOwed = frames;
}

void Bus_WriteFrame7(const BusPortOps* ops, BusPortState* state, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                     uint8_t b4, uint8_t b5, uint8_t b6) {
  const uint8_t payload[7] = {b0, b1, b2, b3, b4, b5, b6};
  PutDataFrame(ops, state, payload, 7);
}

int Bus_VerifyCheck(const uint8_t* buffer, int start, int length, int variant) {
  if (length < 1) return 0;
  const int last = start + length - 1;
  if (variant == 0) {
    uint8_t sum = 0;
    // The check byte is summed too, and a good range ends in 0x7F modulo 128: 0x10 + 0x20 + 0x4F =
    // 0x7F.
    for (int i = start; i <= last; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
    return ((0xFF - sum) & 0x7F) == 0 ? 1 : 0;
  }
  if (variant == 1) return Crc7_Compute(buffer + start, length - 1) == buffer[last] ? 1 : 0;
  return 0;
}

void Bus_RestoreHighBits(uint8_t* buffer, int start, int count, uint8_t septett) {
  for (int i = 0; i < count; ++i)
    if ((septett >> i) & 1) buffer[start + i] = static_cast<uint8_t>(buffer[start + i] | 0x80);
}

void Bus_ParseByte(const BusPortOps* ops, BusPortState* state, uint8_t byte) {
  // Framing: a sync byte starts a frame; any other byte with bit 7 set, or
  // one past the longest frame, drops it.
  if (byte == BUS_SYNC) {
    // Data bytes have bit 7 clear, so a sync byte can restart reception even in the middle of a
    // frame.
    state->count = 0;
  } else if ((byte & 0x80) != 0 || static_cast<uint32_t>(state->count) > 16) {
    // The unsigned comparison also catches -1, so bytes arriving while waiting for a sync stay
    // ignored. A count of 17 means the buffer is full.
    state->count = -1;
  }
  if (state->count < 0) return;
  uint8_t* b = state->buffer;
  b[state->count++] = byte;
  // Eight bytes is the shortest complete frame, and the protocol byte at offset 5 is present by
  // then.
  if (state->count < 8) return;

  const int kind = b[5] >> 4;
  // The check follows the variant named in the received header, not state->protocolVariant, which
  // governs sending only.
  const int variant = b[5] & 0x0F;
  const int16_t destination = SignedWord(b + 1);
  const int16_t source = SignedWord(b + 3);
  switch (state->count) {
    case 10:
      if (kind != 1) return;
      if (!Bus_VerifyCheck(b, 1, 9, variant)) {
        state->count = -1;
        return;
      }
      state->frameCounter = 0;
      ops->onPacketFrame(destination, source, SignedWord(b + 6), static_cast<int8_t>(b[8]), -1, nullptr);
      if (b[8] == 0) state->count = -1;
      return;
    case 16:
      if (kind == 1) {
        // A bad data frame drops the rest of the packet too: later bytes are ignored until the
        // next sync.
        if (!Bus_VerifyCheck(b, 10, 6, variant)) {
          state->count = -1;
          return;
        }
        // High bits are restored only after verification, because the sender computed the check
        // over the 7-bit bytes.
        Bus_RestoreHighBits(b, 10, 4, b[14]);
        ops->onPacketFrame(destination, source, SignedWord(b + 6), static_cast<int8_t>(b[8]), state->frameCounter,
                           b + 10);
        ++state->frameCounter;
        // Going back to 10 keeps the header in the buffer and lets the next data frame overwrite
        // the last. With two frames announced, the first returns to 10 and the second ends the
        // packet.
        state->count = state->frameCounter == static_cast<int8_t>(b[8]) ? -1 : 10;
      } else if (kind == 2) {
        state->count = -1;
        if (!Bus_VerifyCheck(b, 1, 15, variant)) return;
        Bus_RestoreHighBits(b, 8, 6, b[14]);
        const uint32_t value = static_cast<uint32_t>(b[10]) | (static_cast<uint32_t>(b[11]) << 8) |
                               (static_cast<uint32_t>(b[12]) << 16) | (static_cast<uint32_t>(b[13]) << 24);
        ops->onDatagram(destination, source, SignedWord(b + 6), Word(b + 8), value);
      }
      return;
    case 8:
      // Longer kinds also pass through this count, so they return untouched and keep collecting.
      if (kind != 3) return;
      if (!Bus_VerifyCheck(b, 1, 7, variant)) {
        state->count = -1;
        return;
      }
      state->frameCounter = 0;
      ops->onShortPacketFrame(destination, source, static_cast<uint8_t>(b[6] & 0x1F), static_cast<uint8_t>(b[6] >> 5),
                              -1, nullptr);
      if ((b[6] >> 5) == 0) state->count = -1;
      return;
    case 17:
      if (kind != 3) return;
      if (!Bus_VerifyCheck(b, 8, 9, variant)) {
        state->count = -1;
        return;
      }
      Bus_RestoreHighBits(b, 8, 7, b[15]);
      ops->onShortPacketFrame(destination, source, static_cast<uint8_t>(b[6] & 0x1F), static_cast<uint8_t>(b[6] >> 5),
                              state->frameCounter, b + 8);
      ++state->frameCounter;
      // Short packets repeat from offset 8 in the same way, with seven payload bytes, the septett
      // at 15 and the check at 16.
      state->count = state->frameCounter == (b[6] >> 5) ? -1 : 8;
      return;
    default:
      return;
  }
}

void Bus_SetProtocolVariant(const BusPortOps*, BusPortState* state, int variant) {
  state->protocolVariant = variant == 1 ? 1 : 0;
}

// This also puts the sending variant back to 0, so a caller wanting CRC-7 must set it again
// afterwards.
void Bus_ResetPort(const BusPortOps* ops, BusPortState* state) {
  ops->resetReceiver();
  state->count = -1;
  state->protocolVariant = 0;
  state->framesOwed = 0;
}

uint8_t Bus_ChecksumBuffer(const uint8_t* buffer, int start, int length) {
  uint8_t sum = 0;
  for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + buffer[start + i]);
  return static_cast<uint8_t>((0xFF - sum) & 0x7F);
}

// Strip before computing a check over the range, since the check covers 7-bit bytes. Use at most
// seven bytes, so that the septett stays below 0x80.
uint8_t Bus_StripHighBits(uint8_t* buffer, int start, int count) {
  uint8_t septett = 0;
  for (int i = 0; i < count; ++i) {
    if ((buffer[start + i] & 0x80) != 0) septett = static_cast<uint8_t>(septett | (1u << i));
    buffer[start + i] = static_cast<uint8_t>(buffer[start + i] & 0x7F);
  }
  return septett;
}

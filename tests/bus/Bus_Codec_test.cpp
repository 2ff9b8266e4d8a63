// The frame codec: frames byte-exact in both check variants, and the
// receiver's handling of sync bytes, stray bytes, bad checks and packets
// whose data frames follow their header.
#include "Bus_Codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The port operations are plain functions without a context argument, so what they write, hear and
// count is gathered in these globals. The fixture's SetUp empties them before each test.
std::vector<uint8_t> sent;
std::vector<std::string> heard;
int resets = 0;

std::string Hex(const uint8_t* data, int n) {
  std::string s;
  // Room for a space, two hex digits and the terminating zero. The first byte is printed without
  // the space.
  char b[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", data[i]);
    s += b;
  }
  return s;
}

void Reset() { ++resets; }
// Writes a report as "P destination source command frames index". The header itself comes with
// index -1 and null data; a data frame adds its four bytes in hex. Numbers are decimal, so address
// 0x7112 reads 28946.
void Packet(int16_t d, int16_t s, int16_t c, int8_t n, int8_t i, const uint8_t* data) {
  char b[96];
  std::snprintf(b, sizeof b, "P %d %d %d %d %d", d, s, c, n, i);
  heard.push_back(std::string(b) + (data ? " " + Hex(data, 4) : ""));
}
void Datagram(int16_t d, int16_t s, int16_t c, uint16_t p, uint32_t v) {
  char b[96];
  std::snprintf(b, sizeof b, "D %d %d %d %u %u", d, s, c, p, v);
  heard.push_back(b);
}
// Same form as a packet report, but a data frame of a short packet carries seven bytes.
void Short(int16_t d, int16_t s, uint8_t c, uint8_t n, int8_t i, const uint8_t* data) {
  char b[96];
  std::snprintf(b, sizeof b, "S %d %d %u %u %d", d, s, c, n, i);
  heard.push_back(std::string(b) + (data ? " " + Hex(data, 7) : ""));
}
void Put(uint8_t byte) { sent.push_back(byte); }

constexpr BusPortOps kOps = {Reset, Packet, Datagram, Short, Put};

// Sender and receiver have separate states, so variant or owed frames set on tx reach rx only
// through the bytes fed to it. SetUp resets the receiver after zeroing the counter, so each test
// begins with one reset counted.
struct Codec : ::testing::Test {
  BusPortState tx{};
  BusPortState rx{};
  void SetUp() override {
    sent.clear();
    heard.clear();
    resets = 0;
    Bus_ResetPort(&kOps, &rx);
  }
  void Feed(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) Bus_ParseByte(&kOps, &rx, b);
  }
  std::string Sent() { return Hex(sent.data(), static_cast<int>(sent.size())); }
};

TEST_F(Codec, WorkedFramesAreByteExact) {
  // Addresses go out low byte first. The check is the inverted low seven bits of the sum of all
  // bytes after the sync byte: 60+20+12+71+30+04 is 0x137, its low seven bits are 0x37, inverted
  // 0x48.
  Bus_WriteShortHeader(&kOps, &tx, 0x2060, 0x7112, 4, 0);
  EXPECT_EQ(Sent(), "AA 60 20 12 71 30 04 48");
  sent.clear();
  Bus_WritePacketHeader(&kOps, &tx, 0x0050, 0x7112, 0x0100, 5);
  EXPECT_EQ(Sent(), "AA 50 00 12 71 10 00 01 05 16");
  sent.clear();
  // Bytes 1 and 2 lose their bit 7 (80 to 00, FF to 7F), and the fifth byte records this as bits 1
  // and 2, giving 06.
  Bus_WriteFrame4(&kOps, &tx, 0x12, 0x80, 0xFF, 0x01);
  EXPECT_EQ(Sent(), "12 00 7F 01 06 67");
  sent.clear();
  // 174 is 0xAE and goes out as 2E. The collecting byte covers the two parameter bytes first and
  // then the value, so the value's low byte is bit 2, giving 04.
  Bus_WriteDatagram(&kOps, &tx, 0x0020, 0x7112, 0x1301, 0, 174);
  EXPECT_EQ(Sent(), "AA 20 00 12 71 20 01 13 00 00 2E 00 00 00 04 76");
  sent.clear();
  // The variant shows in the low half of byte 5 (20 becomes 21) and selects the CRC-7 instead of
  // the sum as check. The other bytes stay the same.
  Bus_SetProtocolVariant(&kOps, &tx, 1);
  Bus_WriteDatagram(&kOps, &tx, 0x0020, 0x7112, 0x1301, 0, 174);
  EXPECT_EQ(Sent(), "AA 20 00 12 71 21 01 13 00 00 2E 00 00 00 04 6D");
}

TEST_F(Codec, WorkedFramesAreAccepted) {
  Feed({0xAA, 0x60, 0x20, 0x12, 0x71, 0x30, 0x04, 0x48});
  Feed({0xAA, 0x50, 0x00, 0x12, 0x71, 0x10, 0x00, 0x01, 0x05, 0x16, 0x12, 0x00, 0x7F, 0x01, 0x06, 0x67});
  Feed({0xAA, 0x20, 0x00, 0x12, 0x71, 0x20, 0x01, 0x13, 0x00, 0x00, 0x2E, 0x00, 0x00, 0x00, 0x04, 0x76});
  // The receiver was never switched to variant 1: it picks the check by byte 5 of the frame
  // itself.
  Feed({0xAA, 0x20, 0x00, 0x12, 0x71, 0x21, 0x01, 0x13, 0x00, 0x00, 0x2E, 0x00, 0x00, 0x00, 0x04, 0x6D});
  // A packet header is reported as soon as it is complete, before its data frames. Only one of the
  // five announced frames arrives here, and the next sync byte still starts a new frame.
  const std::vector<std::string> expected = {
      "S 8288 28946 4 0 -1",        "P 80 28946 256 5 -1",      "P 80 28946 256 5 0 12 80 FF 01",
      "D 32 28946 4865 0 174",      "D 32 28946 4865 0 174",
  };
  EXPECT_EQ(heard, expected);
}

TEST_F(Codec, ChecksAndTheirBuildingBlocks) {
  const uint8_t abc[4] = {'a', 'b', 'c', 0};
  // 61+62+63 is 0x126, its low seven bits are 0x26, inverted 0x59.
  EXPECT_EQ(Bus_ChecksumBuffer(abc, 0, 3), 0x59);
  uint8_t framed[4] = {'a', 'b', 'c', 0x59};
  EXPECT_EQ(Bus_VerifyCheck(framed, 0, 4, 0), 1);
  framed[3] = 0x58;
  EXPECT_EQ(Bus_VerifyCheck(framed, 0, 4, 0), 0);
  const uint8_t digits[9] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(Crc7_Compute(digits, 9), 0x75);
  uint8_t withCrc[4] = {'a', 'b', 'c', Crc7_Compute(abc, 3)};
  EXPECT_EQ(Bus_VerifyCheck(withCrc, 0, 4, 1), 1);
  // Variant 2 has no check of its own, so verification fails even though the CRC is correct.
  EXPECT_EQ(Bus_VerifyCheck(withCrc, 0, 4, 2), 0);
  uint8_t bytes[3] = {0x81, 0x7F, 0xFF};
  // Strips in place and returns the removed bits: bytes 0 and 2 had bit 7 set, so 1 + 4 = 5.
  // Restoring needs exactly this byte.
  EXPECT_EQ(Bus_StripHighBits(bytes, 0, 3), 0x05);
  EXPECT_EQ(Hex(bytes, 3), "01 7F 7F");
  Bus_RestoreHighBits(bytes, 0, 3, 0x05);
  EXPECT_EQ(Hex(bytes, 3), "81 7F FF");
  BusPortState s{};
  // An unknown variant falls back to 0.
  Bus_SetProtocolVariant(&kOps, &s, 7);
  EXPECT_EQ(s.protocolVariant, 0);
  Bus_SetProtocolVariant(&kOps, &s, 1);
  // A reset also forgets owed frames and the variant, and a count of -1 means waiting for a sync
  // byte. The two resets counted are the one in SetUp and this one.
  s.framesOwed = 3;
  Bus_ResetPort(&kOps, &s);
  EXPECT_EQ(s.protocolVariant, 0);
  EXPECT_EQ(s.framesOwed, 0);
  EXPECT_EQ(s.count, -1);
  EXPECT_EQ(resets, 2);
}

// Whatever the fields, every frame written in either variant reads back the same.
TEST_F(Codec, EveryFrameRoundTripsInBothVariants) {
  const uint32_t values[] = {0, 1, 0x80, 0x7F7F7F7F, 0x80808080, 0xFFFFFFFF, 0xDEADDEAD, 0x12345678};
  const uint16_t params[] = {0, 0x80, 0x8080, 0xFFFF, 0x1234};
  for (int variant = 0; variant < 2; ++variant) {
    Bus_SetProtocolVariant(&kOps, &tx, variant);
    for (uint32_t v : values) {
      for (uint16_t p : params) {
        sent.clear();
        heard.clear();
        Bus_WriteDatagram(&kOps, &tx, 0x7112, 0x0020, 0x0301, p, v);
        // The receiver is not reset between frames: a finished frame must leave it ready for the
        // next sync byte.
        Feed(sent);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], "D 28946 32 769 " + std::to_string(p) + " " + std::to_string(v));
        // Only the sync byte has bit 7 set. This lets a receiver find the start of a frame at any
        // point of the stream.
        for (size_t i = 1; i < sent.size(); ++i) EXPECT_LT(sent[i], 0x80);
      }
    }
    sent.clear();
    heard.clear();
    Bus_WriteShortHeader(&kOps, &tx, 0x2060, 0x7112, 31, 2);
    // 0x80 first and 0xFF last exercise the lowest and the highest of the seven collected bits.
    // Seven data bytes are the most whose high bits fit in one 7-bit byte.
    Bus_WriteFrame7(&kOps, &tx, 0x80, 1, 2, 3, 4, 5, 0xFF);
    Bus_WriteFrame7(&kOps, &tx, 9, 9, 9, 9, 9, 9, 0x90);
    Feed(sent);
    const std::vector<std::string> shortPacket = {"S 8288 28946 31 2 -1", "S 8288 28946 31 2 0 80 01 02 03 04 05 FF",
                                                  "S 8288 28946 31 2 1 09 09 09 09 09 09 90"};
    EXPECT_EQ(heard, shortPacket);
  }
}

TEST_F(Codec, ReceiverEdgeCases) {
  const std::vector<uint8_t> datagram = {0xAA, 0x20, 0x00, 0x12, 0x71, 0x20, 0x01, 0x13,
                                         0x00, 0x00, 0x2E, 0x00, 0x00, 0x00, 0x04, 0x76};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::string> heard;
  };
  // Changes one byte but leaves the old check in place. A case that needs an otherwise valid frame
  // has to compute byte 15 again.
  auto with = [&](int at, uint8_t b) {
    std::vector<uint8_t> d = datagram;
    d[at] = b;
    return d;
  };
  auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string ok = "D 32 28946 4865 0 174";
  std::vector<uint8_t> cut(datagram.begin(), datagram.begin() + 9);
  // Parameter with bit 7 of its low byte, value with bit 7 of its top byte: septett bits 0 and 5.
  std::vector<uint8_t> highBits = {0xAA, 0x20, 0x00, 0x12, 0x71, 0x20, 0x01, 0x13, 0x00, 0x00, 0x2E, 0x00, 0x00, 0x00, 0x21};
  // Expected result: parameter 0x0080 is 128, and value 0x8000002E is 2147483694.
  highBits.push_back(static_cast<uint8_t>(Bus_ChecksumBuffer(highBits.data(), 1, 14)));
  std::vector<uint8_t> variant2 = with(5, 0x22);
  // With a matching sum, the frame can only be refused for its variant.
  variant2[15] = Bus_ChecksumBuffer(variant2.data(), 1, 14);
  std::vector<uint8_t> kind4 = with(5, 0x40);
  std::vector<uint8_t> other = with(1, 0x21);
  // The same address change as in the case of the changed byte, but with the check renewed: this
  // one is delivered, which shows that the codec does not filter by address.
  other[15] = Bus_ChecksumBuffer(other.data(), 1, 14);
  const std::vector<uint8_t> header0 = {0xAA, 0x50, 0x00, 0x12, 0x71, 0x10, 0x00, 0x01, 0x00, 0x1B};
  // A short header without data frames, then the bytes of a data frame: not taken.
  const std::vector<uint8_t> shortHeader0Frame = [] {
    std::vector<uint8_t> h = {0xAA, 0x60, 0x20, 0x12, 0x71, 0x30, 0x05, 0};
    h[7] = Bus_ChecksumBuffer(h.data(), 1, 6);
    // Seven data bytes, an empty byte of high bits and a correct check, so the frame is ignored
    // only because the header announced none.
    std::vector<uint8_t> f = {1, 2, 3, 4, 5, 6, 7, 0};
    f.push_back(Bus_ChecksumBuffer(f.data(), 0, 8));
    h.insert(h.end(), f.begin(), f.end());
    return h;
  }();
  const std::vector<uint8_t> shortHeader65 = [] {
    // 0x65 is binary 11 00101: the upper two bits give three frames, the lower five give command
    // 5.
    std::vector<uint8_t> h = {0xAA, 0x60, 0x20, 0x12, 0x71, 0x30, 0x65};
    h.push_back(Bus_ChecksumBuffer(h.data(), 1, 6));
    return h;
  }();
  const Case cases[] = {
      {"a sync byte mid-frame restarts at offset 0", join(cut, datagram), {ok}},
      {"bad check", with(15, 0x75), {}},
      {"stray high byte", with(9, 0x80), {}},
      {"stray high byte, then a good frame", join(with(9, 0x80), datagram), {ok}},
      {"bytes before the first sync", join({0x01, 0x02, 0x7F}, datagram), {ok}},
      {"septett bits 0 and 5", highBits, {"D 32 28946 4865 128 2147483694"}},
      {"variant 2 is dropped", variant2, {}},
      {"another kind is dropped, the next frame is not", join(join(kind4, {0, 0, 0, 0}), datagram), {ok}},
      {"a packet header without frames", join(header0, {0x12, 0x00, 0x7F, 0x01, 0x06, 0x67}),
       {"P 80 28946 256 0 -1"}},
      {"short header 0x65: command 5, three frames", shortHeader65, {"S 8288 28946 5 3 -1"}},
      {"a short header without frames", shortHeader0Frame, {"S 8288 28946 5 0 -1"}},
      {"a changed byte breaks the check", with(1, 0x21), {}},
      {"the codec delivers to any address", other, {"D 33 28946 4865 0 174"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    // Some cases end in the middle of a frame or packet, which must not run into the next case.
    Bus_ResetPort(&kOps, &rx);
    Feed(c.bytes);
    EXPECT_EQ(heard, c.heard);
  }
}

TEST_F(Codec, APacketEndsAtItsLastFrameOrAtADamagedOne) {
  std::vector<uint8_t> frames;
  Bus_WritePacketHeader(&kOps, &tx, 0x0010, 0x7112, 0x0100, 3);
  EXPECT_EQ(tx.framesOwed, 3);
  for (int i = 0; i < 3; ++i) Bus_WriteFrame4(&kOps, &tx, static_cast<uint8_t>(i), 0, 0, 0);
  EXPECT_EQ(tx.framesOwed, 0);
  frames = sent;
  // A frame more than the header announced owes nothing either.
  Bus_WriteFrame4(&kOps, &tx, 9, 9, 9, 9);
  EXPECT_EQ(tx.framesOwed, 0);
  // Drops the surplus frame just written, so the damaged stream below holds only the header and
  // its three frames.
  sent = frames;
  // A fourth frame after the last one is not taken: the receiver waits for sync.
  frames.insert(frames.end(), {0x05, 0x00, 0x00, 0x00, 0x00, Bus_ChecksumBuffer(std::vector<uint8_t>{5, 0, 0, 0, 0}.data(), 0, 5)});
  Feed(frames);
  // One report for the header and three for its frames; the fourth frame, though its check is
  // right, adds none.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[3], "P 16 28946 256 3 2 02 00 00 00");

  // A damaged second frame ends the packet: the third is not delivered.
  heard.clear();
  std::vector<uint8_t> damaged = sent;
  // Ten header bytes, six bytes of the first frame, then offset 5 in the second: its check byte.
  damaged[10 + 6 + 5] ^= 0x01;
  Feed(damaged);
  EXPECT_EQ(heard.size(), 2u);
}

// Bytes of a frame of another kind run past the longest frame: the receiver
// drops it at 17 bytes and writes nothing beyond its buffer, where the
// channel keeps the variant it sends with.
TEST_F(Codec, ALongFrameOfAnotherKindStaysInItsBuffer) {
  BusPortState s{};
  Bus_ResetPort(&kOps, &s);
  // After the sync byte no byte has bit 7 set, so nothing restarts or ends the frame early. The
  // filler is 1 and not 0, so a write beyond the buffer would show in the zero fields checked
  // below.
  std::vector<uint8_t> frame(24, 0x01);
  frame[0] = 0xAA;
  frame[5] = 0x40;
  for (uint8_t b : frame) Bus_ParseByte(&kOps, &s, b);
  EXPECT_EQ(s.protocolVariant, 0);
  EXPECT_EQ(s.framesOwed, 0);
  EXPECT_EQ(s.count, -1);
  EXPECT_TRUE(heard.empty());
}

}  // namespace

// Frame count and command share one 7-bit byte of a short header: values
// that do not fit are cut to their bits instead of setting bit 7.
TEST_F(Codec, ShortHeaderMasksWhatDoesNotFit) {
  struct Case {
    uint8_t command, frameCount;
    uint8_t byte6;
    uint8_t owed;
  };
  // The command keeps five bits and the frame count two: 4 with 5 frames becomes 1 * 32 + 4 =
  // 0x24. Command 0x25 is tried with 0 frames too, because with one frame its cut bit 5 would be
  // hidden by the count.
  const Case cases[] = {{4, 0, 0x04, 0},    {31, 3, 0x7F, 3},    {4, 4, 0x04, 0},      {4, 5, 0x24, 1},
                        {0x25, 1, 0x25, 1}, {0x25, 0, 0x05, 0}, {0x24, 2, 0x44, 2}, {0xFF, 0xFF, 0x7F, 3}};
  for (const Case& c : cases) {
    sent.clear();
    Bus_WriteShortHeader(&kOps, &tx, 0x2060, 0x7112, c.command, c.frameCount);
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[6], c.byte6) << int(c.command) << "/" << int(c.frameCount);
    // The sender owes the count that went out, not the one asked for. Otherwise it would wait for
    // frames the receiver never expects.
    EXPECT_EQ(tx.framesOwed, c.owed);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_LT(sent[i], 0x80);
    heard.clear();
    Bus_ResetPort(&kOps, &rx);
    Feed(sent);
    ASSERT_EQ(heard.size(), 1u) << "the receiver takes the header";
  }
}

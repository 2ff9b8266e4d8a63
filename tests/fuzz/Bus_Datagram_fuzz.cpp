// Fuzz target of the bus receiver and the value datagram service: any bytes
// go through channel 1's frame parser, whose datagrams reach the service over
// a small directory of every kind of value (numbers with limits, bits, a
// text, a blob, a computed value, a unit redirect, a group). Three bytes that
// the parser drops anyway also drive the service's clock: 0xFE a second of
// remote mode, 0xFD a packet in progress (announced frames owed), 0xFC the
// end of that packet with the deferred answers sent.
// Checked: nothing outside the values' variables changes; every byte sent
// carries 7 bits except the sync bytes, and the answers read back as whole
// datagrams to the requester; remote mode never outlasts its bound.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Bus_Codec.h"
#include "Fuzz_Directory.h"
#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "bus/Bus.h"

uint8_t Persistents_BlockA[PERSISTENTS_BLOCK_A_SIZE];
uint8_t Persistents_BlockB[PERSISTENTS_BLOCK_B_SIZE];
uint8_t Persistents_RamBlock[PERSISTENTS_RAM_BLOCK_SIZE];

namespace {

using Fuzz_Directory::kCount;
constexpr int kUsed = 64;  // bytes of block A that hold the values; the rest must stay

std::vector<uint8_t> sent;
BusPortState answerParser;
int answersSeen = 0;

void NoReset() {}
void NoPacket(int16_t, int16_t, int16_t, int8_t, int8_t, const uint8_t*) {}
void NoShort(int16_t, int16_t, uint8_t, uint8_t, int8_t, const uint8_t*) {}
void Put(uint8_t b) { sent.push_back(b); }
void Answer(int16_t, int16_t source, int16_t, uint16_t, uint32_t) {
  if (static_cast<uint16_t>(source) != 0x7112) __builtin_trap();
  ++answersSeen;
}
constexpr BusPortOps kOps = {NoReset, NoPacket, Bus_OnDatagram, NoShort, Put};
constexpr BusPortOps kAnswerOps = {NoReset, NoPacket, Answer, NoShort, Put};

BusChannel channel{&kOps, {-1, 0, {}, 0, 0}, nullptr, -1, 0};
const BusAddresses addresses = {0x7112, {0x7121, 0x7131, 0x7E61, 0x1831}};

void Percent(ValueId, int32_t, ValueInfo* info) {
  info->min = 20;
  info->max = 100;
}
void Signed(ValueId, int32_t, ValueInfo* info) {
  info->min = -300;
  info->max = 300;
}
ValueId RedirectToThree(ValueId) { return 3; }

void Setup() {
  const uint16_t types[kCount] = {VALUE_TYPE_U8,        VALUE_TYPE_I8,       VALUE_TYPE_I16,   VALUE_TYPE_U16,
                                  VALUE_TYPE_32,        VALUE_TYPE_BIT0,     VALUE_TYPE_BIT7,  VALUE_TYPE_BYTES + 10,
                                  VALUE_TYPE_TEXT + 6,  VALUE_TYPE_COMPUTED};
  const int offsets[kCount] = {0, 1, 2, 4, 6, 10, 10, 12, 24, 0};
  Fuzz_Directory::Place(Persistents_BlockA, types, offsets);
  Fuzz_Directory::records[1].describe = Percent;
  Fuzz_Directory::records[2].describe = Signed;
  // Id 10 is computed (no variable); id 4 a unit redirect to id 3.
  Fuzz_Directory::records[9].storage.variable = nullptr;
  Fuzz_Directory::records[3] = {{.redirect = RedirectToThree}, VALUE_TYPE_REDIRECT, 0, Signed, nullptr};
}

}  // namespace

// What the service uses of the registry, the store and the platform.
const ValueRecord* Values_FindRecordById(ValueId id) { return Fuzz_Directory::Find(id); }
ValueId Values_GetNextId(ValueId id) { return id == 0 || id > kCount ? 1 : Fuzz_Directory::Next(id); }
uint32_t Values_GetStorageKey(ValueId id) { return Fuzz_Directory::Find(id) ? Fuzz_Directory::Key(id) : 0; }
ValueId Values_FindIdByStorageKey(uint32_t key) {
  for (ValueId id = 1; id <= kCount; ++id)
    if (Fuzz_Directory::Key(id) == key) return id;
  return 0;
}
uint32_t Values_GetCount() { return kCount; }
ValueId Values_GetIdAt(uint32_t index) { return index < kCount ? static_cast<ValueId>(index + 1) : 0; }
int32_t Anzeige_GetComputedValue(ValueId id, const ValueRecord*) { return static_cast<int32_t>(id * 7u); }
void Anzeige_OnValueChanged(ValueId, const ValueRecord*, int32_t) {}
void Values_ClearLine() {}
uint16_t Values_GetModelKind(ValueId) { return 0; }
int Persistents_LockSlot(uint8_t* handle) {
  *handle = 1;
  return 0;
}
void Persistents_UnlockSlot(uint8_t* handle) { *handle = 0; }
void Persistents_MarkBlocksChanged(uint32_t, uint32_t) {}
int Uart_FlushTxBuffer(int) { return 0; }
int Regelung_SetMessungPause(uint32_t) { return 0; }
BusChannel* Bus_GetChannel(int n) { return n == 1 ? &channel : nullptr; }
const BusAddresses* Bus_GetAddresses() { return &addresses; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  std::memset(Persistents_BlockA, 0xEE, sizeof Persistents_BlockA);
  std::memset(Persistents_BlockA, 0, kUsed);
  Bus_ResetDatagrams();
  Bus_ResetPort(&kOps, &channel.state);
  Bus_ResetPort(&kAnswerOps, &answerParser);
  sent.clear();
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b == 0xFE) Bus_RemoteModeTick();
    if (b == 0xFD) channel.state.framesOwed = 3;
    if (b == 0xFC) {
      channel.state.framesOwed = 0;
      Bus_SendDeferredAnswers();
    }
    Bus_ParseByte(&kOps, &channel.state, b);
    if (Bus_GetRemoteState()->remoteDuration > BUS_REMOTE_DURATION_MAX) __builtin_trap();
  }
  for (size_t i = kUsed; i < sizeof Persistents_BlockA; ++i)
    if (Persistents_BlockA[i] != 0xEE) __builtin_trap();
  // The answers: 16-byte datagrams from the controller, 7 bits but the sync.
  if (sent.size() % BUS_DATAGRAM_BYTES != 0) __builtin_trap();
  answersSeen = 0;
  const std::vector<uint8_t> answers = sent;
  for (size_t i = 0; i < answers.size(); ++i) {
    if ((i % BUS_DATAGRAM_BYTES == 0) != (answers[i] == BUS_SYNC)) __builtin_trap();
    Bus_ParseByte(&kAnswerOps, &answerParser, answers[i]);
  }
  if (static_cast<size_t>(answersSeen) != answers.size() / BUS_DATAGRAM_BYTES) __builtin_trap();
  return 0;
}

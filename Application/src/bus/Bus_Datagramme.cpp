// The value datagram service of channel 1: reads and writes of single values
// by id, storage-key lookups, identify and echo, the measurement hold-off,
// remote mode (a bulk transaction of raw writes under a store lock slot) and
// the checksum over a range of values. Every request it understands is
// answered with one datagram to the requester; errors travel as negative
// result codes in the answer's value.
#include <cstdint>
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tvm_Devices.h"
#include "Tvm_Result.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "bus/Bus.h"
#include "bus/Bus_Aenderungen.h"
#include "bus/Bus_Nachbarn.h"
#include "regelung/Regelung_Messung.h"

namespace {

constexpr int32_t kHoldOffCycles = 10;
// Answers that wait for a packet in progress to be complete.
constexpr int kDeferredAnswers = 8;
// Longest walk back to the main menu when remote mode opens its screen.
constexpr int kMenuBackLimit = 32;

// Checksum selection mask bits.
constexpr uint16_t kSelectId = 0x0002;
constexpr uint16_t kSelectKey = 0x0004;
constexpr uint16_t kSelectValue = 0x0008;
constexpr uint16_t kClassBlockA = 0x0100;
constexpr uint16_t kClassBlockB = 0x0200;
constexpr uint16_t kClassRam = 0x0400;
constexpr uint16_t kClassRedirect = 0x1000;
constexpr uint16_t kClassComputed = 0x2000;
constexpr uint16_t kClassGroup = 0x4000;

struct Answer {
  uint16_t destination;
  uint16_t command;
  uint16_t parameter;
  uint32_t value;
};

BusRemoteState remote;
BusLastChange lastChange;
Answer deferred[kDeferredAnswers];
int deferredCount = 0;
// The ids written raw in remote mode, brought into their limits when it ends.
uint8_t remoteWritten[65536 / 8];
bool anyRemoteWritten = false;

bool IsBlob(uint16_t type) { return (type & 0xF000) == VALUE_TYPE_BYTES; }
bool IsText(uint16_t type) { return (type & 0xF000) == VALUE_TYPE_TEXT; }
uint32_t LengthOf(uint16_t type) { return type & 0x0FFFu; }

// A number the registry reads and writes by its variable: the plain widths and the bits.
bool IsNumber(uint16_t type) {
  return type == VALUE_TYPE_I8 || type == VALUE_TYPE_U8 || type == VALUE_TYPE_I16 || type == VALUE_TYPE_U16 ||
         type == VALUE_TYPE_32 || Values_IsBitType(type);
}

bool InRange(const void* p, const void* base, uint32_t size) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  const auto b = reinterpret_cast<uintptr_t>(base);
  return a >= b && a - b < size;
}

void SendNow(const Answer& a) {
  BusChannel* ch = Bus_GetChannel(1);
  Bus_WriteDatagram(ch->ops, &ch->state, a.destination, Bus_GetAddresses()->ownAddress, a.command, a.parameter,
                    a.value);
  Uart_FlushTxBuffer(1);
}

// Sends the answer at once unless a packet is being sent in parts: a sync
// byte in its midst would restart every receiver, so the answer waits until
// the packet's last frame is out.
void SendAnswer(uint16_t destination, uint16_t command, uint16_t parameter, uint32_t value) {
  const Answer a{destination, command, parameter, value};
  if (Bus_GetChannel(1)->state.framesOwed == 0) {
    SendNow(a);
    return;
  }
  // When the queue is full the request goes unanswered; the peer asks again.
  if (deferredCount < kDeferredAnswers) deferred[deferredCount++] = a;
}

uint32_t Code(int result) { return static_cast<uint32_t>(result); }

// The value brought into the limits its describe gives (a unit redirect's
// selected variant), compared as the signed 32-bit number a read answers; a
// value without a describe, or whose describe sets none, has no limits.
int32_t WithinLimits(ValueId id, const ValueRecord* record, uint32_t value) {
  ValueId target = id;
  const ValueRecord* r = record;
  Values_FollowRedirect(&target, &r);
  if (r == nullptr || r->describe == nullptr || !IsNumber(r->type)) return static_cast<int32_t>(value);
  const int32_t v = Values_IsBitType(r->type) ? (value != 0 ? 1 : 0) : static_cast<int32_t>(value);
  ValueInfo info{};
  Values_DescribeClean(target, r, v, &info, 0);
  // A describe that sets no limits (counters, masks) leaves the range 0..0
  // with no partner behind it: such a value has no limits to keep.
  if (info.min == 0 && info.max == 0 && info.minSourceId == 0 && info.maxSourceId == 0) return v;
  if (v > info.max) return info.max;
  if (v < info.min) return info.min;
  return v;
}

void MarkRemoteWritten(ValueId id) {
  remoteWritten[id >> 3] = static_cast<uint8_t>(remoteWritten[id >> 3] | (1u << (id & 7)));
  anyRemoteWritten = true;
}

// Remote mode wrote raw; once it ends every value it wrote is brought into
// its limits, in ascending id order, through the ordinary write.
void ClampRemoteWrites() {
  if (!anyRemoteWritten) return;
  anyRemoteWritten = false;
  for (uint32_t id = 1; id < 65536; ++id) {
    if ((remoteWritten[id >> 3] & (1u << (id & 7))) == 0) continue;
    remoteWritten[id >> 3] = static_cast<uint8_t>(remoteWritten[id >> 3] & ~(1u << (id & 7)));
    const auto vid = static_cast<ValueId>(id);
    const ValueRecord* record = Values_FindRecordById(vid);
    if (record == nullptr || !IsNumber(record->type)) continue;
    const int32_t current = Values_GetRaw(vid, record, 0);
    const int32_t limited = WithinLimits(vid, record, static_cast<uint32_t>(current));
    if (limited != current) Values_Set(vid, record, limited);
  }
}

void EndRemoteMode() {
  remote.remoteDuration = 0;
  remote.remoteElapsed = 0;
  ClampRemoteWrites();
}

// Blob bytes 4 * block .. 4 * block + 3 of the value into (or out of) a word, stopping at the blob's end.
uint32_t ReadBlobWord(const ValueRecord* record, uint32_t block) {
  const auto* bytes = static_cast<const uint8_t*>(record->storage.variable);
  const uint32_t n = LengthOf(record->type);
  uint32_t v = 0;
  for (uint32_t k = 0; k < 4 && bytes != nullptr; ++k) {
    const uint32_t at = 4 * block + k;
    if (at >= n) break;
    v |= static_cast<uint32_t>(bytes[at]) << (8 * k);
  }
  return v;
}

void WriteBlobWord(const ValueRecord* record, uint32_t block, uint32_t value) {
  auto* bytes = static_cast<uint8_t*>(record->storage.variable);
  const uint32_t n = LengthOf(record->type);
  for (uint32_t k = 0; k < 4 && bytes != nullptr; ++k) {
    const uint32_t at = 4 * block + k;
    if (at >= n) break;
    bytes[at] = static_cast<uint8_t>(value >> (8 * k));
  }
}

void Read(uint16_t requester, uint8_t xx, ValueId id) {
  remote.datagramHoldOff = kHoldOffCycles;
  const ValueRecord* record = Values_FindRecordById(id);
  const auto command = static_cast<uint16_t>(0x0100 + xx);
  if (record == nullptr) {
    if (id == 0) SendAnswer(requester, command, 0, xx == 0 ? BUS_REVISION : 0);
    return;
  }
  uint32_t value = 0;
  if (IsBlob(record->type)) {
    value = ReadBlobWord(record, xx);
  } else if (xx == 0) {
    value = static_cast<uint32_t>(Values_GetRaw(id, record, 1));
  }
  SendAnswer(requester, command, id, value);
}

void Write(uint16_t requester, uint8_t xx, ValueId id, uint32_t value) {
  remote.datagramHoldOff = kHoldOffCycles;
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr) return;
  uint32_t answer = 0;
  if (IsBlob(record->type)) {
    WriteBlobWord(record, xx, value);
    Values_Set(id, record, static_cast<int32_t>(value));
    answer = value;
  } else if (xx == 0) {
    // A single write keeps the value's limits, as an edit on the display does.
    Values_Set(id, record, WithinLimits(id, record, value));
    answer = static_cast<uint32_t>(Values_GetRaw(id, record, 1));
  }
  SendAnswer(requester, static_cast<uint16_t>(0x0100 + xx), id, answer);
}

void ShowBusyScreen() {
  if (Menu_GetCurrentMenuId() == MENU_ID_BULK_VALUE_TRANSACTION || Menu_IsOnStack(MENU_ID_BULK_VALUE_TRANSACTION))
    return;
  if (Menu_IsOnStack(MENU_ID_HAUPTMENU)) {
    for (int i = 0; i < kMenuBackLimit && Menu_GetCurrentMenuId() != MENU_ID_HAUPTMENU; ++i) Menu_Back();
  }
  if (Menu_GetCurrentMenuId() == MENU_ID_HAUPTMENU) Menu_Enter(MENU_ID_HAUPTMENU);
  Menu_Jump(MENU_ID_BULK_VALUE_TRANSACTION);
}

void EnterRemoteMode(uint16_t requester, uint32_t duration) {
  remote.remoteDuration = duration < BUS_REMOTE_DURATION_MAX ? duration : BUS_REMOTE_DURATION_MAX;
  remote.remoteElapsed = 0;
  remote.datagramHoldOff = kHoldOffCycles;
  ShowBusyScreen();
  Persistents_LockSlot(&remote.remoteLockHandle);
  SendAnswer(requester, 0x1401, 0, 0);
}

void LeaveRemoteMode(uint16_t requester) {
  if (!Bus_IsRemoteModeOn()) {
    SendAnswer(requester, 0x1403, 0, Code(TVM_ERR_NOT_REMOTE));
    return;
  }
  EndRemoteMode();
  remote.datagramHoldOff = kHoldOffCycles;
  Persistents_UnlockSlot(&remote.remoteLockHandle);
  SendAnswer(requester, 0x1403, 0, 0);
}

void RemoteWrite(uint16_t requester, uint8_t xx, ValueId id, uint32_t value) {
  remote.remoteElapsed = 0;
  const ValueRecord* record = Values_FindRecordById(id);
  int result = 0;
  if (!Bus_IsRemoteModeOn()) {
    result = TVM_ERR_NOT_REMOTE;
  } else if (record == nullptr) {
    result = TVM_ERR_MISSING;
  } else if (IsBlob(record->type)) {
    if (4u * xx < LengthOf(record->type) && record->storage.variable != nullptr) {
      WriteBlobWord(record, xx, value);
    } else {
      result = TVM_ERR_BUFFER;
    }
  } else if (!IsNumber(record->type) || record->storage.variable == nullptr || xx != 0) {
    // Computed values, unit redirects, groups and texts have nothing a raw write could hold.
    result = TVM_ERR_BAD_ARGUMENT;
  } else {
    Values_SetRaw(id, record, static_cast<int32_t>(value));
    MarkRemoteWritten(id);
  }
  if (result == 0) Persistents_MarkBlocksChanged(1, 1);
  SendAnswer(requester, static_cast<uint16_t>(0x1600 + xx), id, Code(result));
}

uint16_t ClassOf(const ValueRecord* record) {
  switch (record->type) {
    case VALUE_TYPE_COMPUTED: return kClassComputed;
    case VALUE_TYPE_REDIRECT: return kClassRedirect;
    case VALUE_TYPE_GROUP: return kClassGroup;
    default: break;
  }
  const void* p = record->storage.variable;
  if (p == nullptr) return 0;
  if (InRange(p, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE)) return kClassBlockA;
  if (InRange(p, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE)) return kClassBlockB;
  if (InRange(p, Persistents_RamBlock, PERSISTENTS_RAM_BLOCK_SIZE)) return kClassRam;
  return 0;
}

uint32_t Feed(uint32_t crc, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) crc = Crc32_Update(crc, static_cast<uint8_t>(value >> (8 * i)));
  return crc;
}

// The first index of the sorted ids whose id is not below the key; -1 when none.
int32_t LowerBound(ValueId key) {
  uint32_t lo = 0;
  uint32_t hi = Values_GetCount();
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (Values_GetIdAt(mid) < key) lo = mid + 1;
    else hi = mid;
  }
  return lo < Values_GetCount() ? static_cast<int32_t>(lo) : -1;
}

uint32_t Checksum(uint16_t mask, ValueId first, ValueId last) {
  uint32_t crc = Crc32_Init();
  const int32_t start = LowerBound(first);
  if (start < 0) return Crc32_Final(crc);
  for (ValueId id = Values_GetIdAt(static_cast<uint32_t>(start)); id != 0 && id <= last;) {
    const ValueRecord* record = Values_FindRecordById(id);
    if (record != nullptr && (ClassOf(record) & mask) != 0) {
      if (mask & kSelectId) crc = Feed(crc, id, 2);
      if (mask & kSelectKey) crc = Feed(crc, Values_GetStorageKey(id), 4);
      if (mask & kSelectValue) {
        const uint16_t type = record->type;
        const auto* bytes = static_cast<const uint8_t*>(record->storage.variable);
        if ((type & 0xF000) == 0 && !Values_IsBitType(type)) {
          crc = Feed(crc, static_cast<uint32_t>(Values_GetRaw(id, record, 0)), 4);
        } else if (IsText(type) && bytes != nullptr) {
          // The characters and the terminating zero, never past the variable.
          for (uint32_t i = 0; i < LengthOf(type); ++i) {
            crc = Crc32_Update(crc, bytes[i]);
            if (bytes[i] == 0) break;
          }
        } else if (IsBlob(type) && bytes != nullptr) {
          for (uint32_t i = 0; i < LengthOf(type); ++i) crc = Crc32_Update(crc, bytes[i]);
        }
      }
    }
    // The walk ends at the last id of the table rather than starting over.
    const ValueId next = Values_GetNextId(id);
    if (next <= id) break;
    id = next;
  }
  return Crc32_Final(crc);
}

}  // namespace

BusRemoteState* Bus_GetRemoteState() { return &remote; }
BusLastChange* Bus_GetLastChange() { return &lastChange; }
bool Bus_IsRemoteModeOn() { return remote.remoteDuration > 0; }

void Bus_ResetDatagrams() {
  remote = BusRemoteState{};
  lastChange = BusLastChange{};
  deferredCount = 0;
  std::memset(remoteWritten, 0, sizeof remoteWritten);
  anyRemoteWritten = false;
}

void Bus_OnDatagram(int16_t destination, int16_t source, int16_t command, uint16_t parameter, uint32_t value) {
  if (static_cast<uint16_t>(destination) != Bus_GetAddresses()->ownAddress) return;
  const auto requester = static_cast<uint16_t>(source);
  const auto code = static_cast<uint16_t>(command);
  const auto xx = static_cast<uint8_t>(code & 0xFF);
  const int group = code >> 8;
  if (group == 0x02 || group == 0x04) {
    Write(requester, xx, parameter, value);
  } else if (group == 0x03) {
    Read(requester, xx, parameter);
  } else if (code == 0x0600) {
    remote.datagramHoldOff = 0;
  } else if (code == 0x0700) {
    Regelung_SetMessungPause(0);
  } else if (code == 0x0800) {
    Regelung_SetMessungPause(1);
  } else if (code == 0x1000) {
    remote.datagramHoldOff = kHoldOffCycles;
    SendAnswer(requester, 0x1001, parameter, Values_GetStorageKey(parameter));
  } else if (code == 0x1100) {
    remote.datagramHoldOff = kHoldOffCycles;
    SendAnswer(requester, 0x1101, Values_FindIdByStorageKey(value), value);
  } else if (code == 0x1300) {
    SendAnswer(requester, 0x1301, 0, BUS_IDENTIFICATION);
  } else if (code == 0x1700) {
    SendAnswer(requester, 0x1701, parameter, value);
  } else if (code == 0x1400) {
    EnterRemoteMode(requester, value);
  } else if (code == 0x1402) {
    LeaveRemoteMode(requester);
  } else if (group == 0x15) {
    RemoteWrite(requester, xx, parameter, value);
  } else if (code == 0x1704) {
    SendAnswer(requester, 0x1705, parameter,
               Checksum(parameter, static_cast<ValueId>(value & 0xFFFF), static_cast<ValueId>(value >> 16)));
  }
}

int Bus_RemoteModeTick() {
  if (!Bus_IsRemoteModeOn()) return 0;
  if (remote.remoteElapsed >= remote.remoteDuration) {
    // Remote mode ends; its lock slot expires by the store's own time-out.
    EndRemoteMode();
  } else {
    ++remote.remoteElapsed;
    Persistents_LockSlot(&remote.remoteLockHandle);
  }
  return 0;
}

bool Bus_HasDeferredAnswers() { return deferredCount != 0; }

void Bus_SendDeferredAnswers() {
  if (deferredCount == 0 || Bus_GetChannel(1)->state.framesOwed != 0) return;
  for (int i = 0; i < deferredCount; ++i) SendNow(deferred[i]);
  deferredCount = 0;
}

int Bus_RecordValueChange(ValueId id, const ValueRecord* record, int32_t value) {
  if (record == nullptr) return 0;
  const void* p = record->storage.variable;
  if (p == nullptr || record->type == VALUE_TYPE_REDIRECT || record->type == VALUE_TYPE_GROUP) return 0;
  if (InRange(p, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE) ||
      InRange(p, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE)) {
    lastChange.id = id;
    lastChange.value = static_cast<uint32_t>(value);
  }
  return 0;
}

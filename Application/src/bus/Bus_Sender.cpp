// The periodic sender of channel 1: once per control cycle a sweep publishes
// the controller's measurements, relay levels, error masks, heating-circuit,
// heat-meter and module data to the device bus and sends each extension
// module the requests for its relays. One step per main-cycle pass writes at
// most a packet header with six data frames, seven data frames or one
// datagram, then holds the channel for a few 20-ms ticks, so the sweep is
// spread over a few seconds and large packets go out in parts.
#include <cstdint>

#include "Tvm_Devices.h"
#include "Values_Access.h"
#include "bus/Bus.h"
#include "bus/Bus_Sender.h"

namespace {

// Steps of the two sequences.
constexpr int16_t kStepShortStart = 0;
// Step turns step numbers into circuit, meter and module numbers with literal offsets (7, 13, 14,
// 28, 35) that follow from these bounds; moving a bound means changing its offset too.
constexpr int16_t kStepControllerData = 1;
constexpr int16_t kStepDisinfection = 4;
constexpr int16_t kStepStatusBlock = 5;
constexpr int16_t kStepCircuitFirst = 8;
constexpr int16_t kStepMeterFirst = 15;
constexpr int16_t kStepPulseFirst = 29;
constexpr int16_t kStepModuleDataFirst = 36;
constexpr int16_t kStepModuleDataLast = 40;
// The gap above 40 separates the sequences. From here five modules take three steps each, 1000 to
// 1014.
constexpr int16_t kStepSecondSequence = 1000;
constexpr int16_t kStepModuleRequestLast = 1014;
constexpr int16_t kStepModuleSensors = 1015;
constexpr int16_t kStepValueChange = 1019;
constexpr int16_t kStepEndOfSweep = 1020;

constexpr uint16_t kToCollector = 0x0010;
constexpr uint16_t kToStatusBlock = 0x0015;
constexpr uint16_t kToAll = 0x0000;
constexpr uint16_t kModuleBase = 0x6650;
constexpr uint16_t kCommandData = 0x0100;
constexpr uint16_t kCommandDisinfection = 0x0140;
constexpr uint16_t kCommandRequest = 0x0200;
constexpr uint16_t kCommandValueChange = 0x0900;
constexpr uint16_t kCommandEndOfSweep = 0x0500;

constexpr int kModules = 5;
constexpr int kCircuits = 7;
constexpr int kMeters = 7;
// A heat meter's key number: the values outside give a source address whose
// low byte does not fit a 7-bit wire byte, so such a meter sends nothing.
constexpr int32_t kMeterNumberMin = 1;
constexpr int32_t kMeterNumberMax = 7;

// Ids of the values the frames carry.
constexpr ValueId kSystemdatum = 57;
constexpr ValueId kFehlerMaske = 73;
constexpr ValueId kWarnungsMaske = 74;
constexpr ValueId kEinstrahlungS16 = 682;
constexpr ValueId kVolumenstromS13 = 582;
constexpr ValueId kVolumenstromS19 = 647;
constexpr ValueId kVolumenstromS20 = 660;
constexpr ValueId kDruckS19 = 711;
constexpr ValueId kDruckS20 = 722;
constexpr ValueId kFeuchteS19 = 907;
constexpr ValueId kFeuchteS20 = 912;
constexpr ValueId kAusgangA1 = 2603;
constexpr ValueId kAusgangA2 = 2618;
constexpr ValueId kDesinfektionAnzahl = 17228;
constexpr ValueId kDesinfektionErfolgreichMaske = 17229;
constexpr ValueId kDesinfektionAbgebrochenMaske = 17230;
constexpr ValueId kDesinfektionErfolgreichZeit = 17231;
constexpr ValueId kDesinfektionAbgebrochenZeit = 17232;
constexpr ValueId kDesinfektionErfolgreichNr = 17233;
constexpr ValueId kDesinfektionAbgebrochenNr = 17234;

// Value ids are evenly spaced, so they are computed: sensor 1 is 225, sensor 2 is 242, sensor 13
// is 429.
constexpr ValueId SensorWert(int k) { return static_cast<ValueId>(225 + 17 * (k - 1)); }
// Six sensors of 17 ids make up the module stride of 102: module 2, sensor 3 is 920 + 102 + 34 =
// 1056.
constexpr ValueId ModulSensorWert(int n, int k) { return static_cast<ValueId>(920 + 102 * (n - 1) + 17 * (k - 1)); }
constexpr ValueId RelaisWert(int k) { return static_cast<ValueId>(1972 + 14 * (k - 1)); }
// Module relays continue the controller's row: 14 relays of 14 ids from 1972 end right before
// 2168.
constexpr ValueId ModulRelaisWert(int n, int k) { return static_cast<ValueId>(2168 + 70 * (n - 1) + 14 * (k - 1)); }
constexpr ValueId HeizkreisVorlaufSoll(int n) { return static_cast<ValueId>(13812 + 495 * (n - 1)); }
constexpr ValueId HeizkreisBetriebsstatus(int n) { return static_cast<ValueId>(13687 + 495 * (n - 1)); }
// The id passed in is that of meter 1; each further meter lies 133 higher.
constexpr ValueId Wmz(ValueId first, int n) { return static_cast<ValueId>(first + 133 * (n - 1)); }

// Heat-meter packet and pulse-counter packet: one 32-bit value per frame.
constexpr ValueId kMeterFrames[10] = {17279, 17346, 17283, 17291, 17315, 17299, 17318, 17324, 17330, 17280};
// Both lists hold the ids of meter 1 in the order of the frames on the wire; Wmz shifts them, so
// 17386 becomes 17652 for meter 3.
constexpr ValueId kPulseFrames[6] = {17386, 17385, 17387, 17388, 17389, 17390};

// Settings without an id of their own in this table, found by name once.
struct NamedIds {
  // Set after the first lookup whatever it found, so names are not searched for again.
  bool found;
  ValueId modulAktiviert[kModules];
  ValueId heizkreisName[kCircuits];
  ValueId wmzType[kMeters];
  ValueId wmzNr[kMeters];
};
NamedIds named;

// Runs through 0 to 5, one further per full sweep; 0 adds no module.
uint8_t moduleRotation = 0;

// Each # in a format becomes the digit n, so n must stay below 10: Modul#_Aktiviert with 3 gives
// Modul3_Aktiviert. Names are cut at 46 characters, which leaves room for the terminating zero.
const NamedIds& Named() {
  if (named.found) return named;
  char name[48];
  auto find = [&](const char* format, int n) {
    int len = 0;
    for (const char* p = format; *p != 0 && len < 46; ++p) {
      if (*p == '#') name[len++] = static_cast<char>('0' + n);
      else name[len++] = *p;
    }
    name[len] = 0;
    return Values_FindIdByName(name);
  };
  for (int n = 1; n <= kModules; ++n) named.modulAktiviert[n - 1] = find("Modul#_Aktiviert", n);
  for (int n = 1; n <= kCircuits; ++n) named.heizkreisName[n - 1] = find("Heizung_Heizkreis#_Name", n);
  for (int n = 1; n <= kMeters; ++n) {
    named.wmzType[n - 1] = find("Wmz#_Type", n);
    named.wmzNr[n - 1] = find("Wmz#_Nr", n);
  }
  named.found = true;
  return named;
}

// A value as stored; an id the model lacks reads 0.
int32_t Get(ValueId id) { return id != 0 ? Values_GetById(id) : 0; }

uint8_t Lo(int32_t v) { return static_cast<uint8_t>(v); }
// The shift is done unsigned, so negative values keep their two's complement bytes: -5 gives FB
// from Lo and FF from Hi.
uint8_t Hi(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8); }

// The frame count given to Header must equal the frames that this and the following steps write,
// because datagram answers are held back as long as framesOwed is not 0.
struct Writer {
  BusChannel* ch;
  void Header(uint16_t destination, uint16_t source, uint16_t command, uint8_t frames) {
    Bus_WritePacketHeader(ch->ops, &ch->state, destination, source, command, frames);
  }
  void Frame(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) { Bus_WriteFrame4(ch->ops, &ch->state, b0, b1, b2, b3); }
  // Two 16-bit values, low byte first.
  void Pair(ValueId first, ValueId second) {
    const int32_t a = Get(first);
    const int32_t b = Get(second);
    Frame(Lo(a), Hi(a), Lo(b), Hi(b));
  }
  // One 32-bit value.
  void Word(ValueId id) {
    const auto v = static_cast<uint32_t>(Get(id));
    Frame(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24));
  }
  // Four 8-bit values.
  void Bytes(ValueId a, ValueId b, ValueId c, ValueId d) {
    auto byte = [](ValueId id) { return id != 0 ? Lo(Get(id)) : static_cast<uint8_t>(0); };
    Frame(byte(a), byte(b), byte(c), byte(d));
  }
  void Zero() { Frame(0, 0, 0, 0); }
  // A packet passed over before its last frames: nothing more is owed.
  void Abandon() { ch->state.framesOwed = 0; }
};

// Bit n - 1 stands for module n: modules 1 and 3 active give 0x05.
uint8_t ActiveModuleMask() {
  uint8_t mask = 0;
  for (int n = 1; n <= kModules; ++n)
    if (Get(Named().modulAktiviert[n - 1]) != 0) mask = static_cast<uint8_t>(mask | (1u << (n - 1)));
  return mask;
}

// The rotation adds one module to the active ones, so an inactive module still gets its relay
// requests at least once in six full sweeps. With 0x05 active and rotation 2 the mask is 0x07.
uint8_t ModuleSendMask(uint8_t active) {
  uint8_t mask = active;
  if (moduleRotation >= 1 && moduleRotation <= kModules) mask = static_cast<uint8_t>(mask | (1u << (moduleRotation - 1)));
  return mask;
}

uint16_t Own() { return Bus_GetAddresses()->ownAddress; }

// Frames 1..3 of module n's data packet: its six sensor values.
void ModuleSensorFrames(Writer& w, int n) {
  w.Pair(ModulSensorWert(n, 1), ModulSensorWert(n, 2));
  w.Pair(ModulSensorWert(n, 3), ModulSensorWert(n, 4));
  w.Pair(ModulSensorWert(n, 5), ModulSensorWert(n, 6));
}

// The key number of heat meter n when it gives a sendable source address.
bool MeterNumber(int n, int32_t* nr) {
  *nr = static_cast<int8_t>(Get(Named().wmzNr[n - 1]));
  // The number is written out even when it is out of range, so callers must go by the result.
  return *nr >= kMeterNumberMin && *nr <= kMeterNumberMax;
}

// The base is the address of number 1, hence the minus one: base 0x7121 with number 3 gives
// 0x7123.
uint16_t Source(uint16_t base, int32_t offset) { return static_cast<uint16_t>(base + offset - 1); }

// Runs one step; returns the next step (negative ends the sweep).
int16_t Step(BusChannel* ch, int16_t step) {
  Writer w{ch};
  const BusAddresses* addresses = Bus_GetAddresses();
  // Both masks are worked out anew in each step, so a module switched on or off during a sweep
  // counts from the next step on.
  const uint8_t active = ActiveModuleMask();
  const uint8_t sendMask = ModuleSendMask(active);
  const auto next = static_cast<int16_t>(step + 1);
  // Only steps that write set a hold; a skipped step lets the next one run in the following
  // main-cycle pass.
  auto hold = [&](int32_t ticks) { ch->sendHoldOff = ticks; };

  // The short sweep writes nothing here and leaves out step 1, so it does not advance the module
  // rotation.
  if (step == kStepShortStart) return kStepSecondSequence;
  if (step == kStepControllerData) {
    moduleRotation = moduleRotation < kModules ? static_cast<uint8_t>(moduleRotation + 1) : 0;
    // The 19 frames are spread over three steps: 6 here, 7 in step 2 and 6 in step 3. Adding or
    // removing a frame in one of them means changing this count.
    w.Header(kToCollector, Own(), kCommandData, 19);
    w.Pair(SensorWert(1), SensorWert(2));
    w.Pair(SensorWert(3), SensorWert(4));
    w.Pair(SensorWert(5), SensorWert(6));
    w.Pair(SensorWert(7), SensorWert(8));
    w.Pair(SensorWert(13), kEinstrahlungS16);
    w.Pair(SensorWert(19), SensorWert(20));
    hold(10);
    return next;
  }
  if (step == 2) {
    w.Word(kVolumenstromS13);
    w.Word(kVolumenstromS19);
    w.Word(kVolumenstromS20);
    w.Pair(kDruckS19, kDruckS20);
    w.Bytes(RelaisWert(1), RelaisWert(2), RelaisWert(3), RelaisWert(4));
    w.Bytes(RelaisWert(5), 0, 0, 0);
    w.Word(kSystemdatum);
    hold(10);
    return next;
  }
  if (step == 3) {
    w.Word(kFehlerMaske);
    w.Zero();
    w.Zero();
    w.Bytes(kAusgangA1, kAusgangA2, 0, 0);
    w.Word(kWarnungsMaske);
    w.Bytes(kFeuchteS19, kFeuchteS20, 0, 0);
    hold(10);
    return next;
  }
  if (step == kStepDisinfection) {
    // The packet is sent only while the count, taken as a signed byte, is above 0.
    if (static_cast<int8_t>(Get(kDesinfektionAnzahl)) > 0) {
      w.Header(kToCollector, Own(), kCommandDisinfection, 4);
      w.Bytes(kDesinfektionAnzahl, kDesinfektionErfolgreichNr, kDesinfektionAbgebrochenNr, 0);
      w.Pair(kDesinfektionErfolgreichMaske, kDesinfektionAbgebrochenMaske);
      w.Word(kDesinfektionErfolgreichZeit);
      w.Word(kDesinfektionAbgebrochenZeit);
      hold(10);
    }
    return next;
  }
  if (step == kStepStatusBlock) {
    // Twelve frames in three steps: 5 here, 5 in step 6 and 2 in step 7. Inside, each block opens
    // with a frame whose first byte is the number of data frames that follow it, such as 2 before
    // the sensor pair and the meter word.
    w.Header(kToStatusBlock, Own(), kCommandData, 12);
    w.Frame(2, 0x0A, 0, 0);
    w.Pair(SensorWert(1), SensorWert(2));
    w.Word(Wmz(17279, 1));
    w.Frame(1, 0x0B, 0, 0);
    w.Word(kFehlerMaske);
    hold(10);
    return next;
  }
  if (step == 6) {
    w.Frame(4, 0x08, 0, 0);
    w.Bytes(RelaisWert(1), RelaisWert(2), RelaisWert(3), RelaisWert(4));
    w.Bytes(RelaisWert(5), RelaisWert(6), RelaisWert(7), RelaisWert(8));
    w.Bytes(RelaisWert(9), RelaisWert(10), RelaisWert(11), RelaisWert(12));
    w.Bytes(RelaisWert(13), RelaisWert(14), 0, 0);
    hold(10);
    return next;
  }
  if (step == 7) {
    w.Frame(1, 0x0C, 0, 0);
    w.Word(kWarnungsMaske);
    hold(10);
    return next;
  }
  if (step >= kStepCircuitFirst && step < kStepMeterFirst) {
    // Steps 8 to 14 serve circuits 1 to 7; a circuit whose name value reads 0 is passed over.
    const int n = step - 7;
    if (Get(Named().heizkreisName[n - 1]) != 0) {
      w.Header(kToCollector, Source(addresses->peerAddress[0], n), kCommandData, 1);
      const int32_t soll = Get(HeizkreisVorlaufSoll(n));
      w.Frame(Lo(soll), Hi(soll), Lo(Get(HeizkreisBetriebsstatus(n))), 0);
      hold(5);
    }
    return next;
  }
  if (step >= kStepMeterFirst && step < kStepPulseFirst) {
    const bool first = (step - kStepMeterFirst) % 2 == 0;
    // Each meter takes two steps: 15 and 16 both give meter 1, 27 and 28 both give meter 7.
    const int n = first ? (step - 13) / 2 : (step - 14) / 2;
    int32_t nr = 0;
    // The second step tests the settings again, as they may have changed since the header went
    // out. If the meter no longer qualifies, its last four frames will not come, and clearing the
    // owed count keeps datagram answers from waiting for them.
    if (Get(Named().wmzType[n - 1]) != 1 || !MeterNumber(n, &nr)) {
      if (!first) w.Abandon();
      return next;
    }
    if (first) {
      // The source address follows the meter's key number, not its position n: meter 2 with number
      // 5 sends from the base plus 4. Six of the ten frames go out now, four in the next step.
      w.Header(kToCollector, Source(addresses->peerAddress[1], nr), kCommandData, 10);
      for (int i = 0; i < 6; ++i) w.Word(Wmz(kMeterFrames[i], n));
    } else {
      for (int i = 6; i < 10; ++i) w.Word(Wmz(kMeterFrames[i], n));
    }
    hold(5);
    return next;
  }
  if (step >= kStepPulseFirst && step < kStepModuleDataFirst) {
    const int n = step - 28;
    int32_t nr = 0;
    // Type 2 selects the pulse packet where the steps before want type 1, so one setting value
    // never selects both packets for a meter.
    if (Get(Named().wmzType[n - 1]) == 2 && MeterNumber(n, &nr)) {
      w.Header(kToCollector, Source(addresses->peerAddress[3], nr), kCommandData, 6);
      for (ValueId id : kPulseFrames) w.Word(Wmz(id, n));
      hold(5);
    }
    return next;
  }
  if (step >= kStepModuleDataFirst && step <= kStepModuleDataLast) {
    const int n = step - 35;
    if ((active & (1u << (n - 1))) != 0) {
      // Five frames: three with the six sensor values, two with the five relay values.
      w.Header(kToCollector, Source(addresses->peerAddress[2], n), kCommandData, 5);
      ModuleSensorFrames(w, n);
      w.Bytes(ModulRelaisWert(n, 1), ModulRelaisWert(n, 2), ModulRelaisWert(n, 3), ModulRelaisWert(n, 4));
      w.Bytes(ModulRelaisWert(n, 5), 0, 0, 0);
      hold(5);
    }
    return next;
  }
  // Step 41, reached after the last module, lands here and jumps to the second sequence.
  if (step < kStepSecondSequence) return kStepSecondSequence;
  if (step <= kStepModuleRequestLast) {
    // Three steps per module: 1000 is phase 0 of module 1, 1005 is phase 2 of module 2.
    const int phase = (step - kStepSecondSequence) % 3;
    const int n = (step - kStepSecondSequence) / 3 + 1;
    // Module relays are numbered after the controller's 14: module 2 has relays 20 to 24, module 5
    // ends at 39.
    const auto firstRelay = static_cast<int8_t>(14 + 5 * (n - 1));
    // Phase 0 only decides; passing a module over skips its three steps. The later phases do not
    // test the mask again, so a request packet once begun is completed.
    if (phase == 0) return (sendMask & (1u << (n - 1))) != 0 ? next : static_cast<int16_t>(step + 3);
    if (phase == 1) {
      // Ten frames are five relays with two frames each: relays 1 to 3 go out here, 4 and 5 in
      // phase 2.
      w.Header(static_cast<uint16_t>(kModuleBase + n), Own(), kCommandRequest, 10);
      for (int k = 1; k <= 3; ++k)
        Bus_WriteOutputRequestFrames(ch->ops, &ch->state, static_cast<int8_t>(firstRelay + k));
    } else {
      for (int k = 4; k <= 5; ++k)
        Bus_WriteOutputRequestFrames(ch->ops, &ch->state, static_cast<int8_t>(firstRelay + k));
    }
    hold(10);
    return next;
  }
  // With no active module the three sensor steps are skipped; with at least one, the packet
  // carries the values of all five modules.
  if (step == kStepModuleSensors) return active != 0 ? next : kStepValueChange;
  if (step < kStepValueChange) {
    if (step == kStepModuleSensors + 1) {
      // The 15 frames are split 6, 6 and 3 over steps 1016 to 1018, under a source address one
      // above the controller's own.
      w.Header(kToCollector, static_cast<uint16_t>(Own() + 1), kCommandData, 15);
      ModuleSensorFrames(w, 1);
      ModuleSensorFrames(w, 2);
    } else if (step == kStepModuleSensors + 2) {
      ModuleSensorFrames(w, 3);
      ModuleSensorFrames(w, 4);
    } else {
      ModuleSensorFrames(w, 5);
    }
    hold(5);
    return next;
  }
  if (step == kStepValueChange) {
    BusLastChange* last = Bus_GetLastChange();
    // Only the latest change is kept, so one recorded before this step replaces an earlier one.
    // Clearing the id makes it go out once.
    if (last->id != 0) {
      Bus_WriteDatagram(ch->ops, &ch->state, kToAll, Own(), kCommandValueChange, last->id, last->value);
      last->id = 0;
      hold(3);
    }
    return next;
  }
  if (step == kStepEndOfSweep) {
    Bus_WriteDatagram(ch->ops, &ch->state, kToAll, Own(), kCommandEndOfSweep, 0, 0);
    // The hold passes before step 1021 ends the sweep, so the channel stays busy for about 400 ms
    // more and no new sweep can start meanwhile.
    hold(20);
    return next;
  }
  return -1;
}

}  // namespace

// The next step is stored only if the slot is not negative. Called with -1, Step would return 1000
// without writing anything, and the test keeps the channel idle.
void Bus_SendMainStep(BusChannel* channel) {
  const int16_t next = Step(channel, channel->sendSlot);
  if (channel->sendSlot >= 0) channel->sendSlot = next;
}

uint8_t Bus_GetModuleRotation() { return moduleRotation; }

// The first full sweep after a reset advances the rotation to 1, so module 1 is the first one
// added.
void Bus_ResetSender() { moduleRotation = 0; }

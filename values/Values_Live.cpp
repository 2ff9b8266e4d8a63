// The live-value getter: the values without a variable are computed from the
// current state of sensors, relays, signal outputs and actuators. The kind of
// the value picks the source; a partner value a few ids below holds the
// channel, reference or actuator number the live value belongs to.
#include <cstdint>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Tvm_Fatal.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_AppHooks.h"

namespace {

constexpr int32_t kUnassigned = static_cast<int32_t>(VALUE_UNASSIGNED);

constexpr uint8_t kTemperatureBit = 0x02;
constexpr uint8_t kFlowBit = 0x04;
constexpr uint8_t kPressureBit = 0x08;

bool Selected(uint8_t bit) { return (Persistents_GetUnitSelector() & bit) != 0; }

int32_t Partner(ValueId id, int n) { return id > n ? Values_GetById(static_cast<ValueId>(id - n)) : 0; }

int32_t SensorTemperature(int n) {
  const SensorTeilRam* live = Sensor_TeilRam(Values_App_Hooks.Sensor_GetRecord(n));
  if (live == nullptr) return kUnassigned;
  return Selected(kTemperatureBit) ? live->Wert_F : live->Wert_C;
}

int32_t Flow(int n) {
  const SensorVolumenstromTeilRam* live = SensorVolumenstrom_TeilRam(Values_App_Hooks.SensorVolumenstrom_GetRecord(n));
  if (live == nullptr) return kUnassigned;
  return static_cast<int32_t>(Selected(kFlowBit) ? live->Wert_GpH : live->Wert_LpH);
}

int32_t Volume(int n) {
  const SensorVolumenstromTeilB* stored = SensorVolumenstrom_TeilB(Values_App_Hooks.SensorVolumenstrom_GetRecord(n));
  if (stored == nullptr) return kUnassigned;
  return static_cast<int32_t>(Selected(kFlowBit) ? stored->TotalWert_G : stored->TotalWert_L);
}

int32_t Switch(int n) {
  const SensorSchalterTeilRam* live = SensorSchalter_TeilRam(Values_App_Hooks.SensorSchalter_GetRecord(n));
  if (live == nullptr) return kUnassigned;
  return (live->Zustand & SensorSchalter_Wert_Bit) != 0 ? 1 : 0;
}

// The state of a relay-or-output reference as its row prints it: a speed-controlled
// relay and a signal output give their live value in percent, a switching relay -1
// when off and -2 when on (as the actuator states of kind 12); no reference, or one
// without a record, is not assigned.
int32_t RelayOrOutputState(int32_t ref) {
  int relais = 0;
  int ausgang = 0;
  Values_App_Hooks.RelaisOderAusgang_Decode(static_cast<uint16_t>(ref), &relais, &ausgang);
  if (relais != 0) {
    const RelaisRecord* record = Values_App_Hooks.Relais_GetRecord(relais);
    const RelaisTeilA* settings = Relais_TeilA(record);
    const RelaisTeilRam* live = Relais_TeilRam(record);
    if (settings == nullptr || live == nullptr) return kUnassigned;
    if ((settings->Optionen & Relais_ODrehzahl_Bit) != 0) return live->Wert;
    return live->Wert != 0 ? -2 : -1;
  }
  if (ausgang != 0) {
    const AusgangTeilRam* live = Ausgang_TeilRam(Values_App_Hooks.Ausgang_GetRecord(ausgang));
    return live != nullptr ? live->Wert : kUnassigned;
  }
  return kUnassigned;
}

struct ManualState {
  bool assigned;
  uint32_t mode;
  uint32_t value;
};

// Manual mode and value of the actuator whose number the partner value
// `distance` ids below holds; not assigned when it holds none.
ManualState ActuatorManual(ValueId id, int distance) {
  ManualState state{false, 0, 0};
  const int32_t n = Partner(id, distance);
  if (n == 0) return state;
  state.assigned = true;
  Values_App_Hooks.Aktor_GetHandbetriebUndWert(n, &state.mode, &state.value);
  return state;
}

// Manual modes Aus, Min., Auto, Max., Ein as the live codes of kind 9; Auto shows the value.
int32_t ManualModeOrValue(uint32_t mode, uint32_t value) {
  switch (mode) {
    case 0: return -3;
    case 1: return -4;
    case 3: return -5;
    case 4: return -6;
    default: return static_cast<int32_t>(value);
  }
}

// The values of the device-bound kinds: a channel or an actuator is read.
bool ReadsChannel(uint16_t kind) {
  switch (kind) {
    case 184: case 182: case 193: case 188: case 167: case 158: case 181:
    case 162: case 161: case 163: case 148: case 10: case 9: case 11: case 12: case 7:
      return true;
    default:
      return false;
  }
}

bool ConstantWithoutSource(ValueId id) {
  switch (id) {
    case ValueId_WsuMenu_Ueberschrift:
    case ValueId_EinheitenSelector:
    case ValueId_Softwareversion:
    case 6510:  // Solar_Funktionskontrolle_CodeZuSenden
    case 6511:  // Solar_Funktionskontrolle_InfoZuSenden
    case ValueId_Softwareartikelnummer:
    case ValueId_Buildversion:
    case ValueId_ShortChangesetId:
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t Anzeige_GetComputedValue(ValueId id, const ValueRecord* record) {
  // An id outside the model (a bus request, say) has no source: it reads 0.
  if (record == nullptr) return 0;
  const uint16_t kind = Values_GetKind(id, record);
  // While a bulk operation reconfigures the channels none of them is read:
  // a device-bound value shows as not assigned meanwhile.
  if (ReadsChannel(kind) && Persistents_IsLocked()) return kUnassigned;

  switch (kind) {
    case 184:
    case 182:
      return SensorTemperature(Partner(id, 2));
    case 193:
      return Flow(Partner(id, 2));
    case 188:
      return Switch(Partner(id, 2));
    case 167: {
      const SensorEinstrahlungTeilRam* live = SensorEinstrahlung_TeilRam(Values_App_Hooks.SensorEinstrahlung_GetRecord(Partner(id, 2)));
      return live != nullptr ? live->Wert : kUnassigned;
    }
    case 158: {
      const SensorDruckTeilRam* live = SensorDruck_TeilRam(Values_App_Hooks.SensorDruck_GetRecord(Partner(id, 2)));
      if (live == nullptr) return kUnassigned;
      return Selected(kPressureBit) ? live->Wert_Psi : live->Wert_Bar;
    }
    case 181: {
      const SensorLuftfeuchtigkeitTeilRam* live =
          SensorLuftfeuchtigkeit_TeilRam(Values_App_Hooks.SensorLuftfeuchtigkeit_GetRecord(Partner(id, 3)));
      return live != nullptr ? live->Wert : kUnassigned;
    }
    case 162: {
      const int32_t n = Partner(id, 2);
      if (!Values_App_Hooks.Sensor_HasVolumenstromFaehigkeit(Values_App_Hooks.Anzeige_GetUmgebung(), static_cast<int8_t>(n))) return kUnassigned;
      return Flow(n);
    }
    case 161: {
      const int32_t n = Partner(id, 3);
      if (!Values_App_Hooks.Sensor_HasVolumenstromFaehigkeit(Values_App_Hooks.Anzeige_GetUmgebung(), static_cast<int8_t>(n))) return kUnassigned;
      return Volume(n);
    }
    case 163: {
      const int32_t n = Partner(id, 4);
      if (!Values_App_Hooks.Sensor_HasSchalterFaehigkeit(Values_App_Hooks.Anzeige_GetUmgebung(), static_cast<int8_t>(n))) return kUnassigned;
      return Switch(n);
    }
    case 148:
      return RelayOrOutputState(Partner(id, 3));
    case 10: {
      const ManualState a = ActuatorManual(id, 3);
      return a.assigned ? static_cast<int32_t>(a.value) : kUnassigned;
    }
    case 9: {
      const ManualState a = ActuatorManual(id, 4);
      return a.assigned ? ManualModeOrValue(a.mode, a.value) : kUnassigned;
    }
    case 11: {
      const ManualState a = ActuatorManual(id, 5);
      if (!a.assigned) return kUnassigned;
      return a.value != 0 ? 1 : 0;
    }
    case 12: {
      const int32_t n = Partner(id, 6);
      if (n == 0) return kUnassigned;
      uint32_t speed = 0;
      uint32_t mode = 0;
      uint32_t value = 0;
      Values_App_Hooks.Aktor_GetZustand(n, &speed, &mode, &value);
      if (speed != 0) return static_cast<int32_t>(value);
      return value != 0 ? -2 : -1;
    }
    case 7: {
      uint8_t priority = 0;
      int32_t value = 0;
      Values_App_Hooks.Tcc_GetEingangsWertByAktorFunktion(Values_App_Hooks.Anzeige_GetUmgebung(),
                                                          static_cast<uint16_t>(Partner(id, 1)), 0, &priority, &value);
      return priority != 0 ? value : 0;
    }
    case 183:
      return Values_App_Hooks.Sensor_FindByValueId(id);
    case 146:
      return Values_App_Hooks.Relais_FindByValueId(id);
    case 34:
      return Values_App_Hooks.Ausgang_FindByValueId(id);
    case 40:
    case 248:
    case 270:
    case 280:
      return 0;
    default:
      break;
  }
  if (ConstantWithoutSource(id)) return 0;
  Tvm_FatalError(__FILE__, __LINE__, "computed value %u of kind %u has no source", static_cast<unsigned>(id),
                 static_cast<unsigned>(kind));
}

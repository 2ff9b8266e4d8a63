/*
 * Gives the control code access to directory values by name and keeps the running records of
 * sensors, relays and the LED. Each name is searched once and its id stays in the caller's own
 * object, which is why the accessors take it by reference. Named writes report the change to the
 * persistents themselves, while the extreme values and the second counter only alter memory and
 * leave that report to a separate call.
 */
#include "regelung/Regelung_Werte.h"

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Tvm_Devices.h"
#include "Values_Access.h"
#include "Values_Model.h"

namespace {

// No pattern sent yet, so the first pattern from 0 upwards reaches the LED.
int letztesMuster = -1;

// Bytes of a value's variable; types not listed count as one byte.
uint32_t Groesse(uint16_t typ) {
  switch (typ) {
    case VALUE_TYPE_I16:
    case VALUE_TYPE_U16:
      return 2;
    case VALUE_TYPE_32:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

ValueId Regelung_Id(RegelungWert& wert) {
  if (!wert.gesucht) {
    wert.id = Values_FindIdByName(wert.name);
    // A failed search is remembered as well: an unknown name keeps id 0 and is not searched again.
    wert.gesucht = true;
  }
  return wert.id;
}

ValueId Regelung_InstanzId(RegelungInstanzWert& wert, int n) {
  // The cache has 16 places, so other numbers are searched on every call. Instance 3 uses bit
  // 0x0004 and ids[2].
  if (n < 1 || n > 16) return Values_FindInstanceId(wert.format, n);
  const uint16_t bit = static_cast<uint16_t>(1u << (n - 1));
  if ((wert.gesucht & bit) == 0) {
    wert.ids[n - 1] = Values_FindInstanceId(wert.format, n);
    wert.gesucht = static_cast<uint16_t>(wert.gesucht | bit);
  }
  return wert.ids[n - 1];
}

int32_t Regelung_LeseInstanz(RegelungInstanzWert& wert, int n) {
  const ValueId id = Regelung_InstanzId(wert, n);
  return id != 0 ? Values_GetById(id) : 0;
}

int32_t Regelung_Lese(RegelungWert& wert) {
  const ValueId id = Regelung_Id(wert);
  // An unknown value reads as 0 and cannot be told apart from a stored 0.
  return id != 0 ? Values_GetById(id) : 0;
}

void Regelung_Schreibe(RegelungWert& wert, int32_t inhalt, bool aufschieben) {
  const ValueId id = Regelung_Id(wert);
  if (id == 0) return;
  // Written before the notification, which names the address and size of the bytes just changed.
  Values_SetRawById(id, inhalt);
  const ValueRecord* record = Values_FindRecordById(id);
  if (record != nullptr && record->storage.variable != nullptr)
    Persistents_NotifyChanged(record->storage.variable, Groesse(record->type), aufschieben ? 1 : 0);
}

void Regelung_VolumenstromExtremwerte(int sensor) {
  const SensorVolumenstromRecord* s = SensorVolumenstrom_DescriptorOf(sensor);
  SensorVolumenstromTeilB* b = SensorVolumenstrom_TeilB(s);
  const SensorVolumenstromTeilRam* live = SensorVolumenstrom_TeilRam(s);
  if (b == nullptr || live == nullptr) return;
  // The two units keep separate maxima, each compared only with its own live value.
  if (live->Wert_LpH > b->MaximumWert_LpH) b->MaximumWert_LpH = live->Wert_LpH;
  if (live->Wert_GpH > b->MaximumWert_GpH) b->MaximumWert_GpH = live->Wert_GpH;
}

void Regelung_DruckExtremwerte(int sensor) {
  const SensorDruckRecord* s = SensorDruck_DescriptorOf(sensor);
  SensorDruckTeilB* b = SensorDruck_TeilB(s);
  const SensorDruckTeilRam* live = SensorDruck_TeilRam(s);
  if (b == nullptr || live == nullptr) return;
  auto einheit = [](int16_t wert, int16_t& minimum, int16_t& maximum) {
    if (wert >= 9999) return;
    // 9999 or more in a stored extreme means not set: the first reading, say 150, becomes both
    // minimum and maximum.
    if (wert < minimum || minimum >= 9999) minimum = wert;
    if (wert > maximum || maximum >= 9999) maximum = wert;
  };
  einheit(live->Wert_Bar, b->MinimumWert_Bar, b->MaximumWert_Bar);
  einheit(live->Wert_Psi, b->MinimumWert_Psi, b->MaximumWert_Psi);
}

void Regelung_FeuchteExtremwerte(int sensor) {
  const SensorLuftfeuchtigkeitRecord* s = SensorLuftfeuchtigkeit_DescriptorOf(sensor);
  SensorLuftfeuchtigkeitTeilB* b = SensorLuftfeuchtigkeit_TeilB(s);
  const SensorLuftfeuchtigkeitTeilRam* live = SensorLuftfeuchtigkeit_TeilRam(s);
  if (b == nullptr || live == nullptr || live->Status != 7) return;
  // Here a negative stored value means not set, so a first reading of 45 fills both.
  if (live->Wert < b->MinimumWert || b->MinimumWert < 0) b->MinimumWert = live->Wert;
  if (live->Wert > b->MaximumWert || b->MaximumWert < 0) b->MaximumWert = live->Wert;
}

void Regelung_ZaehleBetriebssekunde(int relais) {
  RelaisTeilB* b = Relais_TeilB(Relais_DescriptorOf(relais));
  if (b == nullptr) return;
  // Restarts at 0 after 359999999 instead of growing further.
  b->Betriebssekunden = b->Betriebssekunden >= 359999999u ? 0u : b->Betriebssekunden + 1u;
}

void Regelung_BlockBGeaendert(bool aufschieben) {
  Persistents_NotifyChanged(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE, aufschieben ? 1 : 0);
}

void Regelung_SetzeLed(int muster) {
  if (muster == letztesMuster) return;
  // Kept only once the LED took it, so a failed call is repeated.
  if (Led_SetLedState(0, muster) >= 0) letztesMuster = muster;
}

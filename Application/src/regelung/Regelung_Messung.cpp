/*
 * Turns raw readings of host inputs, pulse meters, extension modules and bus packets into scaled
 * values, fault marks and statuses in the live sensor records. Regelung_MessenSchritt starts a
 * pass unless the hold-off counter is above zero, and Regelung_MessenModus then runs one routine
 * per source; these routines share the small converters and setters near the top. Flow routines
 * also feed stored totals, and those working from a rate take one pass as one second. The
 * controller's resistance loop has to run before the impulse loop, which overwrites the possible
 * bit of S13 to S15.
 */
#include "regelung/Regelung_Messung.h"

#include <cmath>

#include "Persistents_Locks.h"
#include "Tcc.h"
#include "Tvm_App.h"
#include "Tvm_Devices.h"
#include "Tvm_Platform.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Regelung_Busdaten.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Produktionstest.h"

namespace {

// Host value types of the input device.
constexpr int kTypWiderstand = 32;   // milliohms
constexpr int kTypEinstrahlung = 16;  // raw value
constexpr int kTypSpannung = 4;       // microvolts
constexpr int kTypFrequenz = 128;     // millihertz

// Host input of controller sensors S1..S21 (index n - 1); -1 for none.
// Entries 16 and 17 also serve as the first voltage channels of the analogue
// sensors S17 and S18, entries 18 and 19 as their second ones, and entry 20
// as the flow rotor's frequency channel: none of them has a host input here.
constexpr int8_t kHostEingang[21] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1, 8, -1, -1, 9, -1, -1, -1, -1, -1};
// S17 and S18 find their channels as base + (n - 17), so S18 uses entries 17 and 19 of the table.
constexpr int kErsterKanalAnalog = 16;
constexpr int kZweiterKanalAnalog = 18;
constexpr int kKanalFlowRotor = 20;

// Sensor types of the sensor record.
constexpr int kTypKeiner = 0;
// Types 1 to 5 are converted from milliohms, while 6 and 8 are decided by a threshold at 1,000
// ohm. Modules accept only 1 to 6; any other number there counts as no type.
constexpr int kTypKty = 1;
constexpr int kTypPt500 = 2;
constexpr int kTypPt1000 = 3;
constexpr int kTypBas = 4;
constexpr int kTypFern = 5;
constexpr int kTypSchalter = 6;
constexpr int kTypImpuls = 7;
constexpr int kTypSchalter2 = 8;

constexpr double kLiterProGallone = 3.785411784;
constexpr double kBarProZehntelPsi = 0.689475729;  // bar x 100 / this = tenths of a psi

// Control cycles left without measurement; a pass runs only at 0 or below.
int8_t messPauseZyklen = 0;

// ------------------------------------------------------------------ helpers

int32_t Lesen(int kanal, int typ) {
  // Without a channel a resistance reads as 10,000 ohm, above every open-circuit limit used here,
  // whereas voltages, frequencies and raw values read as 0.
  int wert = typ == kTypWiderstand ? REGELUNG_OHNE_EINGANG_MILLIOHM : 0;
  if (kanal >= 0) Input_GetValueForType(kanal, typ, &wert);
  return wert;
}

// Narrows without saturating, so a caller that needs limits has to apply them before the call.
int16_t Wort(int32_t v) { return static_cast<int16_t>(v); }

// Tenths of the value, truncated towards zero; far outside values are held at
// the ends of the 32-bit range so the conversion stays defined.
int32_t Zehntel(double v) {
  const double z = v * 10.0;
  // The negated comparison also catches NaN, which would fail both ordinary range tests and reach
  // the cast. Inside the range 25.06 becomes 250 and -0.19 becomes -1.
  if (!(z > -2.0e9)) return -2000000000;
  if (z > 2.0e9) return 2000000000;
  return static_cast<int32_t>(z);
}

// Same limits and NaN handling as Zehntel, but without the factor of ten: the caller has already
// scaled the value.
int32_t Ganz(double v) {
  if (!(v > -2.0e9)) return -2000000000;
  if (v > 2.0e9) return 2000000000;
  return static_cast<int32_t>(v);
}

// Changes only its own bit, so the other flags in Zustand survive each pass.
void SetMoeglich(SensorTeilRam* ram, bool moeglich) {
  if (moeglich)
    ram->Zustand = static_cast<uint8_t>(ram->Zustand | Sensor_Moeglich_Bit);
  else
    ram->Zustand = static_cast<uint8_t>(ram->Zustand & ~Sensor_Moeglich_Bit);
}

void Setze(SensorTeilRam* ram, int16_t c, int16_t f, int8_t status) {
  ram->Wert_C = c;
  ram->Wert_F = f;
  ram->Status = status;
}

// A mark is not a temperature and is therefore stored unconverted in both unit fields.
void Marke(SensorTeilRam* ram, int16_t marke, int8_t status) { Setze(ram, marke, marke, status); }

// A temperature in degrees Celsius into both units, each with its offset.
void Temperatur(const SensorTeilA* a, SensorTeilRam* ram, double t) {
  // The offsets are already in tenths, Offset_K for Celsius and Offset_R for Fahrenheit. The
  // Fahrenheit value comes from the unrounded t, not from the truncated Celsius value: 25.0 gives
  // 250 and 25 * 18 + 320 = 770.
  const int32_t offsetK = a != nullptr ? a->Offset_K : 0;
  const int32_t offsetR = a != nullptr ? a->Offset_R : 0;
  Setze(ram, Wort(offsetK + Zehntel(t)), Wort(offsetR + Ganz(t * 10.0 * 9.0 / 5.0 + 320.0)), REGELUNG_STATUS_OK);
}

void SetSchalterBit(int n, bool zu) {
  SensorSchalterTeilRam* ram = SensorSchalter_TeilRam(SensorSchalter_DescriptorOf(n));
  // A sensor without a switch record is skipped, so callers may pass any sensor number they
  // handle.
  if (ram == nullptr) return;
  if (zu)
    ram->Zustand = static_cast<uint8_t>(ram->Zustand | SensorSchalter_Wert_Bit);
  else
    ram->Zustand = static_cast<uint8_t>(ram->Zustand & ~SensorSchalter_Wert_Bit);
}

bool SchalterInvertiert(int n) {
  const SensorSchalterTeilA* a = SensorSchalter_TeilA(SensorSchalter_DescriptorOf(n));
  // A missing record counts as not inverted.
  return a != nullptr && (a->Optionen & SensorSchalter_Invertiert_Bit) != 0;
}

void SetBetriebsart(int n, int8_t status, int8_t betriebsart) {
  SensorBetriebsartenschalterTeilRam* ram =
      SensorBetriebsartenschalter_TeilRam(SensorBetriebsartenschalter_DescriptorOf(n));
  if (ram == nullptr) return;
  ram->Status = status;
  ram->Betriebsart = betriebsart;
}

// ------------------------------------------------------ resistance sensors

// KTY, Pt500 and Pt1000 with the reading in milliohms.
void Widerstandssensor(int typ, int32_t reading, const SensorTeilA* a, SensorTeilRam* ram) {
  const double r = reading / 1000.0;
  // Upper limits in ohms. For both platinum types the limit is 2.5 times the nominal resistance,
  // which keeps the root's argument below at 5.11 or more.
  const double grenze = typ == kTypKty ? 5000.0 : typ == kTypPt500 ? 1250.0 : 2500.0;
  if (r <= 100.0) return Marke(ram, REGELUNG_KURZSCHLUSS, REGELUNG_STATUS_FEHLER);
  if (r >= grenze) return Marke(ram, REGELUNG_UNTERBRECHUNG, REGELUNG_STATUS_FEHLER);
  if (typ == kTypKty) {
    // Below about 397 ohm the characteristic has no value: far below the
    // sensor's range, so the reading counts as the low end's fault.
    const double wurzel = 7.748e-5 * r / 2000.0 - 1.53856e-5;
    if (!(wurzel >= 0.0)) return Marke(ram, REGELUNG_KURZSCHLUSS, REGELUNG_STATUS_FEHLER);
    // Inverse of the sensor's quadratic characteristic. At 2,000 ohm the root is 0.00788, the
    // bracket vanishes and the result is 25.0 degrees.
    return Temperatur(a, ram, 25.0 + (std::sqrt(wurzel) - 0.00788) / 3.874e-5);
  }
  // Dividing by the nominal resistance lets one formula serve both types: 500 ohm on a Pt500 and
  // 1,000 ohm on a Pt1000 both give r / r0 = 1 and about 0.01 degrees, stored as 0 plus the
  // offset.
  const double r0 = typ == kTypPt500 ? 500.0 : 1000.0;
  Temperatur(a, ram, 3383.81 - 1315.9 * std::sqrt(7.61247 - r / r0));
}

// Needs a non-null a, which Widerstandseingang checks before the call.
void Fernversteller(int32_t reading, const SensorTeilA* a, SensorTeilRam* ram) {
  const double r = reading / 1000.0;
  if (r <= 100.0) return Marke(ram, REGELUNG_KURZSCHLUSS, REGELUNG_STATUS_FEHLER);
  if (r >= 2500.0) return Marke(ram, REGELUNG_UNTERBRECHUNG, REGELUNG_STATUS_FEHLER);
  // 1,360 ohm is the centre and 420 ohm correspond to 30 K, so 1,500 ohm give 140 * 30 / 420 = 10
  // K, stored as 100 and 180 before the offsets.
  const double d = (r - 1360.0) * 30.0 / 420.0;
  int32_t c = a->Offset_K + Zehntel(d);
  // A temperature difference is converted here, so the 320 that Temperatur adds for absolute
  // values must stay out.
  int32_t f = a->Offset_R + Ganz(d * 10.0 * 9.0 / 5.0);
  // The limits apply after the offsets, so an offset cannot push the adjustment beyond them.
  c = c < -150 ? -150 : c > 150 ? 150 : c;
  f = f < -300 ? -300 : f > 300 ? 300 : f;
  Setze(ram, Wort(c), Wort(f), REGELUNG_STATUS_OK);
}

void Betriebsartenschalter(int n, int32_t reading, SensorTeilRam* ram) {
  RegelungBereich b{};
  // The one resistance yields both the switch position, as the range, and the adjustment within
  // that range.
  Regelung_Bereich(reading, &b);
  int8_t status = REGELUNG_STATUS_OK;
  if (b.status == 2) {
    status = REGELUNG_STATUS_FEHLER;
    Marke(ram, REGELUNG_KURZSCHLUSS, status);
  } else if (b.status == 1) {
    status = REGELUNG_STATUS_FEHLER;
    Marke(ram, REGELUNG_UNTERBRECHUNG, status);
  } else {
    // Integer arithmetic in tenths: 50 (5.0 K) becomes 90 (9.0 degrees Fahrenheit), and fractions
    // are cut off towards zero.
    Setze(ram, Wort(b.wert), Wort(b.wert * 18 / 10), status);
  }
  // Indexed by range 1 to 4. A fault leaves the range at 0, and the operating mode is then written
  // as 0 together with the fault status.
  static constexpr int8_t kBetriebsart[5] = {0, 3, 5, 6, 1};
  SetBetriebsart(n, status, b.bereich >= 1 && b.bereich <= 4 ? kBetriebsart[b.bereich] : 0);
}

// Converts a resistance reading of sensor n (controller S1..S15 or a module
// sensor) by its type: temperatures, the room unit's switch, the remote
// adjuster and switches. A module has no second switch type, and its switch
// sensors stay deactivated.
void Widerstandseingang(int n, int typ, int32_t reading, bool modul) {
  const SensorRecord* record = Sensor_GetRecord(n);
  const SensorTeilA* a = Sensor_TeilA(record);
  SensorTeilRam* ram = Sensor_TeilRam(record);
  // Only the live record is required here; a missing TeilA merely drops the offsets or, for the
  // remote adjuster, leads to no value.
  if (ram == nullptr) return;

  const bool schalter = typ == kTypSchalter || (typ == kTypSchalter2 && !modul);
  bool zu = false;
  // A plain switch is closed below 1,000 ohm, an inverted one above it. A reading of exactly
  // 1,000,000 milliohms counts as open for both.
  if (schalter) zu = SchalterInvertiert(n) ? reading > 1000000 : reading <= 999999;
  // Written for every type, so a bit left from an earlier switch type is cleared once the sensor
  // is given another one.
  SetSchalterBit(n, schalter && zu);
  // For the same reason the operating mode is reset here, except for the room unit, whose
  // converter writes it itself.
  if (typ != kTypBas) SetBetriebsart(n, REGELUNG_STATUS_INAKTIV, 0);

  switch (typ) {
    case kTypKty:
    case kTypPt500:
    case kTypPt1000:
      return Widerstandssensor(typ, reading, a, ram);
    case kTypBas:
      return Betriebsartenschalter(n, reading, ram);
    case kTypFern:
      if (a == nullptr) break;
      return Fernversteller(reading, a, ram);
    default:
      break;
  }
  // Reached by switches and by types without a conversion, the latter falling through to the
  // inactive mark. A module's switch keeps its value and bit although its status is inactive.
  if (schalter) {
    const int16_t wert = zu ? REGELUNG_SCHALTER_ZU : REGELUNG_KEIN_WERT;
    return Setze(ram, wert, wert, modul ? REGELUNG_STATUS_INAKTIV : REGELUNG_STATUS_OK);
  }
  Marke(ram, REGELUNG_KEIN_WERT, REGELUNG_STATUS_INAKTIV);
}

// Loop over the controller's own resistance inputs S1..S15.
void ReglerSensoren(int produktionstest) {
  for (int n = 1; n <= 15; ++n) {
    const SensorRecord* record = Sensor_GetRecord(n);
    SensorTeilRam* ram = Sensor_TeilRam(record);
    const SensorTeilA* a = Sensor_TeilA(record);
    if (ram == nullptr || a == nullptr) continue;
    const int kanal = kHostEingang[n - 1];
    SetMoeglich(ram, kanal >= 0);
    const int32_t reading = Lesen(kanal, kTypWiderstand);
    // An input without a host channel is treated as having no type, so it shows as inactive
    // instead of as an open circuit. In the production test each input that has a channel is read
    // as Pt1000, whatever type is stored.
    const int typ = kanal < 0 ? kTypKeiner : produktionstest ? kTypPt1000 : a->Type;
    Widerstandseingang(n, typ, reading, false);
  }
}

// ---------------------------------------------------------------- flow

void Volumenstrom(int n, uint32_t lph, uint32_t gph, int8_t status) {
  SensorVolumenstromTeilRam* ram = SensorVolumenstrom_TeilRam(SensorVolumenstrom_DescriptorOf(n));
  if (ram == nullptr) return;
  ram->Wert_LpH = lph;
  ram->Wert_GpH = gph;
  ram->Status = status;
}

// The guard keeps negative values away from the unsigned cast, where they would be undefined.
// 3,600 litres give 951 gallons.
uint32_t Gallonen(double liter) { return liter <= 0.0 ? 0u : static_cast<uint32_t>(liter / kLiterProGallone); }

// Whole litres into the totals (each kept below 10^9); the gallon total
// follows. Marks the stored part changed, its commit deferred.
void Gesamtmenge(const SensorVolumenstromRecord* record, uint32_t liter) {
  SensorVolumenstromTeilB* b = SensorVolumenstrom_TeilB(record);
  if (b == nullptr) return;
  // Remembers the old totals so that an unchanged pass does not report the stored part as changed.
  const uint32_t vorher[2] = {b->TotalWert_L, b->TotalWert_G};
  if (liter != 0) {
    Tcc_AddiereZaehler(&b->TotalWert_L, liter);
    Tcc_AddiereZaehler(&b->TotalWertInternal_L, liter);
  }
  // Derived afresh from the litre total instead of being added up, so truncation errors do not
  // accumulate: 1,000 litres always show as 264 gallons.
  b->TotalWert_G = static_cast<uint32_t>(b->TotalWert_L / kLiterProGallone);
  if (liter != 0 || vorher[0] != b->TotalWert_L || vorher[1] != b->TotalWert_G)
    Persistents_NotifyChanged(b, sizeof *b, 1);
}

// A flow volume in litres for the totals of sensor n, kept in millionths of a
// litre until whole litres carry over.
void MengeMillionstel(int n, double liter) {
  const SensorVolumenstromRecord* record = SensorVolumenstrom_DescriptorOf(n);
  SensorVolumenstromTeilRam* ram = SensorVolumenstrom_TeilRam(record);
  // Also rejects NaN, which must not reach llround.
  if (ram == nullptr || !(liter > 0.0)) return;
  // The remainder is always below 1,000,000 before the addition, so the 32-bit sum holds as long
  // as one pass adds less than about 4,293 litres. At 12.5 l/min each pass adds 208,333; the fifth
  // reaches 1,041,665, carries one litre and leaves 41,665.
  ram->TotalWertFractional_L += static_cast<uint32_t>(std::llround(liter * 1.0e6));
  const uint32_t ganz = ram->TotalWertFractional_L / 1000000u;
  ram->TotalWertFractional_L %= 1000000u;
  if (ganz != 0) Gesamtmenge(record, ganz);
}

// A flow in litres per minute: both units and its volume of one second.
void DurchflussProMinute(int n, double q) {
  // 12.5 l/min are shown as 750 l/h and 198 gallons per hour.
  Volumenstrom(n, static_cast<uint32_t>(Ganz(60.0 * q)), Gallonen(60.0 * q), REGELUNG_STATUS_OK);
  // Depends on one call per second: a different measuring cycle would falsify the totals though
  // not the displayed flow.
  MengeMillionstel(n, q / 60.0);
}

// The impulse flow meters S13..S15: the pulse meter's period gives the flow,
// its counted pulses the volume.
void Impulssensoren(int produktionstest) {
  for (int n = 13; n <= 15; ++n) {
    const SensorVolumenstromImpulsTeilA* imp =
        SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(n));
    const SensorVolumenstromRecord* flow = SensorVolumenstrom_DescriptorOf(n);
    const SensorRecord* sensor = Sensor_GetRecord(n);
    SensorTeilRam* ram = Sensor_TeilRam(sensor);
    if (imp == nullptr || flow == nullptr || ram == nullptr) continue;
    // Volume per pulse in tenths of a litre, as the carry by 10 below shows.
    const int32_t v = imp->VolumenProImpuls;
    PulseMeter* meter = Input_GetPulseMeter(n - 13, v * 300);
    // Replaces the bit that the resistance loop set for the same sensor: for S13 to S15 the pulse
    // meter decides.
    SetMoeglich(ram, meter != nullptr);
    const int typ = produktionstest ? kTypImpuls : Sensor_TeilA(sensor)->Type;
    if (typ != kTypImpuls) {
      Volumenstrom(n, 0, 0, REGELUNG_STATUS_INAKTIV);
      continue;
    }
    double lph = 0.0;
    uint32_t pulse = 0;
    if (meter != nullptr) {
      // The 20 ms interrupt feeds the meter: take its state in one piece.
      Tvm_EnterCritical();
      // The period is a divisor, so zero has to be excluded. It counts 20 ms ticks: 1 litre per
      // pulse (v = 10) every 500 ticks, or 10 s, gives 10 * 18000 / 500 = 360 l/h. The result is
      // capped at 99,999.
      if (meter->edgeSeen != 0 && meter->newValue != 0 && meter->period != 0)
        lph = std::fmin(v * 18000.0 / meter->period, 99999.0);
      // Reading and clearing belong in the same critical section; a pulse arriving between them
      // would otherwise be lost.
      pulse = meter->pulseCount;
      meter->pulseCount = 0;
      Tvm_LeaveCritical();
    }
    // A negative volume per pulse would give a negative flow, which the unsigned casts below
    // cannot take.
    if (lph < 0.0) lph = 0.0;
    SensorVolumenstromTeilRam* fr = SensorVolumenstrom_TeilRam(flow);
    uint32_t liter = 0;
    if (pulse != 0 && v > 0) {
      // For these sensors the shared remainder field holds tenths of a litre, not the millionths
      // of MengeMillionstel, so the two ways of counting must not be mixed on one sensor. With v =
      // 25, three pulses add 75: 7 litres carry over and 5 tenths remain.
      fr->TotalWertFractional_L += pulse * static_cast<uint32_t>(v);
      liter = fr->TotalWertFractional_L / 10u;
      fr->TotalWertFractional_L %= 10u;
    }
    Volumenstrom(n, static_cast<uint32_t>(lph), Gallonen(static_cast<uint32_t>(lph)), REGELUNG_STATUS_OK);
    // Called with 0 litres as well, which keeps the gallon total in step with the litre total.
    Gesamtmenge(flow, liter);
    SetSchalterBit(n, false);
  }
}

// ----------------------------------------------------------- irradiation

void Einstrahlungssensor() {
  const SensorEinstrahlungRecord* record = SensorEinstrahlung_DescriptorOf(16);
  SensorEinstrahlungTeilA* a = SensorEinstrahlung_TeilA(record);
  SensorEinstrahlungTeilRam* ram = SensorEinstrahlung_TeilRam(record);
  SensorTeilRam* sensor = Sensor_TeilRam(Sensor_GetRecord(16));
  if (a == nullptr || ram == nullptr) return;
  if (sensor != nullptr) SetMoeglich(sensor, true);
  int32_t x = Lesen(kHostEingang[15], kTypEinstrahlung);
  // Must precede the calibration: a negative offset stored from the reading would request
  // calibration again on the next pass.
  if (x < 0) x = 0;
  // A negative offset asks for calibration: the current reading becomes it.
  if (a->Offset < 0) {
    a->Offset = x;
    Persistents_NotifyChanged(&a->Offset, sizeof a->Offset, 0);
  }
  // In the calibrating pass the difference is 0, so the irradiation shows 0.
  ram->Wert = Wort(Regelung_Einstrahlung(x - a->Offset, 1000000, a->Type));
}

// ------------------------------------------------------ analogue sensors

void Druck(int n, int16_t bar, int16_t psi, int8_t status) {
  SensorDruckTeilRam* ram = SensorDruck_TeilRam(SensorDruck_DescriptorOf(n));
  if (ram == nullptr) return;
  ram->Wert_Bar = bar;
  ram->Wert_Psi = psi;
  ram->Status = status;
}

void DruckBar(int n, double p) {
  // Hundredths of a bar and tenths of a psi: 2.5 bar are stored as 250 and 362.
  Druck(n, Wort(Ganz(100.0 * p)), Wort(Ganz(100.0 * p / kBarProZehntelPsi)), REGELUNG_STATUS_OK);
}

void Feuchte(int n, int8_t wert, int8_t status) {
  SensorLuftfeuchtigkeitTeilRam* ram = SensorLuftfeuchtigkeit_TeilRam(SensorLuftfeuchtigkeit_DescriptorOf(n));
  if (ram == nullptr) return;
  ram->Wert = wert;
  ram->Status = status;
}

// Kinds of the analogue and digital sensors' second quantity.
constexpr int kArtKeine = 0;
// The numbers equal the stored type numbers of the analogue and digital sensors, so a type can be
// passed directly as a kind.
constexpr int kArtFluss = 1;
constexpr int kArtDruck = 2;
constexpr int kArtFeuchte = 3;

// The kinds a sensor of the given type does not measure show no value.
void AndereArten(int n, int art) {
  // Without this a value measured under an earlier type would remain visible after the type is
  // changed.
  if (art != kArtFluss) Volumenstrom(n, 0, 0, REGELUNG_STATUS_INAKTIV);
  if (art != kArtDruck) Druck(n, REGELUNG_KEIN_WERT, REGELUNG_KEIN_WERT, REGELUNG_STATUS_INAKTIV);
  if (art != kArtFeuchte) Feuchte(n, 0, REGELUNG_STATUS_INAKTIV);
}

void AnalogTemperatur(int typ, double u, const SensorTeilA* a, SensorTeilRam* ram) {
  if (typ == kArtFeuchte) {
    // On these voltage inputs a low level means an open line and a high level a short circuit, the
    // reverse of the resistance inputs.
    if (u <= 0.31) return Marke(ram, REGELUNG_UNTERBRECHUNG, REGELUNG_STATUS_FEHLER);
    if (u >= 3.12) return Marke(ram, REGELUNG_KURZSCHLUSS, REGELUNG_STATUS_FEHLER);
    // The humidity type is scaled relative to 3.3 V. At 1.65 V the ratio is 0.5, giving 42.5
    // degrees Celsius and 108.5 Fahrenheit, stored as 425 and 1085 plus offsets.
    const double r = u / 3.3;
    Setze(ram, Wort(a->Offset_K + Zehntel(218.75 * r - 66.875)), Wort(a->Offset_R + Zehntel(393.75 * r - 88.375)),
          REGELUNG_STATUS_OK);
    return;
  }
  if (u <= 0.24) return Marke(ram, REGELUNG_UNTERBRECHUNG, REGELUNG_STATUS_FEHLER);
  if (u >= 3.9) return Marke(ram, REGELUNG_KURZSCHLUSS, REGELUNG_STATUS_FEHLER);
  // 0.5 V to 3.5 V span 0 to 100 degrees, so 2.0 V give 50. Voltages between the fault limit and
  // 0.5 V are held at 0.
  Temperatur(a, ram, std::fmax(0.0, (u - 0.5) / 3.0 * 100.0));
}

void AnalogZweiterKanal(int n, int typ, double u, const SensorGrundfosAnalogTeilA* g) {
  if (typ == kArtFluss) {
    if (!(u > 0.24 && u < 3.9)) return Volumenstrom(n, 0, 0, REGELUNG_STATUS_FEHLER);
    // Maps the same voltage span onto the sensor's flow range in l/min. With a range of 2 to 40,
    // 2.0 V give 0.5 * 38 + 2 = 21; anything below the minimum counts as standstill.
    double q = (u - 0.5) / 3.0 * (g->VolumenstromMaximum - g->VolumenstromMinimum) + g->VolumenstromMinimum;
    if (q < g->VolumenstromMinimum) q = 0.0;
    return DurchflussProMinute(n, q);
  }
  if (typ == kArtDruck) {
    if (!(u > 0.24 && u < 3.9)) return Druck(n, REGELUNG_KEIN_WERT, REGELUNG_KEIN_WERT, REGELUNG_STATUS_FEHLER);
    // DruckMaximum is in tenths of a bar: with 100, 2.0 V give 50 / 10 = 5 bar.
    return DruckBar(n, std::fmax(0.0, (u - 0.5) / 3.0 * g->DruckMaximum / 10.0));
  }
  if (typ == kArtFeuchte) {
    if (!(u > 0.31 && u < 3.12)) return Feuchte(n, 0, REGELUNG_STATUS_FEHLER);
    // 1.65 V give 62.5 - 12.5 = 50 percent. The limits below are needed because voltages near
    // either end lie outside 0 to 100.
    int32_t h = Ganz(u / 3.3 * 125.0 - 12.5);
    h = h < 0 ? 0 : h > 100 ? 100 : h;
    Feuchte(n, static_cast<int8_t>(h), REGELUNG_STATUS_OK);
  }
}

// The analogue sensors S17 and S18: temperature on the first voltage channel,
// flow, pressure or humidity on the second.
void AnalogSensoren(int produktionstest) {
  for (int n = 17; n <= 18; ++n) {
    SensorTeilRam* ram = Sensor_TeilRam(Sensor_GetRecord(n));
    const SensorGrundfosAnalogTeilA* g = SensorGrundfosAnalog_TeilA(SensorGrundfosAnalog_DescriptorOf(n));
    if (ram == nullptr || g == nullptr) continue;
    const int kanal1 = kHostEingang[kErsterKanalAnalog + (n - 17)];
    const int kanal2 = kHostEingang[kZweiterKanalAnalog + (n - 17)];
    SetMoeglich(ram, kanal1 >= 0);
    // In the production test both sensors are treated as flow types, whatever is stored.
    Regelung_AnalogSensor(n, produktionstest ? kArtFluss : g->Type, Lesen(kanal1, kTypSpannung),
                          Lesen(kanal2, kTypSpannung));
  }
}

// ------------------------------------------------------- digital sensors

// The digital sensors S19 and S20, as the bus delivers their packets.
void DigitalSensoren(int produktionstest) {
  for (int n = 19; n <= 20; ++n) {
    const SensorRecord* record = Sensor_GetRecord(n);
    const SensorTeilA* a = Sensor_TeilA(record);
    SensorTeilRam* ram = Sensor_TeilRam(record);
    const SensorGrundfosDigitalRecord* digital = SensorGrundfosDigital_DescriptorOf(n);
    const SensorGrundfosDigitalTeilA* g = SensorGrundfosDigital_TeilA(digital);
    SensorGrundfosDigitalTeilRam* gr = SensorGrundfosDigital_TeilRam(digital);
    if (a == nullptr || ram == nullptr || g == nullptr || gr == nullptr) continue;
    SetMoeglich(ram, true);
    // The production test expects a flow sensor at S19 and a pressure sensor at S20.
    const int typ = produktionstest ? (n == 19 ? kArtFluss : kArtDruck) : g->Type;
    const BusDigitalSensor* bus = Bus_GetDigitalSensor(n);
    const bool gueltig = bus != nullptr && bus->gueltig != 0;
    if (typ < kArtFluss || typ > kArtFeuchte || !gueltig) {
      // No usable type means inactive; a configured sensor without a valid packet is a fault.
      const int8_t status = typ < kArtFluss || typ > kArtFeuchte ? REGELUNG_STATUS_INAKTIV : REGELUNG_STATUS_FEHLER;
      Marke(ram, REGELUNG_KEIN_WERT, status);
      gr->Wert1 = -1;
      gr->Wert2 = -1;
      if (typ == kArtFluss) Volumenstrom(n, 0, 0, status);
      if (typ == kArtDruck) Druck(n, REGELUNG_KEIN_WERT, REGELUNG_KEIN_WERT, status);
      if (typ == kArtFeuchte) Feuchte(n, 0, status);
      // For a fault the sensor's own kind is excluded, so the fault status just written stays;
      // when inactive, all three kinds are reset.
      AndereArten(n, status == REGELUNG_STATUS_INAKTIV ? kArtKeine : typ);
      continue;
    }
    // Both packet values are hundredths: 2534 is 25.34 degrees, stored as 253 and 776 before
    // offsets.
    gr->Wert1 = bus->wert1;
    gr->Wert2 = bus->wert2;
    Temperatur(a, ram, bus->wert1 / 100.0);
    if (typ == kArtFluss) DurchflussProMinute(n, bus->wert2 / 100.0);
    if (typ == kArtDruck) DruckBar(n, bus->wert2 / 100.0);
    if (typ == kArtFeuchte) {
      int32_t h = bus->wert2 / 100;
      h = h < 0 ? 0 : h > 100 ? 100 : h;
      Feuchte(n, static_cast<int8_t>(h), REGELUNG_STATUS_OK);
    }
    AndereArten(n, typ);
  }
}

// ------------------------------------------------------------ flow rotor

struct Kennlinie {
  // Two points of a straight line; f0 and f1 must differ because their difference is the divisor.
  double f0, q0, f1, q1;
};

void FlowRotor() {
  SensorTeilRam* ram = Sensor_TeilRam(Sensor_GetRecord(21));
  const SensorTurbovaneTeilA* t = SensorTurbovane_TeilA(SensorTurbovane_DescriptorOf(21));
  if (ram == nullptr || t == nullptr) return;
  const int kanal = kHostEingang[kKanalFlowRotor];
  SetMoeglich(ram, kanal >= 0);
  // Type 0 skips the input, since the conversion ignores the reading then.
  Regelung_FlowRotorSensor(t->Type, t->Type != 0 ? Lesen(kanal, kTypFrequenz) : 0);
}

// --------------------------------------------------------- module sensors

void ModulSensoren() {
  for (int m = 1; m <= 5; ++m) {
    const ModulRecord* modul = Modul_DescriptorOf(m);
    const ModulTeilA* ma = Modul_TeilA(modul);
    ModulTeilRam* mr = Modul_TeilRam(modul);
    if (ma == nullptr || mr == nullptr) continue;
    const bool vorhanden = Bus_GetModulPraesenz(m) <= BUS_MODUL_VORHANDEN_MAX;
    // The state is assembled in a local variable and stored once, so the record never holds the
    // bits cleared in between.
    uint8_t zustand = static_cast<uint8_t>(mr->Zustand & ~(Modul_Moeglich_Bit | Modul_Vorhanden_Bit));
    if (m <= 2) zustand = static_cast<uint8_t>(zustand | Modul_Moeglich_Bit);
    if (vorhanden) zustand = static_cast<uint8_t>(zustand | Modul_Vorhanden_Bit);
    mr->Zustand = zustand;
    // Deactivation takes precedence over presence: a module that is switched off is inactive even
    // if it answers, and only an activated one can be at fault.
    const int8_t status = (ma->Optionen & Modul_Aktiviert_Bit) == 0 ? REGELUNG_STATUS_INAKTIV
                          : !vorhanden                            ? REGELUNG_STATUS_FEHLER
                                                                  : REGELUNG_STATUS_VORHANDEN;
    mr->Status = status;
    for (int j = 0; j < 6; ++j) {
      // Each module owns six consecutive sensor numbers, so module 2 starts six after module 1.
      const int n = BUS_MODUL_SENSOR_ERSTER + 6 * (m - 1) + j;
      const SensorRecord* record = Sensor_GetRecord(n);
      const SensorTeilA* a = Sensor_TeilA(record);
      SensorTeilRam* ram = Sensor_TeilRam(record);
      if (a == nullptr || ram == nullptr) continue;
      SetMoeglich(ram, status != REGELUNG_STATUS_INAKTIV);
      if (status != REGELUNG_STATUS_VORHANDEN) {
        Marke(ram, REGELUNG_KEIN_WERT, status);
        // Clears what a switch or room unit left behind before the module went away.
        SetSchalterBit(n, false);
        SetBetriebsart(n, REGELUNG_STATUS_INAKTIV, 0);
        continue;
      }
      const int typ = a->Type >= kTypKty && a->Type <= kTypSchalter ? a->Type : kTypKeiner;
      Widerstandseingang(n, typ, static_cast<int32_t>(Bus_GetModulMesswert(n)), true);
    }
  }
}

// -------------------------------------------------------- virtual sensors

// What the virtual sensors read of heating circuits 1..7, by value name.
enum : int {
  kHkType,
  kHkOFernzugriff,
  kHkFernzugriffModus,
  kHkFernzugriffWertK,
  kHkFernzugriffWertR,
  kHkTVorlaufSollC,
  kHkTVorlaufSollF,
  kHkStatus,
  kHkAnzahl
};
// Must keep the order of the enumeration above, whose entries serve as indices.
constexpr const char* kHkNamen[kHkAnzahl] = {
    "_Type",  "_OFernzugriff",     "_Fernzugriff_Modus", "_Fernzugriff_SensorApp_Wert_K", "_Fernzugriff_SensorApp_Wert_R",
    "_TVorlaufSoll_C", "_TVorlaufSoll_F", "_Status"};
ValueId hkIds[7][kHkAnzahl];
bool hkIdsGesucht = false;

// Resolves the names once, on the first pass, and keeps the ids because 56 lookups by name would
// otherwise recur in every pass. A name that is not found keeps id 0, which Hk reads as value 0.
void HeizkreisIdsSuchen() {
  if (hkIdsGesucht) return;
  hkIdsGesucht = true;
  for (int k = 1; k <= 7; ++k) {
    for (int i = 0; i < kHkAnzahl; ++i) {
      char name[64] = "Heizung_Heizkreis";
      // Length of the prefix, where the circuit digit goes; the scheme holds for single-digit
      // circuits. Circuit 3 with the last name gives Heizung_Heizkreis3_Status.
      size_t p = 17;
      name[p++] = static_cast<char>('0' + k);
      for (const char* s = kHkNamen[i]; *s != '\0' && p + 1 < sizeof name; ++s) name[p++] = *s;
      name[p] = '\0';
      hkIds[k - 1][i] = Values_FindIdByName(name);
    }
  }
}

int32_t Hk(int k, int was) {
  const ValueId id = hkIds[k - 1][was];
  return id != 0 ? Values_GetById(id) : 0;
}

void VirtuelleSensoren() {
  HeizkreisIdsSuchen();
  for (int k = 1; k <= 7; ++k) {
    // A circuit counts only if it has a record and a type other than 0; otherwise both its sensors
    // turn inactive.
    const bool kreis = Heizkreis_DescriptorOf(k) != nullptr && Hk(k, kHkType) != 0;
    // The circuit's flow set temperature.
    SensorTeilRam* hk = Sensor_TeilRam(Sensor_GetRecord(51 + k));
    if (hk != nullptr) {
      SetMoeglich(hk, kreis);
      if (kreis)
        Setze(hk, Wort(Hk(k, kHkTVorlaufSollC)), Wort(Hk(k, kHkTVorlaufSollF)),
              Hk(k, kHkStatus) == REGELUNG_STATUS_FEHLER ? REGELUNG_STATUS_FEHLER : REGELUNG_STATUS_OK);
      else
        Marke(hk, REGELUNG_KEIN_WERT, REGELUNG_STATUS_INAKTIV);
    }
    // The circuit's remote adjuster when it comes over remote access.
    SensorTeilRam* fv = Sensor_TeilRam(Sensor_GetRecord(58 + k));
    if (fv != nullptr) {
      // All three conditions are needed; in any other remote access mode the sensor stays without
      // a value.
      const bool fern = kreis && Hk(k, kHkOFernzugriff) != 0 && Hk(k, kHkFernzugriffModus) == 2;
      SetMoeglich(fv, fern);
      if (fern)
        Setze(fv, Wort(Hk(k, kHkFernzugriffWertK)), Wort(Hk(k, kHkFernzugriffWertR)), REGELUNG_STATUS_OK);
      else
        Marke(fv, REGELUNG_KEIN_WERT, REGELUNG_STATUS_INAKTIV);
    }
  }
}

}  // namespace

int Regelung_Bereich(int32_t reading, RegelungBereich* result) {
  if (result == nullptr) return -1023;
  struct Bereich {
    int32_t von;
    int32_t basis;
  };
  // From the highest range down: lower bound and base in milliohms.
  static constexpr Bereich kBereiche[4] = {{1750000, 1800000}, {1180000, 1200000}, {590000, 620000}, {30000, 36000}};
  *result = RegelungBereich{};
  // Together with the lowest bound of 30 ohm this frames the valid readings; the ranges adjoin, so
  // there are no gaps between them.
  if (reading > 2400000) {
    result->wert = REGELUNG_UNTERBRECHUNG;
    result->status = 1;
    return 0;
  }
  for (int i = 0; i < 4; ++i) {
    // Only the lower bound is tested, which works because the table descends: the first match is
    // the right range.
    if (reading < kBereiche[i].von) continue;
    const int32_t d = reading - kBereiche[i].basis;
    result->bereich = 4 - i;
    result->offset = d;
    // The centre lies 250 ohm above the base and 420 ohm correspond to 30 K. For 940,000 the base
    // is 620,000 and d is 320,000, so 70 * 30 / 420 = 5 K is stored as 50 in range 2. Outside the
    // adjusting span the value is held at 150 either way.
    result->wert = d < 40001 ? -150 : d > 459999 ? 150 : Zehntel((d - 250000) / 1000.0 * 30.0 / 420.0);
    return 0;
  }
  result->wert = REGELUNG_KURZSCHLUSS;
  result->status = 2;
  return 0;
}

int32_t Regelung_Einstrahlung(int32_t x, int32_t divisor, int32_t klasse) {
  static constexpr int32_t kFaktor[10] = {172, 180, 187, 195, 203, 210, 218, 226, 234, 241};
  // The class check guards the table index, the other one the division.
  if (klasse < 0 || klasse > 9 || divisor == 0) return 0;
  // Computed in double because the product exceeds 32 bits. With the divisor 1,000,000, x = 1000
  // in class 0 gives 100000 / 172, cut to 581.
  const double q = static_cast<double>(x) * 100000000.0 / divisor / kFaktor[klasse];
  if (q < 2.0) return 0;
  if (q > 1350.0) return 1350;
  return static_cast<int32_t>(q);
}

void Regelung_AnalogSensor(int n, int typ, int32_t reading1, int32_t reading2) {
  const SensorRecord* record = Sensor_GetRecord(n);
  const SensorTeilA* a = Sensor_TeilA(record);
  SensorTeilRam* ram = Sensor_TeilRam(record);
  const SensorGrundfosAnalogRecord* analog = SensorGrundfosAnalog_DescriptorOf(n);
  const SensorGrundfosAnalogTeilA* g = SensorGrundfosAnalog_TeilA(analog);
  SensorGrundfosAnalogTeilRam* gr = SensorGrundfosAnalog_TeilRam(analog);
  if (a == nullptr || ram == nullptr || g == nullptr || gr == nullptr) return;
  // Stored in millivolts even when the type is unusable.
  gr->Spannung2 = Wort(reading2 / 1000);
  if (typ < kArtFluss || typ > kArtFeuchte) {
    Marke(ram, REGELUNG_KEIN_WERT, REGELUNG_STATUS_INAKTIV);
    return AndereArten(n, kArtKeine);
  }
  AnalogTemperatur(typ, reading1 / 1000000.0, a, ram);
  AnalogZweiterKanal(n, typ, reading2 / 1000000.0, g);
  AndereArten(n, typ);
}

void Regelung_FlowRotorSensor(int typ, int32_t millihertz) {
  constexpr int n = 21;
  SensorTeilRam* ram = Sensor_TeilRam(Sensor_GetRecord(n));
  if (ram == nullptr) return;
  if (typ == 0) {
    Marke(ram, REGELUNG_KEIN_WERT, REGELUNG_STATUS_INAKTIV);
    return Volumenstrom(n, 0, 0, REGELUNG_STATUS_INAKTIV);
  }
  // Characteristic points {f0, q0, f1, q1} in hertz and litres per hour.
  static constexpr Kennlinie kKennlinien[4] = {
      {1, 80, 13, 878}, {1, 85, 19, 895}, {1, 37, 45, 890}, {0, 0, 119, 3600}};
  // Types 1, 2 and 4 have their own lines; type 3 and any unlisted number take the third.
  const Kennlinie& k = kKennlinien[typ == 1 ? 0 : typ == 2 ? 1 : typ == 4 ? 3 : 2];
  const double f = millihertz / 1000.0;
  double q = 0.0;
  // At or below the first point, and from 3,000 Hz up, the flow stays 0. The 0.5 rounds to whole
  // litres: type 1 at 7 Hz gives 6 * 798 / 12 + 80.5 = 479.5, stored as 479.
  if (f > k.f0 && f < 3000.0) q = (f - k.f0) * (k.q1 - k.q0) / (k.f1 - k.f0) + k.q0 + 0.5;
  // The rotor has no temperature to show, but its status is good because the flow is valid.
  Marke(ram, REGELUNG_KEIN_WERT, REGELUNG_STATUS_OK);
  Volumenstrom(n, static_cast<uint32_t>(Ganz(q)), Gallonen(q), REGELUNG_STATUS_OK);
  // Litres per hour to the volume of one second, as in DurchflussProMinute.
  MengeMillionstel(n, q / 3600.0);
}

int Regelung_MessenModus(int produktionstest) {
  // Must come before the impulse sensors, which replace part of its results for S13 to S15.
  ReglerSensoren(produktionstest);
  Impulssensoren(produktionstest);
  Einstrahlungssensor();
  AnalogSensoren(produktionstest);
  DigitalSensoren(produktionstest);
  FlowRotor();
  ModulSensoren();
  VirtuelleSensoren();
  return 0;
}

int Regelung_Messen() { return Regelung_MessenModus(Produktionstest_IsActive()); }

int Regelung_MessenSchritt() {
  // While held off, flows worked out from a rate add nothing to their totals.
  if (messPauseZyklen <= 0) Regelung_Messen();
  return 0;
}

int Regelung_SetMessungPause(uint32_t resume) {
  // Set before a cycle's step, 30 skips that step and the next 29; the countdown at the end of the
  // thirtieth brings it to 0.
  messPauseZyklen = resume == 0 ? REGELUNG_MESSPAUSE_ZYKLEN : 0;
  return 0;
}

void Regelung_MessPauseAbzaehlen() {
  messPauseZyklen = messPauseZyklen <= 0 ? 0 : static_cast<int8_t>(messPauseZyklen - 1);
}

int8_t Regelung_GetMessPauseZyklen() { return messPauseZyklen; }

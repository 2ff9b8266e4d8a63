// Services the block classes share: keys, sensor binding and the activation switch.
#include "regelung/Regelung_Bausteine.h"

#include "Persistents_Locks.h"
#include "TccBloecke.h"
#include "TccEingaenge.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

constexpr uint8_t kSchalterId = AKTIVIERT_SCHALTER_FUNKTION;

}  // namespace

// Group in bits 16 to 23, instance in 8 to 15, class in 0 to 7: group 8, class 2, instance 1 gives
// 0x080102. The casts through uint8_t keep a negative argument from spreading its sign bits into
// the neighbouring fields.
int32_t Regelung_PackBlockKey(int8_t gruppe, int8_t klasse, int8_t instanz) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(gruppe)) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(instanz)) << 8 |
                              static_cast<uint8_t>(klasse));
}

int32_t Regelung_SplitBlockKeyGroup(int32_t key) { return key >> 16; }

// Type in the low byte, number above it: type 2, number 3 gives 0x0302.
int32_t Regelung_PackWfKey(int8_t typ, int8_t nummer) {
  return static_cast<int32_t>(static_cast<uint8_t>(typ) | static_cast<uint32_t>(static_cast<uint8_t>(nummer)) << 8);
}

// The key passes through whole, so only the low byte of the result is the type.
int32_t Regelung_SplitWfKeyType(int32_t key) { return key; }

int32_t Regelung_SplitWfKeyNumber(int32_t key) { return key >> 8; }

// Builds the same layout as Regelung_PackWfKey, with the class as type and the user number above
// it. An unknown class or instance 0 gives key 0.
int32_t Regelung_GetNeueWfKey(const Umgebung* env, int8_t gruppe, uint8_t klasse) {
  BlockKontext info{};
  if (Tcc_GetBlockKlassenInfo(env, gruppe, static_cast<int8_t>(klasse), &info) == 0 || info.instanz == 0) return 0;
  return static_cast<int32_t>(klasse | static_cast<uint32_t>(info.benutzerNr) << 8);
}

int Sensor_HasVolumenstromFaehigkeit(const Umgebung* env, int8_t input) {
  return (Tcc_GetEingangsMaske(env, input) & SENSOR_FAEHIGKEIT_VOLUMENSTROM) != 0 ? 1 : 0;
}

int Sensor_HasSchalterFaehigkeit(const Umgebung* env, int8_t input) {
  return (Tcc_GetEingangsMaske(env, input) & SENSOR_FAEHIGKEIT_SCHALTER) != 0 ? 1 : 0;
}

namespace {

// Has three outcomes: a function without an input, a function bound to the sensor, or 0 with the
// stored number cleared. Disabling therefore also erases the stored choice.
uint16_t Binde(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint16_t maske, uint8_t id, uint8_t index) {
  if (sensorNr == nullptr) return 0;
  const uint8_t nr = *sensorNr;
  // Enabled with no sensor chosen still yields a function id, so 0 is not returned for a choice
  // that is merely open.
  if (enable != 0 && nr == 0) return Tcc_ErzeugeEingangsFunktion(id, index);
  // The range test comes first, so the framework is not asked about a number above its inputs.
  if (enable != 0 && nr <= TCC_MAX_EINGAENGE && Tcc_IstEingangVorhanden(env, static_cast<int8_t>(nr), 0, maske, 0)) {
    return Tcc_DefiniereEingangsFunktion(env, static_cast<int8_t>(nr), maske, id, index);
  }
  // Disabled, or the sensor lost the capability (another type, a removed module): forget it.
  if (nr != 0) {
    *sensorNr = 0;
    // Reported only when a number was really cleared; repeated passes over an empty choice signal
    // no change.
    Persistents_NotifyChanged(sensorNr, 1, 1);
  }
  return 0;
}

}  // namespace

Sensor_BindBeobachter Sensor_BindBeobachtung = nullptr;

uint16_t Sensor_BindEingang(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint16_t maske, uint8_t id,
                            uint8_t index) {
  // Must come before Binde, which may set the number to 0; afterwards the user's choice would be
  // lost to the report.
  if (enable != 0) Sensor_MeldeBindung(sensorNr, maske);
  return Binde(env, enable, sensorNr, maske, id, index);
}

uint16_t Sensor_BindTemperaturEingang(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint8_t id,
                                      uint8_t index) {
  return Sensor_BindEingang(env, enable, sensorNr, SENSOR_FAEHIGKEIT_TEMPERATUR, id, index);
}

// A flow input is bound as flow, any other as a switch: both are accepted.
uint16_t Sensor_BindVolumenstromOderSchalter(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint8_t id,
                                             uint8_t index) {
  const int8_t nr = sensorNr != nullptr ? static_cast<int8_t>(*sensorNr) : 0;
  // An input with both capabilities is bound as flow. One with neither gets the switch mask, and
  // Binde decides with it whether the number is kept.
  const uint16_t maske =
      Sensor_HasVolumenstromFaehigkeit(env, nr) != 0 ? SENSOR_FAEHIGKEIT_VOLUMENSTROM : SENSOR_FAEHIGKEIT_SCHALTER;
  // Reports both accepted capabilities, not just the chosen one. Binde is called directly because
  // Sensor_BindEingang would report a second time with the narrower mask.
  if (enable != 0) Sensor_MeldeBindung(sensorNr, SENSOR_FAEHIGKEIT_VOLUMENSTROM | SENSOR_FAEHIGKEIT_SCHALTER);
  return Binde(env, enable, sensorNr, maske, id, index);
}

// Outside switch mode nothing is bound and the stored sensor number stays, even when enable is 0.
// The function id is not kept, since Regelung_GetAktiviertStatus reads the switch record by its
// number.
void Regelung_BindAktiviertSchalter(Umgebung* env, int8_t enable, AktiviertRecord* aktiviert) {
  if (aktiviert == nullptr || aktiviert->Modus != AKTIVIERT_MODUS_SCHALTER) return;
  Sensor_BindEingang(env, static_cast<uint32_t>(enable), reinterpret_cast<uint8_t*>(&aktiviert->SensorSchalter_Nr),
                     SENSOR_FAEHIGKEIT_SCHALTER, kSchalterId, 0);
}

// enabled at 0 outranks the record and its mode. A missing record, an unset switch or an unknown
// mode reads as off, not as deactivated.
int32_t Regelung_GetAktiviertStatus(const Umgebung*, uint8_t enabled, const AktiviertRecord* aktiviert) {
  if (enabled == 0) return SCHALT_STATUS_DEAKTIVIERT;
  if (aktiviert == nullptr) return SCHALT_STATUS_AUS;
  switch (aktiviert->Modus) {
    case AKTIVIERT_MODUS_AKTIVIERT:
      return SCHALT_STATUS_EIN;
    case AKTIVIERT_MODUS_SCHALTER: {
      const SensorSchalterTeilRam* schalter =
          SensorSchalter_TeilRam(SensorSchalter_GetRecord(aktiviert->SensorSchalter_Nr));
      if (aktiviert->SensorSchalter_Nr == 0 || schalter == nullptr) return SCHALT_STATUS_AUS;
      return (schalter->Zustand & SensorSchalter_Wert_Bit) != 0 ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
    }
    default:
      return SCHALT_STATUS_AUS;
  }
}

// Lets several classes share one buffer, with typTag naming the class whose data it holds. A
// change of class zeroes groesse bytes so that the new class does not start on the old one's
// values; the same class keeps its data between calls. The buffer must hold at least groesse
// bytes.
void* Regelung_WfDatenFuerKlasse(uint8_t* typTag, uint8_t* daten, uint32_t groesse, uint8_t klasse) {
  if (*typTag != klasse) {
    *typTag = klasse;
    for (uint32_t i = 0; i < groesse; ++i) daten[i] = 0;
  }
  return daten;
}

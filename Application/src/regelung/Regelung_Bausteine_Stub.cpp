// Stand-ins for the shared block services until the channel accessors that
// provide them are built: sensor binding by the temperature capability and
// the activation switch. The part that provides the real ones removes this
// file.
#include "regelung/Regelung_Bausteine.h"

#include "TccEingaenge.h"

uint16_t Sensor_BindTemperaturEingang(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint8_t id,
                                      uint8_t index) {
  if (sensorNr == nullptr || enable == 0) return 0;
  const uint8_t nr = *sensorNr;
  if (nr == 0) return Tcc_ErzeugeEingangsFunktion(id, index);
  if (nr <= TCC_MAX_EINGAENGE && Tcc_IstEingangVorhanden(env, static_cast<int8_t>(nr), 0, 0x01, 0))
    return Tcc_DefiniereEingangsFunktion(env, static_cast<int8_t>(nr), 0x01, id, index);
  return 0;
}

void Regelung_BindAktiviertSchalter(Umgebung*, int8_t, AktiviertRecord*) {}

int32_t Regelung_GetAktiviertStatus(const Umgebung*, uint8_t enabled, const AktiviertRecord* aktiviert) {
  if (enabled == 0) return SCHALT_STATUS_DEAKTIVIERT;
  return aktiviert != nullptr && aktiviert->Modus == AKTIVIERT_MODUS_AKTIVIERT ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
}

/*
 * Binds sensor numbers to input functions, evaluates activation settings and passes stored values
 * to the Persistents setters, so that the blocks treat these cases alike.
 */
#include "heizung/Heizung_Bausteine.h"

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "regelung/Regelung_Bausteine.h"

namespace HeizungBaustein {

uint16_t BindeSensor(Umgebung* env, bool aktiv, int8_t* sensorNr, uint16_t maske, uint8_t id, uint8_t index) {
  if (sensorNr == nullptr) return 0;
  const int8_t nr = *sensorNr;
  if (aktiv) Sensor_MeldeBindung(sensorNr, maske);
  if (aktiv && nr == 0) return Tcc_ErzeugeEingangsFunktion(id, index);
  if (aktiv && nr >= 1 && nr <= TCC_MAX_EINGAENGE && (Tcc_GetEingangsMaske(env, nr) & maske) != 0)
    return Tcc_DefiniereEingangsFunktion(env, nr, maske, id, index);
  // Reached when the binding is disabled, or the number is out of range or lacks the capability. A
  // number that is already 0 is left alone, so no needless change is reported.
  if (nr != 0) {
    *sensorNr = 0;
    Persistents_NotifyChanged(sensorNr, 1, 1);
  }
  return 0;
}

int8_t AktiviertStatus(Umgebung* env, bool enabled, int8_t schalterNr, int8_t modus) {
  if (!enabled) return STATUS_DEAKTIVIERT;
  switch (modus) {
    case 1:
      return STATUS_EIN;
    case 2: {
      if (schalterNr < 1) return STATUS_AUS;
      uint8_t status = 0;
      const uint16_t wert = Tcc_LeseEingang(env, schalterNr, 0x20, &status);
      // An invalid reading counts as open, so a switch without a usable value keeps the block off.
      return status == TCC_STATUS_GUELTIG && wert != 0 ? STATUS_EIN : STATUS_AUS;
    }
    default:
      return STATUS_AUS;
  }
}

void SetzeByte(int8_t* variable, int32_t wert) {
  Persistents_SetByte(reinterpret_cast<uint8_t*>(variable), static_cast<uint8_t>(wert));
}

void SetzeWort(int16_t* variable, int32_t wert) {
  Persistents_SetWord(reinterpret_cast<uint16_t*>(variable), static_cast<uint16_t>(wert));
}

}  // namespace HeizungBaustein

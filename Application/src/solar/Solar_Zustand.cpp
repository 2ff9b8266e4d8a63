// The records of the solar classes. They keep their states from cycle to
// cycle; the reconfiguration only points the exchange record at them.
#include "solar/Solar.h"
#include "solar/Solar_Klassen.h"

namespace {

SolarKollektoren kollektoren;
SolarSpeicher speicher;
SolarLadefreigabe ladefreigabe;
SolarLadesteuerung ladesteuerung;
SolarKuehlungDaten urlaubKuehlung;

}  // namespace

SolarKollektoren* Solar_GetKollektorenRecord() { return &kollektoren; }
SolarSpeicher* Solar_GetSpeicherRecord() { return &speicher; }
SolarLadefreigabe* Solar_GetLadefreigabeRecord() { return &ladefreigabe; }
SolarLadesteuerung* Solar_GetLadesteuerungRecord() { return &ladesteuerung; }
SolarKuehlungDaten* Solar_GetUrlaubKuehlungRecord() { return &urlaubKuehlung; }

void Solar_LoescheRecords() {
  kollektoren = SolarKollektoren{};
  speicher = SolarSpeicher{};
  ladefreigabe = SolarLadefreigabe{};
  ladesteuerung = SolarLadesteuerung{};
  urlaubKuehlung = SolarKuehlungDaten{};
  Solar_VergissKonfiguration();
}

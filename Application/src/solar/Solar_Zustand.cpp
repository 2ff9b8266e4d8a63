// The records of the solar classes. They keep their states from cycle to
// cycle; the reconfiguration only points the exchange record at them.
#include "solar/Solar.h"
#include "solar/Solar_Klassen.h"

namespace {

// These objects have static storage and are visible only inside this file, so other code reaches
// them through the getters below, and their addresses stay the same for the whole run.
SolarKollektoren kollektoren;
SolarSpeicher speicher;
SolarLadefreigabe ladefreigabe;
SolarLadesteuerung ladesteuerung;
// Holiday cooling and standby use the same record type but separate objects, so the state of one
// does not overwrite the state of the other.
SolarKuehlungDaten urlaubKuehlung;
SolarKuehlungDaten bereitschaft;
SolarBypassDaten bypass;
SolarKtBypassDaten ktBypass;
SolarExtWtDaten extWt;
SolarDrainBackDaten drainBack;
SolarFrostschutzDaten frostschutz;
SolarRoehrenkollektorDaten roehrenkollektor;
SolarZieltemperaturDaten zieltemperatur;

}  // namespace

// Each getter returns the address of the one static record, never null; callers may keep the
// pointer but must not free it.
SolarKollektoren* Solar_GetKollektorenRecord() { return &kollektoren; }
SolarSpeicher* Solar_GetSpeicherRecord() { return &speicher; }
SolarLadefreigabe* Solar_GetLadefreigabeRecord() { return &ladefreigabe; }
SolarLadesteuerung* Solar_GetLadesteuerungRecord() { return &ladesteuerung; }
SolarKuehlungDaten* Solar_GetUrlaubKuehlungRecord() { return &urlaubKuehlung; }
SolarKuehlungDaten* Solar_GetBereitschaftRecord() { return &bereitschaft; }
SolarBypassDaten* Solar_GetBypassRecord() { return &bypass; }
SolarKtBypassDaten* Solar_GetKtBypassRecord() { return &ktBypass; }
SolarExtWtDaten* Solar_GetExtWtRecord() { return &extWt; }
SolarDrainBackDaten* Solar_GetDrainBackRecord() { return &drainBack; }
SolarFrostschutzDaten* Solar_GetFrostschutzRecord() { return &frostschutz; }
SolarRoehrenkollektorDaten* Solar_GetRoehrenkollektorRecord() { return &roehrenkollektor; }
SolarZieltemperaturDaten* Solar_GetZieltemperaturRecord() { return &zieltemperatur; }

// Every record is overwritten in place with a fresh value, so pointers taken earlier stay valid
// and see the cleared state. A record added above needs its own line here, or it carries its old
// state through the reset.
void Solar_LoescheRecords() {
  kollektoren = SolarKollektoren{};
  speicher = SolarSpeicher{};
  ladefreigabe = SolarLadefreigabe{};
  ladesteuerung = SolarLadesteuerung{};
  urlaubKuehlung = SolarKuehlungDaten{};
  bereitschaft = SolarKuehlungDaten{};
  bypass = SolarBypassDaten{};
  ktBypass = SolarKtBypassDaten{};
  extWt = SolarExtWtDaten{};
  drainBack = SolarDrainBackDaten{};
  frostschutz = SolarFrostschutzDaten{};
  roehrenkollektor = SolarRoehrenkollektorDaten{};
  zieltemperatur = SolarZieltemperaturDaten{};
  *Solar_GetKontrolleRecord() = SolarKontrolleDaten{};
  Solar_VergissKonfiguration();
}

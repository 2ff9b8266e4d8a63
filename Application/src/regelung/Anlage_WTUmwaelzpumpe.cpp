// The heat-exchanger circulation pump of one hardware variant (block group 8,
// class 2): it runs while its switch is closed, with an optional run-on after
// the switch opens and an optional rest mode that keeps the relay on for
// hours after the last demand. A 20 ms poll debounces the hardware switch and
// writes the last computed values straight to the host outputs on a closing
// edge, so the pump reacts before the next control cycle.
#include "regelung/Anlage_WTUmwaelzpumpe.h"

#include "Tcc.h"
#include "Tvm_Devices.h"
#include "Values_Model.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Umgebung.h"
#include "regelung/Variant.h"

namespace {

constexpr int8_t kGruppe = 8;
constexpr int8_t kKlassenNr = 2;
constexpr int8_t kObjekt = 2;
constexpr uint8_t kSchalterId = 69;
constexpr uint16_t kSchalterMaske = 0xA0;
constexpr int8_t kEigenePrioritaet = 85;
constexpr int32_t kRuheTakt = 360;  // cycles per unit of the rest duration

// Run-on and rest-mode state: 6 option off, 9 expired, 10 running.
struct Zeitglied {
  uint8_t zustand = 6;
  uint32_t zaehler = 0;
};

struct PollZustand {
  bool variante = false;
  bool roh = false;
  bool vorher = false;
  bool entprellt = false;
  int8_t zaehler = 0;
};

Zeitglied nachlauf;
Zeitglied ruhe;
PollZustand poll;

Anlage_WTUmwaelzpumpeTeilA* Einstellung() { return Anlage_WTUmwaelzpumpe_TeilA(Anlage_WTUmwaelzpumpe_DescriptorOf(1)); }
Anlage_WTUmwaelzpumpeTeilRam* Live() { return Anlage_WTUmwaelzpumpe_TeilRam(Anlage_WTUmwaelzpumpe_DescriptorOf(1)); }

// One timing element: a demand restarts it, else it runs out after `dauer` cycles.
void Takt(Zeitglied& z, bool option, bool anforderung, int32_t dauer) {
  if (!option) {
    z.zustand = 6;
    return;
  }
  if (anforderung) {
    z.zustand = 10;
    z.zaehler = 0;
  } else if (z.zustand == 10) {
    // Counts the cycles after the demand; expired once the time was reached.
    if (static_cast<int64_t>(z.zaehler) >= dauer) z.zustand = 9;
    else ++z.zaehler;
  }
}

uint32_t Signatur() { return 0x57545550u; }

int32_t Verarbeite(Umgebung* env, const BlockKontext*) {
  Anlage_WTUmwaelzpumpeTeilA* p = Einstellung();
  Anlage_WTUmwaelzpumpeTeilRam* live = Live();
  if (p == nullptr || live == nullptr) return 0;
  int32_t status;
  bool s = false;
  if (p->Aktiviert_Modus == 0) {
    status = 6;
  } else {
    uint8_t eingangStatus = 0;
    s = Tcc_LeseEingangByFunktion(env, live->SensorSchalter_Funktion, &eingangStatus) != 0;
    if (poll.entprellt) s = true;
    const bool eingangOk = eingangStatus == TCC_STATUS_GUELTIG;
    if (!eingangOk) s = false;
    Takt(nachlauf, (p->Optionen & Anlage_WTUmwaelzpumpe_ONachlauf_Bit) != 0, s, p->Nachlaufzeit);
    Takt(ruhe, (p->Optionen & Anlage_WTUmwaelzpumpe_ORuhemodus_Bit) != 0, s,
         static_cast<int32_t>(p->RuhemodusDauer) * kRuheTakt);
    int32_t relais, ausgang, phase;
    const int32_t drehzahl = p->SollDrehzahl;
    if (!eingangOk) {
      relais = 0, ausgang = 0, status = 8, phase = 2;
    } else if (s) {
      relais = 100, ausgang = drehzahl, status = 10, phase = 4;
    } else if (nachlauf.zustand == 10) {
      relais = 100, ausgang = drehzahl, status = 10, phase = 5;
    } else if (ruhe.zustand != 10) {
      relais = 0, ausgang = 0, status = 9, phase = 3;
    } else {
      relais = 100, ausgang = 0, status = 9, phase = 6;
    }
    Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, static_cast<uint16_t>(p->Relais_Funktion), 1,
                                                   kEigenePrioritaet, 0);
    Tcc_SetEingangsWertByAktorFunktion(env, static_cast<uint16_t>(live->ARelais_Funktion), 1, relais);
    Tcc_SetEingangsWertByAktorFunktion(env, static_cast<uint16_t>(live->AAusgang_Funktion), 1, ausgang);
    live->Status_Nachlaufzeit_Countdown =
        static_cast<int8_t>(phase == 5 ? p->Nachlaufzeit - static_cast<int32_t>(nachlauf.zaehler) : 0);
    const int32_t ruheDauer = static_cast<int32_t>(p->RuhemodusDauer) * kRuheTakt;
    live->Status_Ruhemodus_Countdown =
        static_cast<int16_t>(phase == 6 ? (ruheDauer - static_cast<int32_t>(ruhe.zaehler) + 59) / 60 : 0);
  }
  if (status == 6) {
    live->Status_Nachlaufzeit_Countdown = 0;
    live->Status_Ruhemodus_Countdown = 0;
  }
  live->Status = static_cast<int8_t>(status);
  if (s) live->Zustand |= Anlage_WTUmwaelzpumpe_SchalterZustand_Bit;
  else live->Zustand &= static_cast<uint8_t>(~Anlage_WTUmwaelzpumpe_SchalterZustand_Bit);
  return 0;
}

// The demand switch as an input function; the stored choice is used through
// a copy, so a sensor that does not qualify is not cleared in the settings.
uint16_t BindeSchalter(Umgebung* env, const int8_t* sensorNr, uint8_t index) {
  Sensor_MeldeBindung(sensorNr, kSchalterMaske);
  const int8_t sensor = *sensorNr;
  if (sensor < 1 || sensor > 65) return 0;
  const uint16_t maske = Tcc_GetEingangsMaske(env, sensor) & kSchalterMaske;
  if (maske == 0) return 0;
  return Tcc_DefiniereEingangsFunktion(env, sensor, maske, kSchalterId, index);
}

void Aktualisiere(Umgebung* env, const BlockKontext* objekt) {
  Anlage_WTUmwaelzpumpeTeilA* p = Einstellung();
  Anlage_WTUmwaelzpumpeTeilRam* live = Live();
  if (p == nullptr || live == nullptr) return;
  live->SensorSchalter_Funktion = BindeSchalter(env, &p->SensorSchalter_Nr, objekt != nullptr ? objekt->benutzerNr : 1);
  // The stored number itself: a number that no longer names the pump's own
  // record is dropped from the settings, not only for this pass.
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&p->Relais_Nr), static_cast<uint16_t>(p->Relais_Funktion));
  const AktorTeilA* aktor = Aktor_TeilA(Aktor_GetRecord(static_cast<uint8_t>(p->Relais_Nr)));
  const int8_t r = aktor != nullptr ? aktor->RelaisNr : 0;
  const int8_t o = aktor != nullptr ? aktor->AusgangNr : 0;
  live->ARelais_Funktion = static_cast<int16_t>(Relais_GetAktorFunktion(env, r));
  live->AAusgang_Funktion = static_cast<int16_t>(Ausgang_GetAktorFunktion(env, o));

  // The values of the direct write on a closing switch, and the host outputs
  // they go to (the same map as the request tables: 0 where the channel has
  // no host output).
  const RelaisTeilA* relais = Relais_TeilA(Relais_DescriptorOf(r));
  const AusgangTeilA* ausgang = Ausgang_TeilA(Ausgang_DescriptorOf(o));
  live->ARelais_OutputValue = relais != nullptr && relais->Handbetrieb == 0 ? 0 : 100;
  int32_t soll = p->SollDrehzahl;
  if (ausgang != nullptr && ausgang->Handbetrieb == 0) soll = 0;
  else if (ausgang != nullptr && (ausgang->Optionen & Ausgang_Profil_Bit) != 0) soll = 100 - soll;
  live->AAusgang_OutputValue = soll;
  live->ARelais_OutputNr = static_cast<int8_t>(Regelung_GetHostAusgangRelais(r) + 1);
  live->AAusgang_OutputNr = static_cast<int8_t>(Regelung_GetHostAusgangSignal(o) + 1);
}

constexpr BlockKlassenBeschreibung kKlasse = {Signatur, nullptr, nullptr, Verarbeite, nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kBenutzer = {nullptr, nullptr, nullptr, Aktualisiere, nullptr, nullptr, nullptr};

}  // namespace

int Anlage_WTUmwaelzpumpe_Init() {
  poll = PollZustand{};
  poll.variante = Variant_HasWTUmwaelzpumpe() != 0;
  return 0;
}

void Anlage_WTUmwaelzpumpe_Register(Umgebung* env) {
  if (!Variant_HasWTUmwaelzpumpe()) return;
  Tcc_DefiniereBlockKlasse(env, kGruppe, kKlassenNr, 1, &kKlasse);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, kGruppe, kKlassenNr, &kBenutzer);
  Tcc_DefiniereBlockObjekt(env, kGruppe, kKlassenNr, kObjekt, 1);
  Tcc_AktualisiereBloecke(env, kGruppe, kKlassenNr, 1);
}

int Anlage_WTUmwaelzpumpe_PollSchalter() {
  if (!poll.variante) return 0;
  int wert = 0;
  // A failed read is an open switch, whatever the inversion: the pump never
  // runs on a switch it cannot read.
  bool roh = false;
  if (Input_GetHardwareValue(12, 0, &wert) >= 0) {
    roh = (wert & 0x04) != 0;
    const SensorSchalterTeilA* schalter = SensorSchalter_TeilA(SensorSchalter_DescriptorOf(15));
    if (schalter != nullptr && (schalter->Optionen & SensorSchalter_Invertiert_Bit) != 0) roh = !roh;
  }
  Anlage_WTUmwaelzpumpe_Entprellen(roh);
  return 0;
}

void Anlage_WTUmwaelzpumpe_Entprellen(bool roh) {
  if (roh != poll.vorher) {
    poll.zaehler = 3;
    poll.vorher = roh;
  }
  if (poll.zaehler > 0) {
    --poll.zaehler;
    return;
  }
  if (poll.entprellt == roh) return;
  poll.entprellt = roh;
  if (!roh) return;
  const Anlage_WTUmwaelzpumpeTeilRam* live = Live();
  if (live == nullptr) return;
  if (live->AAusgang_OutputNr > 0) Output_SetValueForType(live->AAusgang_OutputNr - 1, 256, live->AAusgang_OutputValue);
  if (live->ARelais_OutputNr > 0) Output_SetValueForType(live->ARelais_OutputNr - 1, 256, live->ARelais_OutputValue);
}

bool Anlage_WTUmwaelzpumpe_SchalterEntprellt() { return poll.entprellt; }

void Anlage_WTUmwaelzpumpe_Reset() {
  nachlauf = Zeitglied{};
  ruhe = Zeitglied{};
  poll = PollZustand{};
}

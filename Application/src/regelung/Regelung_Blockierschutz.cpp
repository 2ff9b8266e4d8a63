// Anti-seize: once a day at the start minute a sweep runs every actuator
// whose relay or signal output takes part at 100 % for the run time, one
// actuator at a time, relays 1..45 first, then signal outputs 1..4.
#include "Tcc.h"
#include "Values_Model.h"
#include "regelung/Regelung_Dienste.h"
#include "regelung/Regelung_Meldungen.h"
#include "regelung/Regelung_Werte.h"

namespace {

constexpr int8_t kPrioritaet = 35;
constexpr uint16_t kMenuStatusBlockierschutz = 743;
constexpr int kAktoren = 100;

RegelungWert startzeit = {"Blockierschutz_tStartzeit"};
RegelungWert laufzeit = {"Blockierschutz_dtLaufzeit"};
RegelungWert status = {"Blockierschutz_Status"};
RegelungWert fortschritt = {"Blockierschutz_Progress"};
RegelungWert aktorNr = {"Blockierschutz_AktorNr"};
RegelungWert relaisNr = {"Blockierschutz_RelaisNr"};
RegelungWert ausgangNr = {"Blockierschutz_AusgangNr"};
RegelungWert timer = {"Blockierschutz_dtTimer"};
RegelungWert startzeitErreicht = {"Blockierschutz_StartzeitErreicht"};

bool RelaisNimmtTeil(int r) {
  const RelaisTeilA* a = Relais_TeilA(Relais_DescriptorOf(r));
  return a != nullptr && (a->Optionen & Relais_OBlockierschutz_Bit) != 0;
}

bool AusgangNimmtTeil(int o) {
  const AusgangTeilA* a = Ausgang_TeilA(Ausgang_DescriptorOf(o));
  return a != nullptr && (a->Optionen & Ausgang_OBlockierschutz_Bit) != 0;
}

const AktorTeilA* Aktor(int n) { return Aktor_TeilA(Aktor_DescriptorOf(n)); }

// The sweep's state is written only when it changes, and never asks for a
// settings write of its own: one of its values lies in settings block A, and
// a write asked for every cycle would put the block's write off for as long
// as the controller runs, so that no setting changed meanwhile survived a
// power cut.
void Merke(RegelungWert& wert, int32_t inhalt) {
  if (Regelung_Lese(wert) != inhalt) Regelung_Schreibe(wert, inhalt, true);
}

// The actuator of the channel under the cursor: for a relay the actuator
// whose own relay it is (one that also owns a signal output is exercised at
// its output's turn, where the output drives it), for an output the one
// bound to it.
int AktorVon(int relais, int ausgang) {
  for (int n = 1; n <= kAktoren; ++n) {
    const AktorTeilA* a = Aktor(n);
    if (a == nullptr || a->Funktion == 0) continue;
    if (relais > 0 && a->RelaisNr == relais && a->AusgangNr == 0) return n;
    if (relais == 0 && ausgang > 0 && a->AusgangNr == ausgang) return n;
  }
  return 0;
}

}  // namespace

void Regelung_Blockierschutz(Umgebung* env) {
  // 1. The start, once per day at the start minute.
  bool gestartet = false;
  bool beendet = false;
  if (static_cast<int32_t>(env->systemzeit) != Regelung_Lese(startzeit)) {
    Merke(startzeitErreicht, 0);
  } else if (Regelung_Lese(startzeitErreicht) == 0) {
    Merke(startzeitErreicht, 1);
    if (Regelung_Lese(status) != 10) {
      Merke(status, 10);
      Merke(aktorNr, 0);
      Merke(relaisNr, 0);
      Merke(ausgangNr, 0);
      Merke(timer, 0);
      gestartet = true;
    }
  }

  if (Regelung_Lese(status) == 10) {
    // A stored run time of 0 (raw writes take no limits) runs for one cycle.
    const int32_t dauer = Regelung_Lese(laufzeit) < 1 ? 1 : Regelung_Lese(laufzeit);
    int32_t relais = Regelung_Lese(relaisNr);
    int32_t ausgang = Regelung_Lese(ausgangNr);
    int32_t aktor = Regelung_Lese(aktorNr);
    int32_t t = Regelung_Lese(timer);

    // 3. Whether to move on.
    bool weiter = aktor == 0;
    if (!weiter) {
      if (t < dauer) ++t;
      else weiter = true;
    }
    if (relais >= 1 ? !RelaisNimmtTeil(relais) : (ausgang > 0 && !AusgangNimmtTeil(ausgang))) weiter = true;

    // 4. Move on to the next channel with an actuator that takes part.
    if (weiter) {
      t = 0;
      if (relais == 0 && ausgang == 0) relais = 1;
      else if (relais > 0) ++relais;
      else ++ausgang;
      aktor = 0;
      for (;;) {
        if (relais > 45) {
          relais = 0;
          ausgang = 1;
        }
        if (ausgang > 4) ausgang = 0;
        if (relais == 0 && ausgang == 0) break;
        if (relais > 0 ? RelaisNimmtTeil(relais) : AusgangNimmtTeil(ausgang)) {
          aktor = AktorVon(relais, ausgang);
          if (aktor != 0) break;
        }
        if (relais > 0) ++relais;
        else ++ausgang;
      }
    }
    Merke(relaisNr, relais);
    Merke(ausgangNr, ausgang);
    Merke(aktorNr, aktor);
    Merke(timer, t);

    // 5. Requests: the selected actuator runs, the others taking part wait.
    for (int n = 1; n <= kAktoren; ++n) {
      const AktorTeilA* a = Aktor(n);
      if (a == nullptr || a->Funktion == 0) continue;
      const uint16_t funktion = static_cast<uint16_t>(a->Funktion);
      if (n == aktor) {
        Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, funktion, 1, kPrioritaet, 100);
      } else if (a->AusgangNr != 0 ? AusgangNimmtTeil(a->AusgangNr) : RelaisNimmtTeil(a->RelaisNr)) {
        Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, funktion, 1, kPrioritaet, 0);
      }
    }

    // 6. Progress, or the end of the sweep.
    if (aktor != 0) {
      Merke(fortschritt, t * 100 / dauer);
    } else {
      Merke(status, 9);
      beendet = true;
    }
  }

  // 7. Idle.
  if (Regelung_Lese(status) != 10) {
    Merke(status, 9);
    Merke(aktorNr, 0);
    Merke(relaisNr, 0);
    Merke(ausgangNr, 0);
    Merke(timer, 0);
    Merke(fortschritt, 0);
  }

  // 8. The status screen follows the sweep.
  if (beendet && Menu_GetCurrentMenuId() == kMenuStatusBlockierschutz) Menu_Back();
  if (gestartet && !beendet && Menu_GetIdleTicks() >= 30) Menu_Jump(kMenuStatusBlockierschutz);
}

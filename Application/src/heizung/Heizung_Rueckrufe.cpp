// The on-change callbacks of the heat requests' relay and output, of thermal
// disinfection and of the heating circuits' operating mode.
#include "heizung/Heizung_Rueckrufe.h"

#include <cstdio>
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Limits.h"
#include "Values_Model.h"
#include "heizung/Heizung_Heizkreis.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

constexpr int32_t kBetriebsartUrlaub = 4;
constexpr uint16_t kEventUrlaub = 0x1113;

// Puts a channel's stored settings back to the factory defaults and has
// the settings store write them.
template <typename Teil>
bool Werkseinstellung(Teil* teil) {
  auto* p = reinterpret_cast<uint8_t*>(teil);
  if (p == nullptr || p < Persistents_BlockA || p + sizeof(Teil) > Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) {
    return false;
  }
  std::memcpy(p, Persistents_DefaultsA + (p - Persistents_BlockA), sizeof(Teil));
  Persistents_NotifyChanged(p, sizeof(Teil), 0);
  return true;
}

void RelaisZuruecksetzen(int32_t n) {
  // 0 is no relay; a number beyond the relays names none.
  if (n != 0) Werkseinstellung(Relais_TeilA(Relais_GetRecord(n)));
}

void RelaisGewechselt(int32_t oldValue, int32_t newValue) {
  if (newValue == oldValue) return;
  RelaisZuruecksetzen(newValue);
  RelaisZuruecksetzen(oldValue);
}

// The output a heat request drives: a 0-10 V signal on the solar profile,
// speed-controlled from 1 to 100 %, in automatic mode.
void AusgangFuerAnforderung(int32_t n) {
  if (n == 0) return;
  AusgangTeilA* a = Ausgang_TeilA(Ausgang_GetRecord(n));
  if (!Werkseinstellung(a)) return;
  uint8_t optionen = static_cast<uint8_t>(a->Optionen | Ausgang_Signal_Bit | Ausgang_ODrehzahl_Bit);
  optionen = static_cast<uint8_t>(optionen & ~(Ausgang_Profil_Bit | Ausgang_OAdapter_Bit | Ausgang_OInvertiert_Bit |
                                                Ausgang_OBlockierschutz_Bit));
  a->Optionen = optionen;
  a->MinDrehzahl = 1;
  a->MaxDrehzahl = 100;
  a->Handbetrieb = 2;
  Persistents_NotifyChanged(a, sizeof *a, 0);
}

void AusgangGewechselt(int32_t oldValue, int32_t newValue) {
  if (newValue == oldValue) return;
  AusgangFuerAnforderung(newValue);
  if (oldValue != 0) Werkseinstellung(Ausgang_TeilA(Ausgang_GetRecord(oldValue)));
}

void AbbruchEingeschaltet(int n, int32_t oldValue, int32_t newValue) {
  if (oldValue != 0 || newValue != 1) return;
  char name[48];
  std::snprintf(name, sizeof name, "Heizung_Wf%d_ThDesinfektion_dtAbbruch", n);
  const ValueId abbruch = Values_FindIdByName(name);
  // The abort time is described with the option now on: it must lie above
  // the planned time by the rule's gap.
  if (abbruch != 0) Values_ClampToLimits(abbruch);
}

void BetriebsartGeaendert(int n, int32_t newValue) {
  if (newValue != kBetriebsartUrlaub) return;
  if (Values_GetById(Values_FindIdByName("Urlaubsfunktion_Tage")) != 0) return;
  // The circuit keeps its holiday mode while the display asks for the days.
  Heizung_OnBetriebsartChange(n, newValue);
  Menu_PostEvent(kEventUrlaub, 0, 0);
}

}  // namespace

#define HEIZUNG_ANFORDERUNG_RUECKRUFE(n)                                             \
  HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung##n##_Relais1_Nr_OnChange) {             \
    (void)id;                                                                        \
    (void)record;                                                                    \
    RelaisGewechselt(oldValue, newValue);                                            \
  }                                                                                  \
  HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung##n##_Ausgang1_Nr_OnChange) {            \
    (void)id;                                                                        \
    (void)record;                                                                    \
    AusgangGewechselt(oldValue, newValue);                                           \
  }
HEIZUNG_ANFORDERUNG_RUECKRUFE(1)
HEIZUNG_ANFORDERUNG_RUECKRUFE(2)
#undef HEIZUNG_ANFORDERUNG_RUECKRUFE

#define HEIZUNG_WF_RUECKRUF(n)                                                       \
  HEIZUNG_RUECKRUF(Heizung_Wf##n##_ThDesinfektion_OAbbruch_OnChange) {               \
    (void)id;                                                                        \
    (void)record;                                                                    \
    AbbruchEingeschaltet(n, oldValue, newValue);                                     \
  }
HEIZUNG_WF_RUECKRUF(1)
HEIZUNG_WF_RUECKRUF(2)
HEIZUNG_WF_RUECKRUF(3)
HEIZUNG_WF_RUECKRUF(4)
HEIZUNG_WF_RUECKRUF(5)
HEIZUNG_WF_RUECKRUF(6)
HEIZUNG_WF_RUECKRUF(7)
HEIZUNG_WF_RUECKRUF(8)
HEIZUNG_WF_RUECKRUF(9)
HEIZUNG_WF_RUECKRUF(10)
HEIZUNG_WF_RUECKRUF(11)
HEIZUNG_WF_RUECKRUF(12)
HEIZUNG_WF_RUECKRUF(13)
HEIZUNG_WF_RUECKRUF(14)
HEIZUNG_WF_RUECKRUF(15)
HEIZUNG_WF_RUECKRUF(16)
#undef HEIZUNG_WF_RUECKRUF

// Each write of holiday mode asks, also when the mode was holiday already.
#define HEIZUNG_HK_RUECKRUF(n)                                                       \
  HEIZUNG_RUECKRUF(Heizung_Heizkreis##n##_Betriebsart_OnChange) {                    \
    (void)id;                                                                        \
    (void)record;                                                                    \
    (void)oldValue;                                                                  \
    BetriebsartGeaendert(n, newValue);                                                  \
  }
HEIZUNG_HK_RUECKRUF(1)
HEIZUNG_HK_RUECKRUF(2)
HEIZUNG_HK_RUECKRUF(3)
HEIZUNG_HK_RUECKRUF(4)
HEIZUNG_HK_RUECKRUF(5)
HEIZUNG_HK_RUECKRUF(6)
HEIZUNG_HK_RUECKRUF(7)
#undef HEIZUNG_HK_RUECKRUF

// The on-change callbacks of thermal disinfection and of the heating
// circuits' operating mode.
#include "heizung/Heizung_Rueckrufe.h"

#include <cstdio>

#include "App_Neighbours.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Limits.h"

namespace {

constexpr int32_t kBetriebsartUrlaub = 4;
constexpr uint16_t kEventUrlaub = 0x1113;

void AbbruchEingeschaltet(int n, int32_t oldValue, int32_t newValue) {
  if (oldValue != 0 || newValue != 1) return;
  char name[48];
  std::snprintf(name, sizeof name, "Heizung_Wf%d_ThDesinfektion_dtAbbruch", n);
  const ValueId abbruch = Values_FindIdByName(name);
  // The abort time is described with the option now on: it must lie above
  // the planned time by the rule's gap.
  if (abbruch != 0) Values_ClampToLimits(abbruch);
}

void BetriebsartGeaendert(int32_t newValue) {
  if (newValue != kBetriebsartUrlaub) return;
  if (Values_GetById(Values_FindIdByName("Urlaubsfunktion_Tage")) != 0) return;
  Menu_PostEvent(kEventUrlaub, 0, 0);
}

}  // namespace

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
    BetriebsartGeaendert(newValue);                                                  \
  }
HEIZUNG_HK_RUECKRUF(1)
HEIZUNG_HK_RUECKRUF(2)
HEIZUNG_HK_RUECKRUF(3)
HEIZUNG_HK_RUECKRUF(4)
HEIZUNG_HK_RUECKRUF(5)
HEIZUNG_HK_RUECKRUF(6)
HEIZUNG_HK_RUECKRUF(7)
#undef HEIZUNG_HK_RUECKRUF

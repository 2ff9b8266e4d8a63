// The heat-quantity chart and the busy screen (see Menu_Diagramm.h).
#include "menu/Menu_Diagramm.h"

#include <cstdio>

#include "Menu_Tables.h"
#include "Persistents_Locks.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Engine.h"

namespace {

// Bounds the meter numbers and sizes kGraphen. Raising it also needs another MENU_WMZ_GRAPH entry,
// since a missing one would leave an empty descriptor.
constexpr int32_t kWmzAnzahl = 7;
constexpr uint32_t kScreenWidth = MENU_SCREEN_WIDTH;

// History sample k (0 newest .. 7 oldest) of meter n.
int32_t Probe(int32_t n, int32_t k) {
  // A meter without this block answers -1, which Menu_WmzGraph_Balken takes as "no sample". The
  // index k is used directly and must lie in 0 to 7.
  const WmzTeilB* b = Wmz_TeilB(Wmz_DescriptorOf(n));
  if (b == nullptr) return -1;
  const int32_t proben[8] = {b->Verlauf0_Wh, b->Verlauf1_Wh, b->Verlauf2_Wh, b->Verlauf3_Wh,
                             b->Verlauf4_Wh, b->Verlauf5_Wh, b->Verlauf6_Wh, b->Verlauf7_Wh};
  return proben[k];
}

// The chart calls its bar function with the bar index alone, so the meter number is fixed as a
// template argument, giving one function per meter.
template <int32_t N>
int32_t Balken(int32_t i) {
  return Menu_WmzGraph_Balken(N, i);
}

#define MENU_WMZ_GRAPH(n)                                                                                   \
  BarChartDesc{Gfx_SetPixel, Gfx_DrawBitmap, Gfx_DrawText16, 4, 14, 120, 48, &Chart_ArrowY, &Chart_ArrowX, \
               &Chart_ZeroMark, &Font_Tiny, Balken<n>, MENU_WMZ_GRAPH_BALKEN, 10, 6, 0, 999999,           \
               Menu_WmzGraph_EnergieText}
const BarChartDesc kGraphen[kWmzAnzahl] = {MENU_WMZ_GRAPH(1), MENU_WMZ_GRAPH(2), MENU_WMZ_GRAPH(3), MENU_WMZ_GRAPH(4),
                                           MENU_WMZ_GRAPH(5), MENU_WMZ_GRAPH(6), MENU_WMZ_GRAPH(7)};
#undef MENU_WMZ_GRAPH

// The chart shown: the meter's name value and its descriptor.
struct Graph {
  int32_t wmz;
  ValueId nameId;
  const BarChartDesc* beschreibung;
};
// Empty until a chart row is chosen. The null descriptor makes ZeichneGraph stop after clearing
// the screen.
Graph graph{};

// The busy screen's picture: 0 the first, 1 the second.
uint32_t bild = 0;

// The format must contain exactly one %d, and the finished name has to fit 31 characters.
ValueId Id(const char* format, int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, format, static_cast<int>(n));
  return Values_FindIdByName(name);
}

bool MbtuGewaehlt() { return Values_GetById(ValueId_EnergySelector) != 0; }

void ZeichneGraph() {
  Gfx_Clear();
  if (graph.beschreibung == nullptr) return;
  Values_ClearLine();
  Values_AppendTextById(graph.nameId, Values_GetById(graph.nameId), MENU_PRINT_NUMBER_UNIT);
  Values_AppendUtf8(MbtuGewaehlt() ? " [MBTU]" : " [kWh]");
  uint16_t titel[MENU_TEXT_CAPACITY + 1];
  // The title is copied out of the shared line and drawn before the chart, because the chart's
  // text callback may clear that line.
  Gfx_CopyText16(titel, Values_GetLine(), MENU_TEXT_CAPACITY + 1);
  const int32_t w = static_cast<int32_t>(Gfx_TextWidth16(titel, &Font_Small, kScreenWidth, 0, GFX_TEXT_SHORTEN));
  Gfx_DrawText16(titel, &Font_Small, static_cast<uint32_t>((static_cast<int32_t>(kScreenWidth) - w) >> 1), 0);
  Gfx_DrawBarChart(graph.beschreibung);
}

}  // namespace

// Bar 0 is the oldest step, sample 6 minus sample 7, and bar 6 the newest, sample 0 minus sample
// 1. An index outside the chart gives 0, whereas a missing sample gives -1.
int32_t Menu_WmzGraph_Balken(int32_t n, int32_t i) {
  if (n < 1 || n > kWmzAnzahl || i < 0 || i >= MENU_WMZ_GRAPH_BALKEN) return 0;
  const int64_t neuer = Probe(n, 6 - i);
  const int64_t aelter = Probe(n, 7 - i);
  if (neuer < 0 || aelter < 0) return -1;
  // Adding the modulus first keeps the difference positive when the counter has wrapped. If the
  // modulus were 1000, a step from 990 to 20 would give (20 + 1000 - 990) % 1000 = 30. The 64-bit
  // operands keep the sum from overflowing.
  return static_cast<int32_t>((neuer + MENU_WMZ_GRAPH_UEBERTRAG - aelter) % MENU_WMZ_GRAPH_UEBERTRAG);
}

void Menu_WmzGraph_EnergieText(uint32_t append, int32_t wh, uint32_t flags) {
  if ((append & VALUE_TEXT_APPEND) == 0) Values_ClearLine();
  const bool mbtu = MbtuGewaehlt();
  if ((flags & VALUE_TEXT_NUMBER) != 0) {
    // One BTU is 0.293071 Wh, and the further division by 1000 gives thousands of BTU. Both units
    // are cut to whole numbers: 2931 Wh shows as 10 MBTU or 2 kWh.
    const int32_t zahl = mbtu ? static_cast<int32_t>(static_cast<double>(wh) / 0.293071 / 1000.0) : wh / 1000;
    Values_AppendNumber(zahl, 10, 12, 0, 0);
  }
  if ((flags & VALUE_TEXT_UNIT) != 0) Values_AppendUtf8(mbtu ? " MBTU" : " kWh");
}

const BarChartDesc* Menu_WmzGraph_Beschreibung(int32_t n) {
  return n >= 1 && n <= kWmzAnzahl ? &kGraphen[n - 1] : nullptr;
}

int32_t Menu_WmzGraph_GetWmz() { return graph.wmz; }

// OK on a heat meter's "Chart" row: its second value, the meter's newest
// history sample, names the meter.
void Menu_ActionCommand_ZeigeWmzGraph(const MenuItem* item) {
  if (item == nullptr) return;
  for (int32_t n = 1; n <= kWmzAnzahl; ++n) {
    // The check for 0 comes first, because a row without a second value could otherwise match a
    // meter whose name lookup also gives 0.
    if (item->secondValue == 0 || item->secondValue != Id("Wmz%d_Verlauf0_Wh", n)) continue;
    // Set before the jump, since the chart screen draws from this state and receives no meter
    // number itself.
    graph = Graph{n, Id("Wmz%d_Name", n), &kGraphen[n - 1]};
    Menu_Jump(MENU_BarChart);
    return;
  }
}

int32_t Menu_BarChart_Screen(uint16_t code, uint16_t param, uint32_t value) {
  switch (code) {
    case MENU_EVENT_DRAW:
      ZeichneGraph();
      Anzeige_FlushDisplay();
      return 1;
    case MENU_KEY_PREV:
    case MENU_KEY_NEXT:
    case MENU_KEY_LEFT:
    case MENU_KEY_RIGHT:
    case MENU_KEY_OK:
    case MENU_KEY_HANDBETRIEB:
      // These keys do nothing on the chart but count as use, so they restart the idle count and
      // are not passed on.
      Menu_ResetIdleCount();
      return 1;
    case MENU_KEY_BACK:
      Menu_Back();
      return 1;
    default:
      if (Anzeige_HandleCommonEvent(code, param) != 0) return 1;
      return Menu_HandleListEvent(code, param, value, 0);
  }
}

// Never passes anything on: the global keys and the home time-out do not
// reach the display while the bus rewrites the settings.
int32_t Menu_BulkValueTransaction_Screen(uint16_t code, uint16_t param, uint32_t) {
  switch (code) {
    case MENU_EVENT_ENTERED:
      Menu_ResetIdleCount();
      bild = 0;
      return 0;
    case MENU_EVENT_DRAW:
      Gfx_Clear();
      Gfx_DrawBitmap(0, 0, bild == 0 ? &Busy_PictureA : &Busy_PictureB, 0);
      Anzeige_FlushDisplay();
      return 1;
    case MENU_EVENT_TICK:
      // Switches between 0 and 1, so the two pictures alternate with each tick.
      bild ^= 1u;
      Menu_RequestRedraw();
      // While the settings are locked, each tick restarts the idle count and the screen stays. It
      // closes on a tick that finds the lock free and param above 4.
      if (Persistents_IsLocked() != 0) {
        Menu_ResetIdleCount();
      } else if (param > 4) {
        Menu_Back();
      }
      return 0;
    default:
      // Reports each remaining key as handled, including back, so the user cannot leave this
      // screen by hand.
      return Menu_IsKey(code) ? 1 : 0;
  }
}

uint32_t Menu_BulkValueTransaction_GetFrame() { return bild; }

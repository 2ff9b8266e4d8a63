#pragma once
// The heat-quantity chart of a heat meter (the last seven days as bars, from
// the eight-sample history each meter keeps in its stored counters) and the
// busy screen that covers the display while the bus rewrites many settings.
#include <cstdint>

#include "menu/Menu_Model.h"
#include "menu/Menu_Render.h"

inline constexpr int32_t MENU_WMZ_GRAPH_BALKEN = 7;
// The counters carry over at 10^9 Wh.
inline constexpr int64_t MENU_WMZ_GRAPH_UEBERTRAG = 1000000000;

// Bar i (0..6, 6 = today) of meter n: the counter difference of history
// samples 6 - i and 7 - i modulo 10^9; -1 when either sample has no value;
// 0 for any other i or meter.
int32_t Menu_WmzGraph_Balken(int32_t n, int32_t i);
// The energy text of a value in Wh: flag 4 the number (kWh, or MBTU with the
// energy selector set), flag 8 the unit; flag 1 appends to the line.
void Menu_WmzGraph_EnergieText(uint32_t append, int32_t wh, uint32_t flags);
// The chart descriptor of meter n = 1..7 (null for any other n).
const BarChartDesc* Menu_WmzGraph_Beschreibung(int32_t n);
// The meter the chart shows (1..7, 0 before the first choice).
int32_t Menu_WmzGraph_GetWmz();

int32_t Menu_BarChart_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_BulkValueTransaction_Screen(uint16_t code, uint16_t param, uint32_t value);
// The busy screen's picture shown next (0 first, 1 second).
uint32_t Menu_BulkValueTransaction_GetFrame();

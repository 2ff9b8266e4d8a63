#pragma once
// The weekly-timer screens: the overview of the day groups (days with the
// same windows), the group view with up to six windows over a 24-hour
// timeline, the window view, the day selection that forms a new group and
// the group selection that copies windows from another group. They edit a
// buffer of minutes loaded from the week program of a time switch and store
// it back (86 bytes with the valid bit) after every change.
#include <cstdint>

#include "Values_Directory.h"

inline constexpr int32_t WSU_TAGE = 7;
inline constexpr int32_t WSU_FENSTER = 6;
inline constexpr int32_t WSU_ERGEBNIS_SPEICHERN = 1234;
inline constexpr int32_t WSU_ERGEBNIS_LOESCHEN = 4321;

// Opens the overview for the program value (format 282, or the value after
// it) with the title value.
void WsuMenu_Open(uint16_t programId, uint16_t titleId);
int WsuMenu_Initialize();
// The weekly timer at start-up, before the control core.
void Anzeige_Wochenschaltuhr_Initialize();

// A window packed as start | end << 16 (0 none; 00:00 to 00:00 has end 1440).
uint32_t WsuMenu_PackWindow(int32_t start, int32_t end);
void WsuMenu_UnpackWindow(uint32_t packed, int32_t* start, int32_t* end);
// The edit buffer in minutes (-1 unset), day 0 Monday, entries start/end of the windows.
int16_t WsuMenu_GetBufferEntry(int32_t day, int32_t entry);
// Regroups the days; groups whose mask equals exclude (when not 0) are dropped.
void WsuMenu_RebuildGroups(uint8_t exclude);
// Opens the group view of the days in the mask.
void WsuMenu_OpenGroup(uint8_t mask);

// The timeline bars of a window as the time switches run it: up to two
// column ranges [from, to) of 15 minutes each; 0 bars for an empty window.
struct WsuBalken {
  int32_t from;
  int32_t to;
};
int32_t WsuMenu_TimelineBars(uint32_t packed, WsuBalken bars[2]);

int32_t Menu_HandleWochenschaltuhr(uint16_t code, uint16_t param, uint32_t value);

// Print and describe functions of the working values.
void WsuMenu_PrintZeit(ValueId id, int32_t value, ValueTextMode mode);
void WsuMenu_PrintZeitfenster(ValueId id, int32_t value, ValueTextMode mode);
void WsuMenu_PrintTagesmaske(ValueId id, int32_t value, ValueTextMode mode);
void WsuMenu_PrintUeberschrift(ValueId id, int32_t value, ValueTextMode mode);
void WsuMenu_InfoZeit(ValueId id, int32_t value, ValueInfo* info);

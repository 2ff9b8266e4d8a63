// The weekly-timer screens (see Menu_Wochenprogramm.h).
#include "menu/Menu_Wochenprogramm.h"

#include <cstring>

#include "Gfx.h"
#include "Menu_Tables.h"
#include "Persistents_Locks.h"
#include "Tvm_Fatal.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Templates.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Actions.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "menu/Menu_Standard.h"
#include "regelung/Wsu.h"

namespace {

// Each window takes two neighbouring entries: window i has its start at 2 * i and its end at 2 * i
// + 1.
constexpr int32_t kEintraege = 2 * WSU_FENSTER;
constexpr int32_t kMinutenProTag = 1440;
// Marks an unused quarter-hour byte in the stored program. BerechneTagesauswahl uses the same
// number as the name value of a covered row.
constexpr uint8_t kUnbelegt = 255;
constexpr uint16_t kFormatProgramm = 282;
constexpr uint16_t kFormatSchaltuhr = 283;
constexpr uint32_t kProgrammBytes = 86;
// One pixel column per quarter hour: 1440 / 15 = 96, so an hour is 4 columns wide.
constexpr int32_t kSpalten = 96;
constexpr uint32_t kAchseX = 16;
constexpr uint32_t kAchseY = 24;
constexpr uint32_t kBalkenY = 18;

// Value id of the week being edited. WsuMenu_Open sets it before LoadBuffer, because Programm
// finds the stored data by it.
uint16_t programId = 0;
uint16_t titleId = 0;
// Working copy of the week in minutes since midnight, -1 for an unused entry. An end at midnight
// is held as 0, not 1440, so that equal days stay equal when WsuMenu_RebuildGroups compares them
// byte by byte.
int16_t buffer[WSU_TAGE][kEintraege];
// Day mask of the group being copied into. It is kept here because the group selection rebuilds
// its list on each visibility event and must leave that group out each time.
uint8_t ausgeschlossen = 0;
// The group view slot the window screen was opened for. It holds only until FensterZurueck has
// written the slot, as the sorting after that may move the window to another one.
ValueId fensterId = 0;

// Day masks of the groups, bit 0 for Monday to bit 6 for Sunday, 0 for an unused group. Seven are
// enough even when every day differs.
constexpr ValueId kGruppen[WSU_TAGE] = {
    ValueId_WsuMenu_Gruppe1_TageauswahlMaske, ValueId_WsuMenu_Gruppe2_TageauswahlMaske,
    ValueId_WsuMenu_Gruppe3_TageauswahlMaske, ValueId_WsuMenu_Gruppe4_TageauswahlMaske,
    ValueId_WsuMenu_Gruppe5_TageauswahlMaske, ValueId_WsuMenu_Gruppe6_TageauswahlMaske,
    ValueId_WsuMenu_Gruppe7_TageauswahlMaske};
// Packed windows of the open group. These values are the edit state: SchreibeGruppe copies them
// from here into the buffer.
constexpr ValueId kAnsicht[WSU_FENSTER] = {
    ValueId_WsuMenu_Gruppenansicht_Zeitfenster1, ValueId_WsuMenu_Gruppenansicht_Zeitfenster2,
    ValueId_WsuMenu_Gruppenansicht_Zeitfenster3, ValueId_WsuMenu_Gruppenansicht_Zeitfenster4,
    ValueId_WsuMenu_Gruppenansicht_Zeitfenster5, ValueId_WsuMenu_Gruppenansicht_Zeitfenster6};
// Packed windows of the group under the cursor in the group selection. They are only drawn and
// never written back to the buffer.
constexpr ValueId kVorschau[WSU_FENSTER] = {
    ValueId_WsuMenu_Gruppenauswahl_Zeitfenster1, ValueId_WsuMenu_Gruppenauswahl_Zeitfenster2,
    ValueId_WsuMenu_Gruppenauswahl_Zeitfenster3, ValueId_WsuMenu_Gruppenauswahl_Zeitfenster4,
    ValueId_WsuMenu_Gruppenauswahl_Zeitfenster5, ValueId_WsuMenu_Gruppenauswahl_Zeitfenster6};

// The day selection's rows: choice bit, row-name value and the days it stands for.
struct TagesZeile {
  ValueId auswahl;
  ValueId name;
  // Bit 0 is Monday and bit 6 Sunday, so 0x1F is Monday to Friday and 0x60 the weekend.
  uint8_t tage;
};
// The order matters: a row's index becomes its name value, and WsuMenu_PrintTagesmaske takes the
// single days from index 3 on.
constexpr TagesZeile kTagesZeilen[] = {
    {ValueId_WsuMenu_Tageauswahl_MoBisSo_Auswahl, ValueId_WsuMenu_Tageauswahl_MoBisSo_Name, 0x7F},
    {ValueId_WsuMenu_Tageauswahl_MoBisFr_Auswahl, ValueId_WsuMenu_Tageauswahl_MoBisFr_Name, 0x1F},
    {ValueId_WsuMenu_Tageauswahl_SaBisSo_Auswahl, ValueId_WsuMenu_Tageauswahl_SaBisSo_Name, 0x60},
    {ValueId_WsuMenu_Tageauswahl_Mo_Auswahl, ValueId_WsuMenu_Tageauswahl_Mo_Name, 0x01},
    {ValueId_WsuMenu_Tageauswahl_Di_Auswahl, ValueId_WsuMenu_Tageauswahl_Di_Name, 0x02},
    {ValueId_WsuMenu_Tageauswahl_Mi_Auswahl, ValueId_WsuMenu_Tageauswahl_Mi_Name, 0x04},
    {ValueId_WsuMenu_Tageauswahl_Do_Auswahl, ValueId_WsuMenu_Tageauswahl_Do_Name, 0x08},
    {ValueId_WsuMenu_Tageauswahl_Fr_Auswahl, ValueId_WsuMenu_Tageauswahl_Fr_Name, 0x10},
    {ValueId_WsuMenu_Tageauswahl_Sa_Auswahl, ValueId_WsuMenu_Tageauswahl_Sa_Name, 0x20},
    {ValueId_WsuMenu_Tageauswahl_So_Auswahl, ValueId_WsuMenu_Tageauswahl_So_Name, 0x40},
};

// Callers rely on this not returning: Menu_ActionCommand_ShowWochenschaltuhr reads its item right
// after the check that ends here for a null item.
[[noreturn]] void Unsupported(const char* source, int line) {
  Tvm_FatalError(source, line, "Unsupported root type ID");
}

// The kind of a value's description, or 0 for id 0 and for ids without a record, so callers can
// compare the result without checking the id first.
uint16_t Format(ValueId id) {
  if (id == 0 || Values_FindRecordById(id) == nullptr) return 0;
  ValueInfo info{};
  Values_DescribeById(id, Values_GetById(id), &info);
  return info.kind;
}

// Searches the time switches, numbered from 1, for the one whose week is being edited. The result
// is null when none matches.
WsuTeilA* Programm() {
  for (int32_t n = 1; n <= WSU_ANZAHL; ++n) {
    const WsuEintrag* e = Wsu_Get(n);
    if (e->wocheId == programId) return e->programm;
  }
  return nullptr;
}

uint8_t* TagDaten(WsuTeilA* p, int32_t tag) {
  uint8_t* tage[WSU_TAGE] = {p->Schaltuhr_Woche_TagMo_Daten, p->Schaltuhr_Woche_TagDi_Daten,
                             p->Schaltuhr_Woche_TagMi_Daten, p->Schaltuhr_Woche_TagDo_Daten,
                             p->Schaltuhr_Woche_TagFr_Daten, p->Schaltuhr_Woche_TagSa_Daten,
                             p->Schaltuhr_Woche_TagSo_Daten};
  return tage[tag];
}

// Turns stored quarter hours into minutes: 34 becomes 510, which is 08:30. Without a program, or
// while its initialised bit is clear, the stored bytes are ignored and the whole week starts
// empty.
void LoadBuffer() {
  WsuTeilA* p = Programm();
  const bool gueltig = p != nullptr && (p->Programm & Wsu_Schaltuhr_Woche_Initialisiert_Bit) != 0;
  for (int32_t d = 0; d < WSU_TAGE; ++d) {
    const uint8_t* daten = gueltig ? TagDaten(p, d) : nullptr;
    for (int32_t i = 0; i < kEintraege; ++i) {
      buffer[d][i] = static_cast<int16_t>(daten == nullptr || daten[i] == kUnbelegt ? -1 : daten[i] * 15);
    }
  }
}

// The reverse of LoadBuffer: 510 minutes become 34, and any negative entry becomes 255. The
// division rounds down to the quarter hour, so 08:40 is stored as 08:30.
void StoreBuffer() {
  WsuTeilA* p = Programm();
  if (p == nullptr) return;
  for (int32_t d = 0; d < WSU_TAGE; ++d) {
    uint8_t* daten = TagDaten(p, d);
    for (int32_t i = 0; i < kEintraege; ++i) {
      daten[i] = buffer[d][i] < 0 ? kUnbelegt : static_cast<uint8_t>(buffer[d][i] / 15);
    }
  }
  // Without this bit LoadBuffer would treat the bytes just written as an empty week. It is set
  // before the change is reported, so that it belongs to the reported state.
  p->Programm |= Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  Persistents_NotifyChanged(p, kProgrammBytes, 0);
}

// The lowest day in the mask, for example 5 (Saturday) for 0x60, and -1 for an empty mask. The
// days of a group have equal windows, so its first day can stand for all of them.
int32_t ErsterTag(uint8_t maske) {
  for (int32_t d = 0; d < WSU_TAGE; ++d) {
    if ((maske >> d) & 1u) return d;
  }
  return -1;
}

// The six windows of a day, packed, into the values given.
void FensterDesTages(int32_t tag, const ValueId* ziel) {
  for (int32_t i = 0; i < WSU_FENSTER; ++i) {
    // A negative day clears all the target values, which is how the preview is emptied when the
    // cursor is not on a group.
    const uint32_t w = tag >= 0 ? WsuMenu_PackWindow(buffer[tag][2 * i], buffer[tag][2 * i + 1]) : 0;
    Values_SetRawById(ziel[i], static_cast<int32_t>(w));
  }
}

uint32_t Fenster(int32_t i) { return static_cast<uint32_t>(Values_GetById(kAnsicht[i])); }

// Bubble sort that moves the empty windows to the back. The end is in the upper half of a packed
// window, so the end decides first and the start only between equal ends: 06:00-08:00 comes before
// 05:00-09:00.
void SortiereFenster() {
  uint32_t w[WSU_FENSTER];
  for (int32_t i = 0; i < WSU_FENSTER; ++i) w[i] = Fenster(i);
  for (int32_t pass = 0; pass < WSU_FENSTER - 1; ++pass) {
    for (int32_t i = 0; i + 1 < WSU_FENSTER; ++i) {
      const bool tauschen = (w[i] == 0 && w[i + 1] != 0) || (w[i] != 0 && w[i + 1] != 0 && w[i] > w[i + 1]);
      if (tauschen) {
        const uint32_t t = w[i];
        w[i] = w[i + 1];
        w[i + 1] = t;
      }
    }
  }
  for (int32_t i = 0; i < WSU_FENSTER; ++i) Values_SetRawById(kAnsicht[i], static_cast<int32_t>(w[i]));
  // After sorting, an empty last slot means that at least one window is still free.
  Values_SetRawById(ValueId_WsuMenu_Gruppenansicht_NeuesZeitfensterMoeglich, w[WSU_FENSTER - 1] == 0 ? 1 : 0);
}

// The group view's windows into every day of its group; stored at once.
void SchreibeGruppe() {
  const auto maske = static_cast<uint8_t>(Values_GetById(ValueId_WsuMenu_Gruppenansicht_Tageauswahl));
  for (int32_t d = 0; d < WSU_TAGE; ++d) {
    if (((maske >> d) & 1u) == 0) continue;
    for (int32_t i = 0; i < WSU_FENSTER; ++i) {
      int32_t start = -1;
      int32_t ende = -1;
      WsuMenu_UnpackWindow(Fenster(i), &start, &ende);
      // WsuMenu_PackWindow turns 00:00-00:00 into an end of 1440. This undoes it, so a full day
      // has the same buffer entries whether it was edited or loaded.
      if (ende == kMinutenProTag) ende = 0;
      buffer[d][2 * i] = static_cast<int16_t>(start);
      buffer[d][2 * i + 1] = static_cast<int16_t>(ende);
    }
  }
  // The whole week is stored, not just the changed days. The groups are rebuilt afterwards because
  // the edited days may now match, or no longer match, other days.
  StoreBuffer();
  WsuMenu_RebuildGroups(0);
}

// Leaves the menu that the callback was pushed with, dropping whatever was
// pushed above it (a confirmation), and hands it the result.
void Verlasse(MenuReturnCallback callback, uint16_t ergebnis) {
  // The stack depth bounds the loop, so it ends even if no entry has this callback.
  for (uint32_t n = 0; n < MENU_STACK_DEPTH && Menu_GetStackDepth() > 0; ++n) {
    const MenuStackEntry* top = Menu_GetStackEntry(Menu_GetStackDepth() - 1);
    if (top != nullptr && top->callback == callback) break;
    Menu_Return(0, 1);
  }
  Menu_Return(ergebnis, 0);
}

// Takes the result of the window screen. The old window is the default, so any result other than
// save or delete writes it back unchanged.
int32_t FensterZurueck(uint16_t ergebnis, uint16_t, uint32_t) {
  Menu_Return(ergebnis, 1);
  int32_t start = -1;
  int32_t ende = -1;
  WsuMenu_UnpackWindow(static_cast<uint32_t>(Values_GetById(fensterId)), &start, &ende);
  if (ergebnis == WSU_ERGEBNIS_SPEICHERN) {
    // If one of the two times is still -1, packing gives 0 and the slot ends up empty.
    start = Values_GetById(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang);
    ende = Values_GetById(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde);
  } else if (ergebnis == WSU_ERGEBNIS_LOESCHEN) {
    start = -1;
    ende = -1;
  }
  Values_SetRawById(fensterId, static_cast<int32_t>(WsuMenu_PackWindow(start, ende)));
  SortiereFenster();
  SchreibeGruppe();
  Menu_RefreshKeepSelection();
  Menu_RequestRedraw();
  return 1;
}

// Copies the window into two separate time values, so editing them leaves the group untouched
// until FensterZurueck takes them over. An empty slot gives -1 for both and counts as a new
// window.
void OeffneFenster(ValueId id) {
  if (id == 0) return;
  int32_t start = -1;
  int32_t ende = -1;
  WsuMenu_UnpackWindow(static_cast<uint32_t>(Values_GetById(id)), &start, &ende);
  Values_SetRawById(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang, start);
  Values_SetRawById(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde, ende);
  Values_SetRawById(ValueId_WsuMenu_Zeitfensteransicht_NichtNeu, start >= 0 && ende >= 0 ? 1 : 0);
  fensterId = id;
  Menu_PushAndEnter(MENU_WsuZeitfensteransicht, FensterZurueck, 0);
}

// Joins the days of the chosen rows, then decides for each row whether it is already covered by
// them.
void BerechneTagesauswahl() {
  uint8_t maske = 0;
  for (const TagesZeile& z : kTagesZeilen) {
    if (Values_GetById(z.auswahl) != 0) maske |= z.tage;
  }
  Values_SetRawById(ValueId_WsuMenu_Tageauswahl_Tageauswahl, maske);
  int32_t index = 0;
  for (const TagesZeile& z : kTagesZeilen) {
    // A row that is not chosen itself but shares a day with the chosen ones is covered. With
    // Monday to Friday chosen, the whole-week row and the five single days are covered, while the
    // weekend rows keep their index.
    const bool verdeckt = Values_GetById(z.auswahl) == 0 && (maske & z.tage) != 0;
    Values_SetRawById(z.name, verdeckt ? kUnbelegt : index);
    ++index;
  }
}

// The result is the chosen day mask. With no day chosen the screen is just left and no group
// opens.
int32_t TageZurueck(uint16_t ergebnis, uint16_t, uint32_t) {
  Menu_Return(ergebnis, 1);
  if ((ergebnis & 0x7F) != 0) WsuMenu_OpenGroup(static_cast<uint8_t>(ergebnis & 0x7F));
  return 1;
}

// Copies the chosen group's windows into the open one. The mask names the source, while
// SchreibeGruppe writes to the days still held in the group view's own day selection.
int32_t GruppeZurueck(uint16_t ergebnis, uint16_t, uint32_t) {
  Menu_Return(ergebnis, 1);
  const auto maske = static_cast<uint8_t>(ergebnis & 0x7F);
  if (maske != 0) {
    FensterDesTages(ErsterTag(maske), kAnsicht);
    SortiereFenster();
    SchreibeGruppe();
    Menu_RefreshKeepSelection();
    Menu_RequestRedraw();
  }
  return 1;
}

// Empties all seven days. They then form one group without windows, which WsuMenu_RebuildGroups
// hides, so the overview shows no group at all.
void LoeschenUebersicht(const MenuItem*, uint32_t ja) {
  if (ja == 0) return;
  for (auto& tag : buffer) {
    for (int16_t& e : tag) e = -1;
  }
  StoreBuffer();
  WsuMenu_RebuildGroups(0);
  Menu_RefreshKeepSelection();
}

void LoeschenGruppe(const MenuItem*, uint32_t ja) {
  if (ja == 0) return;
  for (ValueId id : kAnsicht) Values_SetRawById(id, 0);
  // With all slots cleared, sorting changes no order but sets the flag that a new window is
  // possible.
  SortiereFenster();
  SchreibeGruppe();
  Menu_RefreshKeepSelection();
}

void SpeichernFenster(const MenuItem*, uint32_t ja) {
  // The confirmation may still lie above the window screen, so the result goes through Verlasse
  // and not straight to the top menu.
  if (ja != 0) Verlasse(FensterZurueck, WSU_ERGEBNIS_SPEICHERN);
}

void LoeschenFenster(const MenuItem*, uint32_t ja) {
  if (ja != 0) Verlasse(FensterZurueck, WSU_ERGEBNIS_LOESCHEN);
}

// Finds the time editor by its name in the menu table and falls back to the number editor when the
// name is not there.
uint16_t ZeitEditMenu() {
  for (uint16_t id = 0; id < MENU_COUNT; ++id) {
    if (Menu_Names[id] != nullptr && std::strcmp(Menu_Names[id], "EditTimeValue") == 0) return id;
  }
  return MENU_EditNumberValue;
}

// ---------------------------------------------------------------- timeline

void Balken(const WsuBalken& b, bool schraffiert) {
  // Also drops the empty second bar of a window ending at midnight: 23:00-00:00 gives 92 to 96 and
  // 0 to 0.
  if (b.to <= b.from) return;
  Gfx_FillRect(kAchseX + static_cast<uint32_t>(b.from), kBalkenY, static_cast<uint32_t>(b.to - b.from), 6, GFX_SET);
  if (!schraffiert) return;
  for (int32_t c = b.from; c < b.to; ++c) {
    for (uint32_t r = 1; r <= 5; ++r) {
      // Clears every second pixel in a chequered pattern on the lower five rows. The top row of
      // the six stays solid, so the outline of the bar remains visible.
      if (((r + static_cast<uint32_t>(c)) & 1u) != 0) Gfx_SetPixel(kAchseX + static_cast<uint32_t>(c), kAchseY - r, GFX_CLEAR);
    }
  }
}

// Draws the bars, the hour axis below them, the title and the list rows. A bar is hatched when the
// selected row's parameter is the value of that window.
void ZeichneZeitachse(const ValueId* fenster, const Font* zeilenFont, const Font* labelFont, uint32_t marker) {
  Gfx_Clear();
  const MenuItemState* gewaehlt = Menu_GetSelectedState();
  const ValueId gewaehltesFenster = gewaehlt != nullptr && gewaehlt->item != nullptr ? gewaehlt->item->parameter : 0;
  for (int32_t i = 0; i < WSU_FENSTER; ++i) {
    WsuBalken b[2];
    const int32_t n = WsuMenu_TimelineBars(static_cast<uint32_t>(Values_GetById(fenster[i])), b);
    for (int32_t k = 0; k < n; ++k) Balken(b[k], fenster[i] == gewaehltesFenster);
  }
  Gfx_FillRect(kAchseX, kAchseY, kSpalten, 1, GFX_SET);
  for (uint32_t h = 0; h < 24; ++h) {
    // The hours lie 4 pixels apart. Each sixth one gets a longer tick and a two-digit label moved
    // 3 pixels left, so 06 has its tick at x 40 and its label at 37.
    const uint32_t x = kAchseX + 4 * h;
    Gfx_FillRect(x, kAchseY + 1, 1, h % 6 == 0 ? 3 : 1, GFX_SET);
    if (h % 6 == 0) {
      const uint8_t text[3] = {static_cast<uint8_t>('0' + h / 10), static_cast<uint8_t>('0' + h % 10), 0};
      Gfx_DrawTextUtf8(text, labelFont, x >= 3 ? x - 3 : 0, 30);
    }
  }
  Menu_DrawLine(Menu_GetVisibleState(0), 0, 0, MENU_SCREEN_WIDTH, 14, zeilenFont, zeilenFont);
  const uint32_t rows = Menu_GetRows();
  // Index of the entry that would stand on screen row 0. That row always shows the title, so entry
  // 0 is skipped in the loop below and the list starts at row 1.
  const int32_t oben = Menu_GetSelection() - static_cast<int32_t>(Menu_GetCursorRow());
  for (uint32_t r = 1; r < rows; ++r) {
    const int32_t i = oben + static_cast<int32_t>(r);
    if (i < 1 || i >= static_cast<int32_t>(Menu_GetVisibleCount())) continue;
    Menu_DrawLine(Menu_GetVisibleState(static_cast<uint32_t>(i)), 10, 20 + 14 * r, MENU_SCREEN_WIDTH - 10, 14,
                  zeilenFont, zeilenFont);
  }
  if (marker != 0 && Menu_GetCursorRow() >= 1) {
    Gfx_DrawBitmap(0, 20 + 14 * Menu_GetCursorRow() + 2, &Symbol_SelectionMarker, 0);
  }
}

int32_t ZeitachsenEreignis(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_ENTERED) {
    Menu_SetRows(3);
    // Entry 0 is the title, so the cursor starts on the first row below it.
    Menu_SetSelectionAndCursor(1, 1);
    return 0;
  }
  return Menu_HandleListKeys(code, param, value, 0);
}

}  // namespace

// ---------------------------------------------------------------- windows and groups

uint32_t WsuMenu_PackWindow(int32_t start, int32_t end) {
  // A half-set window counts as empty.
  if (start < 0 || end < 0) return 0;
  // 0 means an empty window, so 00:00-00:00 could not be told from it. It is taken as the full day
  // with end 1440. Other windows that end at midnight keep an end of 0, as their start already
  // makes them non-zero.
  if (start == 0 && end == 0) end = kMinutenProTag;
  return static_cast<uint32_t>(start & 0xFFFF) | (static_cast<uint32_t>(end & 0xFFFF) << 16);
}

void WsuMenu_UnpackWindow(uint32_t packed, int32_t* start, int32_t* end) {
  if (packed == 0) {
    *start = -1;
    *end = -1;
    return;
  }
  *start = static_cast<int32_t>(packed & 0xFFFFu);
  *end = static_cast<int32_t>(packed >> 16);
}

// Checked read access to the buffer: an index out of range reads like an unused entry.
int16_t WsuMenu_GetBufferEntry(int32_t day, int32_t entry) {
  return day >= 0 && day < WSU_TAGE && entry >= 0 && entry < kEintraege ? buffer[day][entry] : -1;
}

// Over midnight the window draws as two bars. A window whose start equals
// its end switches nothing in the time switches and draws no bar.
int32_t WsuMenu_TimelineBars(uint32_t packed, WsuBalken bars[2]) {
  int32_t start = -1;
  int32_t ende = -1;
  WsuMenu_UnpackWindow(packed, &start, &ende);
  if (start < 0 || ende < 0 || start == ende) return 0;
  // The start rounds down and the end up to whole columns, so a started quarter hour is drawn in
  // full: 08:10-08:50 covers columns 32 to 36.
  const int32_t s = start / 15;
  const int32_t e = (ende + 14) / 15;
  // For 22:00-06:00 this gives the bars 88 to 96 and 0 to 24.
  if (start > ende) {
    bars[0] = WsuBalken{s, kSpalten};
    bars[1] = WsuBalken{0, e};
    return 2;
  }
  bars[0] = WsuBalken{s, e};
  return 1;
}

// Puts days with identical buffer rows into one group, numbered by the first day that has them.
// With Monday to Friday alike and an empty weekend, group 1 gets 0x1F and the weekend's group is
// set to 0. The buffer itself is not changed.
void WsuMenu_RebuildGroups(uint8_t exclude) {
  int32_t gruppeVon[WSU_TAGE];
  uint8_t masken[WSU_TAGE] = {};
  int32_t anzahl = 0;
  int32_t leer = -1;
  for (int32_t d = 0; d < WSU_TAGE; ++d) {
    gruppeVon[d] = -1;
    for (int32_t e = 0; e < d && gruppeVon[d] < 0; ++e) {
      // The comparison covers the whole row, so the same windows in another order make a different
      // group.
      if (std::memcmp(buffer[e], buffer[d], sizeof buffer[d]) == 0) gruppeVon[d] = gruppeVon[e];
    }
    if (gruppeVon[d] < 0) {
      gruppeVon[d] = anzahl++;
      bool ohneFenster = true;
      for (int16_t v : buffer[d]) ohneFenster = ohneFenster && v < 0;
      if (ohneFenster) leer = gruppeVon[d];
    }
    masken[gruppeVon[d]] |= static_cast<uint8_t>(1u << d);
  }
  for (int32_t g = 0; g < WSU_TAGE; ++g) {
    // The group without windows and the excluded one keep their number but get mask 0, so the
    // groups after them do not move up.
    if (g == leer || (exclude != 0 && masken[g] == exclude)) masken[g] = 0;
    Values_SetRawById(kGruppen[g], masken[g]);
  }
}

// Shows the windows of the first day in the mask. Days picked by hand may still differ at this
// point; they take over these windows only when SchreibeGruppe next runs.
void WsuMenu_OpenGroup(uint8_t mask) {
  if (mask == 0) return;
  Values_SetRawById(ValueId_WsuMenu_Gruppenansicht_Tageauswahl, mask);
  FensterDesTages(ErsterTag(mask), kAnsicht);
  SortiereFenster();
  Menu_Jump(MENU_WsuGruppenansicht);
}

// Accepts the id of the program value or the id just before it, and ends in a fatal error if
// neither has the program format.
void WsuMenu_Open(uint16_t program, uint16_t title) {
  if (Format(program) != kFormatProgramm) {
    ++program;
    if (Format(program) != kFormatProgramm) Unsupported("Application/src/Menu_Wochenschaltuhr", __LINE__);
  }
  programId = program;
  titleId = title;
  LoadBuffer();
  WsuMenu_RebuildGroups(0);
  Menu_Jump(MENU_WsuUebersicht);
}

int WsuMenu_Initialize() { return 0; }

// The first step of the application's start-up chain.
void Anzeige_Wochenschaltuhr_Initialize() { WsuMenu_Initialize(); }

// Compares whole masks, so a group that merely shares days with the open selection counts as
// another one.
int32_t WsuMenu_IsAndereGruppeVorhanden() {
  const int32_t gezeigt = Values_GetById(ValueId_WsuMenu_Gruppenansicht_Tageauswahl);
  for (ValueId id : kGruppen) {
    const int32_t m = Values_GetById(id);
    if (m != 0 && m != gezeigt) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- commands

void Menu_ActionCommand_ShowWochenschaltuhr(const MenuItem* item) {
  if (item == nullptr || Format(item->secondValue) != kFormatSchaltuhr) {
    Unsupported("Application/src/Anzeige_Wochenschaltuhr", __LINE__);
  }
  const int32_t t = Values_GetById(item->secondValue);
  const ValueId woche = Wsu_GetWocheValueId(t);
  uint16_t title = 0;
  // The title has to be read before WsuMenu_Open jumps, while the calling menu is still the
  // current one. If its first row has no parameter, the general heading is used.
  const MenuItemState* kopf = Menu_GetVisibleState(0);
  if (kopf != nullptr && kopf->item != nullptr) title = kopf->item->parameter;
  if (title == 0) {
    Values_SetRawById(ValueId_Wochenschaltuhr_Ueberschrift, 0);
    title = ValueId_Wochenschaltuhr_Ueberschrift;
  }
  if (woche != 0) WsuMenu_Open(woche, title);
}

// Makes sure the option has a time switch before it is edited. A number below 1 means none is
// assigned yet, so one is allocated and its number stored in the item's second value.
void Menu_ActionCommand_ToggleWochenschaltuhrOption(const MenuItem* item) {
  if (item == nullptr) return;
  int32_t t = item->secondValue != 0 ? Values_GetById(item->secondValue) : 0;
  if (t < 1 && item->secondValue != 0) {
    const int32_t n = Wsu_Allocate(item->secondValue);
    if (n >= 1) {
      Values_SetById(item->secondValue, n);
      t = n;
    }
  }
  if (t >= 1) {
    Menu_EditValue(item->value);
  } else {
    // All time switches are taken.
    Menu_Jump(MENU_OutOfWochenschaltuhren);
  }
}

void Menu_ActionCommand_WsuUebersicht_WaehleGruppe(const MenuItem* item) {
  if (item != nullptr && item->parameter != 0) WsuMenu_OpenGroup(static_cast<uint8_t>(Values_GetById(item->parameter)));
}

void Menu_ActionCommand_WsuUebersicht_ZeigeTageauswahl(const MenuItem*) {
  // Choices left from an earlier visit are cleared first; the recalculation then resets the mask
  // and the row names to match.
  for (const TagesZeile& z : kTagesZeilen) Values_SetRawById(z.auswahl, 0);
  BerechneTagesauswahl();
  Menu_PushAndEnter(MENU_WsuTageauswahl, TageZurueck, 0);
}

void Menu_ActionCommand_WsuUebersicht_Werkseinstellung(const MenuItem* item) {
  Menu_ConfirmDelete(item, LoeschenUebersicht);
}

void Menu_ActionCommand_WsuGruppenansicht_BearbeiteZeitfenster(const MenuItem* item) {
  if (item != nullptr) OeffneFenster(item->parameter);
}

void Menu_ActionCommand_WsuGruppenansicht_NeuesZeitfenster(const MenuItem*) {
  // The slots are sorted with the empty ones last, so the first free slot follows the last used
  // one. With all six in use nothing opens.
  for (int32_t i = 0; i < WSU_FENSTER; ++i) {
    if (Fenster(i) == 0) {
      OeffneFenster(kAnsicht[i]);
      return;
    }
  }
}

void Menu_ActionCommand_WsuGruppenansicht_KopiereVonGruppe(const MenuItem*) {
  // Must be set before the menu is entered, as the handler passes it to WsuMenu_RebuildGroups.
  ausgeschlossen = static_cast<uint8_t>(Values_GetById(ValueId_WsuMenu_Gruppenansicht_Tageauswahl));
  Menu_PushAndEnter(MENU_WsuGruppenauswahl, GruppeZurueck, 0);
}

void Menu_ActionCommand_WsuGruppenansicht_Werkseinstellung(const MenuItem* item) {
  Menu_ConfirmDelete(item, LoeschenGruppe);
}

void Menu_ActionCommand_WsuZeitfensteransicht_BearbeiteZeit(const MenuItem* item) {
  if (item == nullptr || item->value == 0) return;
  const int32_t v = Values_GetById(item->value);
  // An unset time is -1, which would become a huge unsigned start value, so editing begins at
  // 00:00.
  Menu_StartEdit(item->value, static_cast<uint32_t>(v < 0 ? 0 : v), ZeitEditMenu(), 0);
}

void Menu_ActionCommand_WsuZeitfensteransicht_SpeichereZeitfenster(const MenuItem* item) {
  Menu_ConfirmSave(item, 1, SpeichernFenster);
}

void Menu_ActionCommand_WsuZeitfensteransicht_LoescheZeitfenster(const MenuItem* item) {
  Menu_ConfirmDelete(item, LoeschenFenster);
}

void Menu_ActionCommand_WsuTageauswahl_WaehleTag(const MenuItem* item) {
  if (item == nullptr || item->value == 0) return;
  Values_SetRawById(item->value, Values_GetById(item->value) != 0 ? 0 : 1);
  // One choice can cover or uncover several other rows, so the names are recalculated before the
  // list is refreshed.
  BerechneTagesauswahl();
  Menu_RefreshKeepSelection();
  Menu_RequestRedraw();
}

void Menu_ActionCommand_WsuTageauswahl_Uebernahme(const MenuItem*) {
  // Hands over the day mask as the result, and TageZurueck opens the group for it.
  Verlasse(TageZurueck, static_cast<uint16_t>(Values_GetById(ValueId_WsuMenu_Tageauswahl_Tageauswahl)));
}

void Menu_ActionCommand_WsuGruppenauswahl_WaehleGruppe(const MenuItem* item) {
  if (item == nullptr || item->parameter == 0) return;
  // The mask is read before the menus are left and goes to GruppeZurueck as the result.
  Verlasse(GruppeZurueck, static_cast<uint16_t>(Values_GetById(item->parameter)));
}

// ---------------------------------------------------------------- screen handler

int32_t Menu_HandleWochenschaltuhr(uint16_t code, uint16_t param, uint32_t value) {
  const uint16_t menu = Menu_GetCurrentMenuId();
  if (code == MENU_EVENT_DRAW) {
    if (menu == MENU_WsuGruppenansicht) {
      ZeichneZeitachse(kAnsicht, &Font_Small, &Font_Tiny, 1);
    } else if (menu == MENU_WsuGruppenauswahl) {
      ZeichneZeitachse(kVorschau, &Font_Small, &Font_Tiny, 1);
    } else {
      Menu_DrawList(&Font_Small, &Font_Normal, 1);
    }
    // Rows above or below the page are marked at the right of the title.
    Menu_DrawListScrollMarksForTimer();
    Anzeige_FlushDisplay();
    return 1;
  }
  switch (menu) {
    case MENU_WsuUebersicht:
      // Rebuilding without an exclusion also brings back the group that the copy selection had
      // hidden.
      if (code == MENU_EVENT_VISIBILITY) WsuMenu_RebuildGroups(0);
      return Menu_HandleListEvent(code, param, value, 0);
    case MENU_WsuGruppenansicht:
      if (code == MENU_EVENT_VISIBILITY) SortiereFenster();
      return ZeitachsenEreignis(code, param, value);
    case MENU_WsuZeitfensteransicht:
      if (code == MENU_EVENT_VISIBILITY) {
        // The flag is set only when both times are set, so a half-entered window does not count as
        // edited.
        const bool fertig = Values_GetById(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang) >= 0 &&
                            Values_GetById(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde) >= 0;
        Values_SetRawById(ValueId_WsuMenu_Zeitfensteransicht_Bearbeitet, fertig ? 1 : 0);
      }
      return Menu_HandleListEvent(code, param, value, 0);
    case MENU_WsuTageauswahl:
      if (code == MENU_EVENT_VISIBILITY) BerechneTagesauswahl();
      return Menu_HandleListEvent(code, param, value, 0);
    case MENU_WsuGruppenauswahl:
      if (code == MENU_EVENT_VISIBILITY) WsuMenu_RebuildGroups(ausgeschlossen);
      if (code == MENU_EVENT_BEFORE_DRAW) {
        const MenuItemState* s = Menu_GetSelectedState();
        const ValueId p = s != nullptr && s->item != nullptr ? s->item->parameter : 0;
        // The range test relies on the seven group values having consecutive ids. On any other row
        // the preview is cleared.
        const bool gruppe = p >= ValueId_WsuMenu_Gruppe1_TageauswahlMaske && p <= ValueId_WsuMenu_Gruppe7_TageauswahlMaske;
        FensterDesTages(gruppe ? ErsterTag(static_cast<uint8_t>(Values_GetById(p))) : -1, kVorschau);
      }
      return ZeitachsenEreignis(code, param, value);
    default:
      return Menu_HandleListEvent(code, param, value, 0);
  }
}

// ---------------------------------------------------------------- texts

void WsuMenu_PrintZeit(ValueId, int32_t value, ValueTextMode mode) {
  if ((mode & VALUE_TEXT_NUMBER) == 0) return;
  if (value < 0) {
    Values_AppendUtf8("--:--");
  } else {
    Values_AppendHoursMinutes(value, 1);
  }
}

void WsuMenu_PrintZeitfenster(ValueId id, int32_t value, ValueTextMode mode) {
  int32_t start = -1;
  int32_t ende = -1;
  WsuMenu_UnpackWindow(static_cast<uint32_t>(value), &start, &ende);
  // The number flag is added because WsuMenu_PrintZeit prints nothing without it. An empty window
  // reads "--:-- - --:--".
  WsuMenu_PrintZeit(id, start, mode | VALUE_TEXT_NUMBER);
  Values_AppendUtf8(" - ");
  WsuMenu_PrintZeit(id, ende, mode | VALUE_TEXT_NUMBER);
}

// Runs of days: one day by its name, two joined by ",", more by "-"; runs by ",".
void WsuMenu_PrintTagesmaske(ValueId, int32_t value, ValueTextMode) {
  const auto maske = static_cast<uint32_t>(value) & 0x7Fu;
  bool erster = true;
  for (int32_t d = 0; d < WSU_TAGE;) {
    if (((maske >> d) & 1u) == 0) {
      ++d;
      continue;
    }
    int32_t ende = d;
    while (ende + 1 < WSU_TAGE && ((maske >> (ende + 1)) & 1u) != 0) ++ende;
    if (!erster) Values_AppendUtf8(",");
    erster = false;
    // Index 3 + d is the row of that single day in kTagesZeilen, after the three rows that stand
    // for several days.
    Values_AppendTextById(ValueId_WsuMenu_Tageauswahl_Mo_Name, 3 + d, VALUE_TEXT_NUMBER | VALUE_TEXT_APPEND);
    if (ende > d) {
      Values_AppendUtf8(ende == d + 1 ? "," : "-");
      Values_AppendTextById(ValueId_WsuMenu_Tageauswahl_Mo_Name, 3 + ende, VALUE_TEXT_NUMBER | VALUE_TEXT_APPEND);
    }
    d = ende + 1;
  }
}

void WsuMenu_PrintUeberschrift(ValueId, int32_t, ValueTextMode mode) {
  // The heading borrows the text of the title value. Its own value is left out, as it would have
  // no other text to borrow.
  if (titleId != 0 && titleId != ValueId_WsuMenu_Ueberschrift) {
    Values_AppendTextById(titleId, Values_GetById(titleId), mode | VALUE_TEXT_APPEND);
  }
}

void WsuMenu_InfoZeit(ValueId id, int32_t value, ValueInfo* info) {
  Values_TemplateInfo_ByKind(id, value, info);
  // Set after the template call so that this minimum is the one that remains. The unset value -1
  // lies below it.
  info->min = 0;
}

// The measured values page (see Menu_Messwerte.h).
#include "menu/Menu_Messwerte.h"

#include "Menu_Tables.h"
#include "Tcc.h"
#include "Tvm_Fatal.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Callbacks.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Bilanz.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Predicates.h"
#include "menu/Menu_Render.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

// Lists hardware channels as menu rows and shows which function uses the selected one. The
// visibility event rebuilds the rows and their packed addresses together and hands them to the
// menu engine. The draw event then reads the engine's selection, lowers the function index to what
// the channel has, and paints title, row, function and owner. Keys change either the engine's
// selection or that index. Rows, addresses, count and index are shared by the whole page, so the
// list has to be built before a draw or a key can find a channel in it.
constexpr int32_t kEingaenge = 65;
constexpr int32_t kRelais = 45;
constexpr int32_t kAusgaenge = 4;
// Offsets in a channel's value group: its number and its live status.
constexpr int32_t kNrOffset = 1;
constexpr int32_t kStatusOffset = 3;
constexpr int32_t kStatusDeaktiviert = 6;

// Formats of the values shown and of the channel numbers.
constexpr uint16_t kFormatVolumenstrom = 41;
constexpr uint16_t kFormatDruck = 132;
constexpr uint16_t kFormatSchalter = 241;
constexpr uint16_t kFormatTemperatur = 246;
constexpr uint16_t kFormatRelaisNr = 146;
constexpr uint16_t kFormatAusgangNr = 34;

// The measurement kinds of an input in the order of the rows.
constexpr uint16_t kMessarten[] = {
    SENSOR_FAEHIGKEIT_TEMPERATUR,  SENSOR_FAEHIGKEIT_SCHALTER, SENSOR_FAEHIGKEIT_FERNVERSTELLER,
    SENSOR_FAEHIGKEIT_BAS,         SENSOR_FAEHIGKEIT_VOLUMENSTROM, SENSOR_FAEHIGKEIT_DRUCK,
    SENSOR_FAEHIGKEIT_LUFTFEUCHTIGKEIT, SENSOR_FAEHIGKEIT_EINSTRAHLUNG,
};

constexpr MenuText kLeer{{"", "", "", "", "", "", ""}};
constexpr MenuText kAusgang{{"Ausgang ", "Output ", "Sortie ", "Salida ", "Uscita ", "Lähtö ", "Uitgang "}};
constexpr MenuText kOhneFunktion{
    {"Ohne Funktion", "No function", "Sans fonction", "Sin función", "Nessuna funzione", "Ei toimintoa", "Geen functie"}};

// The rows: their addresses and the rows built from them (row 0 the title).
uint32_t adressen[MENU_MAX_ITEMS];
// The engine's row states refer to their items by pointer, so the rows live here and not on the
// stack of the function that builds them.
MenuItem zeilen[MENU_MAX_ITEMS];
uint32_t anzahl = 0;

// Kept when the selection moves to another channel; the next draw lowers it to what that channel
// has.
int32_t funktionIndex = 0;

const Font& kInfoFont = Font_Small;

uint16_t Format(ValueId id) { return Values_GetKind(id, Values_FindRecordById(id)); }

// The value group id plus an offset, or 0 for a channel without the group.
ValueId Id(int32_t basis, int32_t offset) { return static_cast<ValueId>(basis != 0 ? basis + offset : 0); }

// Null when nothing is selected or the selection is the title (state index 0), so callers test the
// result before use.
const MenuItem* GewaehlteZeile() {
  const MenuItemState* s = Menu_GetSelectedState();
  return s != nullptr && Menu_StateIndex(s) > 0 ? s->item : nullptr;
}

void Anhaengen(uint8_t art, uint32_t nummer, uint32_t messart) {
  // The state array holds 175 rows: channels beyond it are not listed.
  if (anzahl >= MENU_MAX_ITEMS) return;
  // The row is built from its address alone, so an address handed out later describes the same
  // channel and measurement kind.
  adressen[anzahl] = Menu_PackItemAddress(art, nummer, messart);
  Menu_MessBilanzwerte_BuildItem(adressen[anzahl], &zeilen[anzahl]);
  ++anzahl;
}

bool KanalAktiv(int32_t basis) {
  // The group is tested first: without one, the status id would be 0 + 3 and name an unrelated
  // value.
  return basis != 0 && Values_GetById(static_cast<ValueId>(basis + kStatusOffset)) != kStatusDeaktiviert;
}

void BaueListe() {
  anzahl = 0;
  const MenuRecord* menu = Menu_FindRecord(Menu_GetCurrentMenuId());
  // The title comes from the menu's own table; without one an empty title keeps row 0 occupied, so
  // channels still start at index 1.
  zeilen[0] = menu != nullptr && menu->items != nullptr ? menu->items[0] : MenuItem{&kLeer, 0, 0, 0, 0, nullptr};
  adressen[0] = 0;
  anzahl = 1;
  for (int32_t n = 1; n <= kEingaenge; ++n) {
    // An input gets one row per kind it delivers, next to each other: one with temperature and
    // flow yields two rows, temperature first.
    for (uint16_t art : kMessarten) {
      if (Anzeige_IsInputAvailable(static_cast<int8_t>(n), art, 0) != 0) {
        Anhaengen(MENU_MESSWERT_EINGANG, static_cast<uint32_t>(n), art);
      }
    }
  }
  for (int32_t n = 1; n <= kRelais; ++n) {
    if (Relais_Exists(n) != 0 && KanalAktiv(Relais_IdOf(n))) Anhaengen(MENU_MESSWERT_RELAIS, static_cast<uint32_t>(n), 0);
  }
  for (int32_t n = 1; n <= kAusgaenge; ++n) {
    if (Ausgang_Exists(n) != 0 && KanalAktiv(Ausgang_IdOf(n))) {
      Anhaengen(MENU_MESSWERT_AUSGANG, static_cast<uint32_t>(n), 0);
    }
  }
  Menu_EnterItems(zeilen, anzahl);
  for (uint32_t i = 1; i < anzahl; ++i) {
    MenuItemState* s = Menu_GetItemState(i);
    // The chevron marks rows where OK opens a page, so it follows the action and not the channel
    // kind.
    if (s != nullptr && zeilen[i].action != nullptr) s->kind = MENU_KIND_CHEVRON;
  }
  Menu_SetRows(2);
  // Channels that went away leave the selection on the last row.
  const int32_t letzte = static_cast<int32_t>(Menu_GetVisibleCount()) - 1;
  // With 5 visible rows the last index is 4, so a selection of 6 becomes 4. Cursor row 1 is the
  // line below the title.
  if (Menu_GetSelection() > letzte) Menu_SetSelectionAndCursor(letzte > 0 ? letzte : 1, 1);
}

// Function `index` of the channel: an input's of the kind mask, a relay's or
// an output's by the parameter's format.
bool SucheFunktion(const Umgebung* env, uint16_t format, uint16_t maske, uint8_t kanal, int32_t index,
                   uint16_t* funktion, BlockKontext* besitzer) {
  if (env == nullptr || kanal == 0) return false;
  // A mask marks an input and takes precedence; the parameter's format is looked at only when the
  // mask is 0.
  if (maske != 0) return Tcc_GetEingangsFunktionUndBlock(env, kanal, maske, funktion, besitzer, index) != 0;
  if (format == kFormatRelaisNr) return Tcc_GetRelaisFunktionUndBlock(env, kanal, funktion, besitzer, index) != 0;
  if (format == kFormatAusgangNr) return Tcc_GetAusgangsFunktionUndBlock(env, kanal, funktion, besitzer, index) != 0;
  return false;
}

uint32_t ZeichneZentriert(int32_t y) {
  uint16_t text[MENU_TEXT_CAPACITY + 1];
  Gfx_CopyText16(text, Values_GetLine(), MENU_TEXT_CAPACITY + 1);
  const int32_t w = static_cast<int32_t>(
      Gfx_TextWidth16(text, &kInfoFont, MENU_SCREEN_WIDTH - 10, 0, GFX_TEXT_SHORTEN));
  // Leaves 5 pixels free on each side: on a width of 128, a text of 40 pixels starts at (78 >> 1)
  // + 5 = 44, and one of 118 at 5.
  const int32_t x = ((static_cast<int32_t>(MENU_SCREEN_WIDTH) - w - 10) >> 1) + 5;
  return Gfx_DrawText16(text, &kInfoFont, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// A 3 x 5 arrow head pointing left or right, its left edge at x.
void ZeichneMarke(uint32_t x, uint32_t y, bool links) {
  static constexpr uint8_t kBreite[5] = {1, 2, 3, 2, 1};
  for (uint32_t r = 0; r < 5; ++r) {
    // The left arrow is filled from its right edge x + 2 towards x, the right one from x, so the
    // middle row of three pixels forms the tip in both.
    for (uint32_t c = 0; c < kBreite[r]; ++c) Gfx_SetPixel(links ? x + 2 - c : x + c, y + r, GFX_SET);
  }
  Gfx_MarkDirty();
}

// The name value of the first object of an owner's block group.
ValueId BesitzerName(uint8_t gruppe) {
  // The id names the value of the group's first object; the key passed along when printing picks
  // the actual owner. Other groups give 0, and the function is then shown without an owner.
  switch (gruppe) {
    case 2:
      return Values_FindIdByName("Solar_Wf1_Name");
    case 3:
      return Values_FindIdByName("Anlage_Wf1_Name");
    case 5:
      return Values_FindIdByName("Heizung_Wf1_Name");
    case 7:
      return Values_FindIdByName("Wmz1_Name");
    default:
      return 0;
  }
}

// The list's scroll marks: more channels above or below the one shown.
void ZeichneScrollMarken() {
  const int32_t s = Menu_GetSelection();
  const int32_t r = static_cast<int32_t>(Menu_GetCursorRow());
  const int32_t p = static_cast<int32_t>(Menu_GetRows());
  const int32_t n = static_cast<int32_t>(Menu_GetVisibleCount());
  // s - r is the index of the top row shown. Selection 5 with cursor row 1 gives 4, so there is
  // more above; with two rows, more follows below only from 7 visible rows on.
  if (s - r > 0) Gfx_DrawBitmap(120, 1, &Symbol_ScrollUp, 0);
  if (s - r + p < n) Gfx_DrawBitmap(120, 8, &Symbol_ScrollDown, 0);
}

void Zeichne() {
  const Umgebung* env = Anzeige_GetUmgebung();
  Menu_ClearScreen(1);
  Menu_DrawLine(Menu_GetVisibleState(0), 0, 0, MENU_SCREEN_WIDTH, MENU_ROW_HEIGHT, &Font_Small, &Font_Normal);
  const MenuItemState* gewaehlt = Menu_GetSelectedState();
  const MenuItem* zeile = GewaehlteZeile();
  if (zeile != nullptr) {
    Menu_DrawLine(gewaehlt, 0, MENU_ROW_HEIGHT, MENU_SCREEN_WIDTH, MENU_ROW_HEIGHT, &Font_Small, &Font_Normal);
  }
  uint16_t format = 0;
  uint16_t maske = 0;
  uint8_t kanal = 0;
  bool davor = false;
  bool danach = false;
  if (zeile != nullptr && zeile->parameter != 0 && zeile->value != 0) {
    // A step of 0 moves nothing forward but lowers an index left over from another channel or a
    // changed assignment, and it delivers the format, mask and channel needed below.
    Menu_MessBilanzwerte_StepFunktion(env, 0, &funktionIndex, &format, &maske, &kanal);
    davor = funktionIndex > 0;
    // Looking for a following function works on a copy, since a successful step would otherwise
    // change the index being shown.
    int32_t kopie = funktionIndex;
    danach = Menu_MessBilanzwerte_StepFunktion(env, 1, &kopie, nullptr, nullptr, nullptr) != 0;
  }
  int32_t y = 48;
  const int32_t hoehe = static_cast<int32_t>(kInfoFont.lineHeight);
  uint16_t funktion = 0;
  BlockKontext besitzer{};
  if (SucheFunktion(env, format, maske, kanal, funktionIndex, &funktion, &besitzer)) {
    Values_ClearLine();
    const ValueId name = BesitzerName(besitzer.gruppe);
    if (name != 0) {
      Values_AppendTextById(name, Regelung_PackWfKey(static_cast<int8_t>(besitzer.klasse),
                                                     static_cast<int8_t>(besitzer.benutzerNr)),
                            VALUE_TEXT_APPEND | MENU_PRINT_NUMBER_UNIT);
    }
    // With an owner the name stands at 48 and the function one line above it; without one, or with
    // an empty name, the function moves to the middle. At a line height of 10 that is 38 or 43.
    if (Values_GetLineLength() > 0) {
      ZeichneZentriert(y);
      y -= hoehe;
    } else {
      y -= hoehe / 2;
    }
    Values_ClearLine();
    if (maske != 0) Values_PrintSensorFunktion(0, funktion, VALUE_TEXT_NUMBER);
    else Values_PrintAktorFunktion(0, funktion, VALUE_TEXT_NUMBER);
    ZeichneZentriert(y);
    if (davor) ZeichneMarke(0, 45, true);
    if (danach) ZeichneMarke(125, 45, false);
  } else {
    Values_ClearLine();
    Menu_AppendLanguageText(&kOhneFunktion);
    ZeichneZentriert(48 - hoehe / 2);
  }
}

// Steps the function index, or moves to the neighbouring channel when the
// index cannot move.
void SchritteOderBewege(int32_t delta) {
  const bool geaendert =
      Menu_MessBilanzwerte_StepFunktion(Anzeige_GetUmgebung(), delta, &funktionIndex, nullptr, nullptr, nullptr) != 0;
  // The selection moves only when the index stayed put. On the last of three functions, a step of
  // 1 goes to the next channel and the index 2 is kept until the draw lowers it.
  const bool bewegt = !geaendert && Menu_MoveSelection(delta, 0) != 0;
  if (geaendert || bewegt) Menu_RequestRedraw();
}

}  // namespace

// Starts from an empty row and fills in what the channel has. A channel without a value group
// keeps parameter and value 0, which the function search treats as a row without functions.
void Menu_MessBilanzwerte_BuildItem(uint32_t address, MenuItem* item) {
  uint8_t art = 0;
  uint32_t nummer = 0;
  uint32_t messart = 0;
  Menu_UnpackItemAddress(address, &art, &nummer, &messart);
  *item = MenuItem{&kLeer, 0, 0, 0, 0, nullptr};
  const int n = static_cast<int>(nummer);
  switch (art) {
    case MENU_MESSWERT_EINGANG: {
      const int32_t basis = Sensor_IdOf(n);
      if (basis == 0) return;
      item->parameter = Id(basis, kNrOffset);
      switch (messart) {
        case SENSOR_FAEHIGKEIT_TEMPERATUR:
        case SENSOR_FAEHIGKEIT_FERNVERSTELLER:
          // Temperature and remote adjuster rows show the same value, so the value alone cannot
          // tell the two kinds apart later.
          item->value = Id(basis, 4);
          item->action = Menu_ActionCommand_ZeigeSensorBilanzwerte;
          break;
        case SENSOR_FAEHIGKEIT_SCHALTER:
          item->value = Id(SensorSchalter_IdOf(n), 2);
          break;
        case SENSOR_FAEHIGKEIT_BAS:
          item->value = Id(SensorBetriebsartenschalter_IdOf(n), 4);
          break;
        case SENSOR_FAEHIGKEIT_VOLUMENSTROM:
          item->value = Id(SensorVolumenstrom_IdOf(n), 4);
          // Without a flow value there is nothing to open, so the row gets neither an action nor,
          // as a result, a chevron.
          if (item->value != 0) item->action = Menu_ActionCommand_ZeigeSensorVolumenstromBilanzwerte;
          break;
        case SENSOR_FAEHIGKEIT_DRUCK:
          item->value = Id(SensorDruck_IdOf(n), 2);
          if (item->value != 0) item->action = Menu_ShowSensorDruckBilanzwerte;
          break;
        case SENSOR_FAEHIGKEIT_LUFTFEUCHTIGKEIT:
          item->value = Id(SensorLuftfeuchtigkeit_IdOf(n), 2);
          if (item->value != 0) item->action = Menu_ShowSensorLuftfeuchtigkeitBilanzwerte;
          break;
        case SENSOR_FAEHIGKEIT_EINSTRAHLUNG:
          item->value = Id(SensorEinstrahlung_IdOf(n), 1);
          break;
        default:
          // A kind added to the row order needs a case here as well, or building the list ends in
          // this error.
          Tvm_FatalError(__FILE__, __LINE__, "measurement kind %u of input %d", static_cast<unsigned>(messart), n);
      }
      return;
    }
    case MENU_MESSWERT_RELAIS: {
      const int32_t basis = Relais_IdOf(n);
      if (basis == 0) return;
      item->parameter = Id(basis, kNrOffset);
      item->value = Id(basis, 4);
      item->action = Menu_ActionCommand_ZeigeRelaisBilanzwerte;
      return;
    }
    case MENU_MESSWERT_AUSGANG: {
      item->text = &kAusgang;
      const int32_t basis = Ausgang_IdOf(n);
      if (basis == 0) return;
      item->parameter = Id(basis, kNrOffset);
      item->value = Id(basis, 4);
      return;
    }
    default:
      Tvm_FatalError(__FILE__, __LINE__, "channel kind %u", static_cast<unsigned>(art));
  }
}

// Checking against the current count also hides addresses left behind by an earlier, longer list.
uint32_t Menu_MessBilanzwerte_GetAddress(uint32_t index) { return index < anzahl ? adressen[index] : 0; }

int32_t Menu_MessBilanzwerte_GetFunktionIndex() { return funktionIndex; }

int32_t Menu_MessBilanzwerte_StepFunktion(const Umgebung* env, int32_t delta, int32_t* index, uint16_t* format,
                                          uint16_t* maske, uint8_t* kanal) {
  const MenuItem* zeile = GewaehlteZeile();
  const int32_t alt = *index;
  // Stepping back from 0 stays at 0 and so reports no change.
  int32_t neu = alt + delta < 0 ? 0 : alt + delta;
  uint16_t f = 0;
  uint16_t m = 0;
  uint8_t k = 0;
  if (zeile != nullptr && zeile->parameter != 0 && zeile->value != 0) {
    switch (Format(zeile->value)) {
      case kFormatVolumenstrom:
        m = SENSOR_FAEHIGKEIT_VOLUMENSTROM;
        break;
      case kFormatDruck:
        m = SENSOR_FAEHIGKEIT_DRUCK;
        break;
      case kFormatSchalter:
        m = SENSOR_FAEHIGKEIT_SCHALTER;
        break;
      case kFormatTemperatur:
        // Both kinds are searched because their rows carry the same value.
        m = SENSOR_FAEHIGKEIT_TEMPERATUR | SENSOR_FAEHIGKEIT_FERNVERSTELLER;
        break;
      default:
        // Irradiance is recognised by the value id of input 16 and not by a format. If that group
        // is absent the id is 0, which cannot match because the row's value was tested above.
        m = zeile->value == Id(SensorEinstrahlung_IdOf(16), 1) ? SENSOR_FAEHIGKEIT_EINSTRAHLUNG : 0;
        break;
    }
    f = Format(zeile->parameter);
    k = static_cast<uint8_t>(Values_GetById(zeile->parameter));
  }
  uint16_t funktion = 0;
  BlockKontext besitzer{};
  if (m != 0 || f == kFormatRelaisNr || f == kFormatAusgangNr) {
    while (neu > 0 && !SucheFunktion(env, f, m, k, neu, &funktion, &besitzer)) --neu;
  } else {
    // A row with no list of functions: there is only the place of
    // "no function", so the index cannot move away from it.
    f = 0;
    k = 0;
    neu = 0;
  }
  if (format != nullptr) *format = f;
  if (maske != nullptr) *maske = m;
  if (kanal != nullptr) *kanal = k;
  *index = neu;
  // Compares with the index passed in: at 2 of the functions 0..2, a step of 1 tries 3, falls back
  // to 2 and returns 0. A step of 0 returns 1 if the index had to be lowered.
  return neu != alt ? 1 : 0;
}

int32_t Menu_MessBilanzwerte_Screen(uint16_t code, uint16_t param, uint32_t) {
  switch (code) {
    case MENU_EVENT_VISIBILITY:
      BaueListe();
      return 1;
    case MENU_EVENT_DRAW:
      Zeichne();
      // The marks come after the page, which clears the screen first, and before the flush that
      // shows both.
      ZeichneScrollMarken();
      Anzeige_FlushDisplay();
      return 1;
    case MENU_EVENT_ENTERED: {
      // Each entry starts at the channel's first function, whatever was shown last time.
      funktionIndex = 0;
      const int32_t answer = Anzeige_HandleCommonEvent(code, param);
      Menu_SetRows(2);
      Menu_SetSelectionAndCursor(1, 1);
      return answer;
    }
    case MENU_KEY_PREV:
      Menu_ResetIdleCount();
      Menu_MoveSelection(-1, 0);
      return 1;
    case MENU_KEY_NEXT:
      Menu_ResetIdleCount();
      Menu_MoveSelection(1, 0);
      return 1;
    case MENU_KEY_LEFT:
    case MENU_KEY_RIGHT:
      Menu_ResetIdleCount();
      // At either end these keys do nothing, whereas the alternative up and down keys go on to the
      // neighbouring channel.
      if (Menu_MessBilanzwerte_StepFunktion(Anzeige_GetUmgebung(), code == MENU_KEY_LEFT ? -1 : 1, &funktionIndex,
                                            nullptr, nullptr, nullptr) != 0) {
        Menu_RequestRedraw();
      }
      return 1;
    case MENU_KEY_OK: {
      Menu_ResetIdleCount();
      const MenuItem* zeile = GewaehlteZeile();
      // A row without an action still takes the key.
      if (zeile != nullptr && zeile->action != nullptr) zeile->action(zeile);
      return 1;
    }
    case MENU_KEY_BACK:
      Menu_ResetIdleCount();
      Menu_Back();
      return 1;
    case MENU_KEY_UP_ALT:
      Menu_ResetIdleCount();
      SchritteOderBewege(1);
      return 1;
    case MENU_KEY_DOWN_ALT:
      Menu_ResetIdleCount();
      SchritteOderBewege(-1);
      return 1;
    default:
      return Anzeige_HandleCommonEvent(code, param);
  }
}

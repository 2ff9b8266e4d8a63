// Menu commands, the edit dispatcher and the object conditions (see Menu_Kommandos.h).
#include "menu/Menu_Kommandos.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Menu_Tables.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "TccBloecke.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "menu/Menu_Actions.h"
#include "menu/Menu_Assistent.h"
#include "menu/Menu_EditRequest.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Predicates.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Kanaele.h"
#include "wmz/Wmz_Slots.h"

namespace {

// Stands for "no dialog chosen": Menu_EditValue begins with it and starts no edit while it is
// still in place.
constexpr uint16_t kNoMenu = 0xFFFF;
constexpr int32_t kMenuIdLimit = 993;
// Upper bound on the closes in Menu_LeaveMenus, so its loop ends even if an id never leaves the
// stack.
constexpr uint32_t kLeaveLimit = 10;
// Characters without the closing zero; a buffer of unknown size is therefore taken as 31 + 1 = 32
// bytes.
constexpr uint32_t kFileNameMax = 31;

// The id last passed to Menu_EditValue. It is kept even when the edit is refused, until
// Menu_ForgetEditRequest sets it back to 0.
uint16_t editRequest = 0;

// ------------------------------------------------------------ categories

struct Kategorie {
  int8_t gruppe;
  const char* praefix;  // the slot values' name prefix ("Solar_Wf%d_"), null without closing menus
  int slots;
  // Only a result of exactly 1 counts as new; IsNew turns everything else into 0.
  int32_t (*istNeu)(Umgebung*, uint16_t);
  // Returns the object, 0 on failure, and writes its menu id through the last pointer. Erzeuge
  // treats a 0 in either as a failed create.
  int32_t (*erzeuge)(Umgebung*, uint16_t, uint16_t*);
  int32_t (*bestaetige)(Umgebung*, uint16_t);
  int32_t (*loesche)(Umgebung*, uint16_t);
  void (*verlasseNeu)(Umgebung*, uint16_t);
  bool zurueckVorNeu;  // create goes back one menu before the new object's menu
};

// These are indexes into kKategorien and template arguments of the handlers below, so their order
// has to match the order of the table's rows.
enum : uint32_t { SOLAR, ANLAGE, HEIZUNG, HEIZKREIS, WMZ };

const Kategorie kKategorien[] = {
    {2, "Solar_Wf%d_", 16, Solar_IsWfNew, Solar_CreateWf, Solar_ConfirmWf, Solar_DeleteWf, Solar_LeaveNewWf, true},
    {3, "Anlage_Wf%d_", 16, Anlage_IsWfNew, Anlage_CreateWf, Anlage_ConfirmWf, Anlage_DeleteWf, Anlage_LeaveNewWf, true},
    {5, "Heizung_Wf%d_", 16, Heizung_IsWfNew, Heizung_CreateWf, Heizung_ConfirmWf, Heizung_DeleteWf, Heizung_LeaveNewWf,
     true},
    {6, nullptr, 7, Heizung_IsHeizkreisNew, Heizung_CreateHeizkreis, Heizung_ConfirmHeizkreis, Heizung_DeleteHeizkreis,
     Heizung_LeaveNewHeizkreis, false},
    {7, nullptr, 7, Wmz_IsNew, Wmz_Create, Wmz_Confirm, Wmz_Delete, Wmz_LeaveNew, true},
};

// An id of 0 or one without a record reads as 0, so callers can't tell a missing value from a
// stored 0.
int32_t ValueOf(uint16_t id) { return id != 0 && Values_FindRecordById(id) != nullptr ? Values_GetById(id) : 0; }

// The name is built in two passes. The first joins prefix and field and leaves the prefix's %d
// untouched, the second fills in the number: "Solar_Wf%d_" and "Name" give "Solar_Wf%d_Name", then
// for n = 3 "Solar_Wf3_Name". A percent sign in the field would be read as a format in the second
// pass.
int32_t ValueByName(const char* prefix, int n, const char* field) {
  char name[64];
  char format[48];
  std::snprintf(format, sizeof format, "%s%s", prefix, field);
  std::snprintf(name, sizeof name, format, n);
  return ValueOf(Values_FindIdByName(name));
}

// The key of the object whose own menu is shown: the heating circuits' and
// heat meters' menus carry their number in the title text, not a parameter,
// so the slot whose live MenuId names the menu shown gives its Name.
int32_t KeyOfMenuShown() {
  static const struct {
    const char* praefix;
    int slots;
  } kOhneTitelwert[] = {{"Heizung_Heizkreis%d_", 7}, {"Wmz%d_", 7}};
  const int32_t shown = Menu_GetCurrentMenuId();
  for (const auto& k : kOhneTitelwert) {
    for (int n = 1; n <= k.slots; ++n) {
      // The Name has to be nonzero as well: 0 is the result for "no object", so a slot without a
      // key can't be the answer even if its MenuId matches.
      if (ValueByName(k.praefix, n, "MenuId") == shown && ValueByName(k.praefix, n, "Name") != 0) {
        return ValueByName(k.praefix, n, "Name");
      }
    }
  }
  return 0;
}

// The key of the object a row of the current menu belongs to: the value of
// the menu's title-row parameter (the object's own Name holds its key), else
// the key of the object whose menu is shown.
int32_t KeyOfObjectMenu() {
  const MenuItemState* title = Menu_GetItemState(0);
  const uint16_t parameter = title != nullptr && title->item != nullptr ? title->item->parameter : 0;
  // Only a missing parameter leads to the slot search. A title parameter whose value is 0 gives 0
  // and is not looked up further.
  return parameter != 0 ? ValueOf(parameter) : KeyOfMenuShown();
}

// Compares the addresses of the row descriptions, so an equal row belonging to another menu does
// not count as being in this one.
bool InCurrentMenu(const MenuItem* item) {
  for (uint32_t i = 0; i < Menu_GetItemCount(); ++i) {
    const MenuItemState* s = Menu_GetItemState(i);
    if (s != nullptr && s->item == item) return true;
  }
  return false;
}

// The key a condition or create row names: its second value, else its value.
int32_t KeyOfRow(const MenuItem* item) {
  if (item == nullptr) return 0;
  return ValueOf(item->secondValue != 0 ? item->secondValue : item->value);
}

int32_t IsNew(uint32_t k, const MenuItem* item) {
  // The object menus' rows name the display number; the key is the title row's.
  const int32_t key = item != nullptr && InCurrentMenu(item) && KeyOfObjectMenu() != 0 ? KeyOfObjectMenu() : KeyOfRow(item);
  // Keys are 16 bits wide in the category functions, hence the narrowing here and in the other
  // handlers.
  return kKategorien[k].istNeu(Anzeige_GetUmgebung(), static_cast<uint16_t>(key)) == 1 ? 1 : 0;
}

// The return callback of a new object's menu: the category's leave-new check.
template <uint32_t K>
int32_t NachNeuemObjekt(uint16_t, uint16_t, uint32_t key) {
  kKategorien[K].verlasseNeu(Anzeige_GetUmgebung(), static_cast<uint16_t>(key));
  return 0;
}

// Creates an object for the row's key and enters its menu. The key travels with the pushed menu
// and comes back as the third argument of NachNeuemObjekt, which runs the category's leave-new
// check on it.
template <uint32_t K>
void Erzeuge(const MenuItem* item) {
  Umgebung* env = Anzeige_GetUmgebung();
  Anzeige_ReconfigureAnlage();
  const uint16_t key = static_cast<uint16_t>(KeyOfRow(item));
  // Begins at 0 so that a create which writes no menu is recognised as failed.
  uint16_t menu = 0;
  const int32_t objekt = kKategorien[K].erzeuge(env, key, &menu);
  // A failed create leaves the menus as they are.
  if (objekt == 0 || menu == 0) return;
  // Going back before the push takes the create menu off the path, so leaving the new object's
  // menu does not lead to it again. Heating circuits keep it.
  if (kKategorien[K].zurueckVorNeu) Menu_Back();
  Menu_PushAndEnter(menu, NachNeuemObjekt<K>, key);
}

// Save: on yes the object is confirmed; either way the dialog and the
// object's menu close. Leaving the menu without its keys' meaning lets a
// still-new object (the user said no) go.
template <uint32_t K>
void SpeichereAntwort(const MenuItem*, uint32_t ja) {
  // Read before Menu_Return closes the dialog; FrageSpeichern put the key there.
  const uint16_t key = static_cast<uint16_t>(Menu_GetEditState()->startValue);
  if (ja != 0) kKategorien[K].bestaetige(Anzeige_GetUmgebung(), key);
  Menu_Return(0, 1);
  // The event is 0 just while Menu_Back runs, and the former one is restored right after it.
  const uint16_t before = Menu_SetCurrentEvent(0);
  Menu_Back();
  Menu_SetCurrentEvent(before);
}

// Asks the save question. The key is fetched before the dialog opens, because KeyOfObjectMenu
// reads row 0 of the current menu, which has to be the object's own at that moment.
template <uint32_t K>
void FrageSpeichern(uint32_t) {
  const MenuItemState* title = Menu_GetItemState(0);
  const int32_t key = KeyOfObjectMenu();
  Menu_ConfirmSave(title != nullptr ? title->item : nullptr, 1, SpeichereAntwort<K>);
  // The key rides in the edit's start value while the question is open.
  Menu_GetEditState()->startValue = key;
}

// The question is handed over as a callback, so it appears when the sensor check calls it and not
// directly from here.
template <uint32_t K>
void Speichere(const MenuItem*) {
  Menu_SaveWithSensorCheck(FrageSpeichern<K>, 0);
}

// The slot n (1..) of the category whose Name holds the key; 0 when none.
int SlotOfKey(uint32_t k, int32_t key) {
  const Kategorie& c = kKategorien[k];
  if (c.praefix == nullptr) return 0;
  for (int n = 1; n <= c.slots; ++n) {
    // A missing Name reads as 0, so a key of 0 would match the first empty slot. LoescheAntwort
    // looks the object up before it searches here.
    if (ValueByName(c.praefix, n, "Name") == key) return n;
  }
  return 0;
}

// On yes, deletes the object and closes what showed it. Categories without a prefix close a fixed
// two levels; the others look up the function's menu ids and close until neither is open.
template <uint32_t K>
void LoescheAntwort(const MenuItem*, uint32_t ja) {
  if (ja == 0) return;
  const Kategorie& c = kKategorien[K];
  const uint16_t key = static_cast<uint16_t>(Menu_GetEditState()->startValue);
  Umgebung* env = Anzeige_GetUmgebung();
  if (c.praefix == nullptr) {
    c.loesche(env, key);
    Menu_Return(0, 1);
    Menu_Return(0, 1);
    return;
  }
  // Ends here when the group no longer holds a function with this key, so nothing is deleted or
  // closed.
  if (Menu_FindWfObject(static_cast<uint8_t>(c.gruppe), key) == 0) return;
  const int slot = SlotOfKey(K, key);
  // Both menu ids are read before the delete, while the slot can still be found by its key.
  // Without a slot 65535 takes their place.
  const int32_t menu = slot != 0 ? ValueByName(c.praefix, slot, "MenuId") : 65535;
  const int32_t status = slot != 0 ? ValueByName(c.praefix, slot, "StatusMenuId") : 65535;
  c.loesche(env, key);
  // Neither the function's menu nor its status page stays open.
  Menu_LeaveMenus(static_cast<uint16_t>(menu), static_cast<uint16_t>(status));
}

// Works like FrageSpeichern: the key is taken while the object's menu is current and placed in the
// start value once the question is open.
template <uint32_t K>
void Loesche(const MenuItem*) {
  const MenuItemState* title = Menu_GetItemState(0);
  const int32_t key = KeyOfObjectMenu();
  Menu_ConfirmDelete(title != nullptr ? title->item : nullptr, LoescheAntwort<K>);
  Menu_GetEditState()->startValue = key;
}

// The order matters: the menu takes over the language value as the reset left it, commissioning
// starts after that, and the block is saved last so that it includes what these steps changed in
// it.
void WerkseinstellungAntwort(const MenuItem*, uint32_t ja) {
  if (ja == 0) return;
  Persistents_FactoryReset(1, 0, 0);
  Menu_SetLanguageIndex(Values_GetById(ValueId_Language));
  Inbetriebnahme_Start();
  Persistents_SaveBlockA();
}

// The heat meter whose values include the id (its base or any of its own).
void WmzWertLoeschen(const MenuItem* item, uint32_t ja) {
  if (ja == 0 || item == nullptr) return;
  // Numbers count from 1; anything lower means that no meter owns the id, and the chain of null
  // checks then ends without a change.
  const int n = Wmz_NummerVonWert(item->secondValue);
  const WmzSlot* slot = n >= 1 ? Wmz_Get(n) : nullptr;
  WmzTeilB* b = slot != nullptr ? Wmz_TeilB(slot->knoten) : nullptr;
  if (b == nullptr) return;
  // The amount is split over a Wh and a GWh part, so both have to be cleared; one left over would
  // still count towards the total.
  b->Wert_Wh = 0;
  b->Wert_GWh = 0;
  // Clears bit 0 and keeps the other status bits, for example 0x05 becomes 0x04.
  b->Status = static_cast<uint8_t>(b->Status & ~0x01u);
  Persistents_NotifyChanged(b, sizeof *b, 0);
}

bool IsAny(uint16_t f, std::initializer_list<uint16_t> list) {
  for (uint16_t x : list) {
    if (x == f) return true;
  }
  return false;
}

// Seven pairs of ids: 42 apart within a pair (17341, 17383) and 133 from one pair to the next
// (17341 + 133 = 17474). Menu_EditValue has these edited digit by digit with a save question. The
// list is fixed, so it has to follow if the value ids are renumbered.
bool IsHeatMeterCarryOver(uint16_t v) {
  static const uint16_t kIds[] = {17341, 17383, 17474, 17516, 17607, 17649, 17740,
                                  17782, 17873, 17915, 18006, 18048, 18139, 18181};
  for (uint16_t id : kIds) {
    if (id == v) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- shared operations

int32_t Menu_FindWfObject(uint8_t group, int32_t key) {
  return Anlage_FindFunction(Anzeige_GetUmgebung(), static_cast<int8_t>(group), static_cast<uint16_t>(key));
}

// Closes menus from the top until neither id is shown or on the stack, which also closes whatever
// lies above them. An empty stack ends it early.
void Menu_LeaveMenus(uint16_t menuA, uint16_t menuB) {
  for (uint32_t n = 0; n < kLeaveLimit; ++n) {
    const uint16_t shown = Menu_GetCurrentMenuId();
    const bool open = shown == menuA || shown == menuB || Menu_IsOnStack(menuA) != 0 || Menu_IsOnStack(menuB) != 0;
    if (!open || Menu_GetStackDepth() == 0) return;
    Menu_Return(0, 1);
  }
}

void Menu_ResetValue(uint16_t valueId, uint32_t value) {
  Menu_ConfirmResetValue(Menu_GetSelectedItem(), valueId, value);
}

void Menu_SelectLanguage(uint32_t index) {
  Values_SetById(ValueId_Language, static_cast<int32_t>(index));
  // Goes back only from the language menu itself; a language set from elsewhere leaves the shown
  // menu in place.
  if (Menu_GetCurrentMenuId() == MENU_Sprache) Menu_Back();
}

void Menu_ToggleModulAktiviert(ValueId, uint16_t valueId) {
  // Switching off only redraws the row, while switching on also jumps to another menu.
  if (Values_GetById(valueId) != 0) {
    Values_SetById(valueId, 0);
    Menu_RequestRedraw();
  } else {
    Values_SetById(valueId, 1);
    Menu_Jump(MENU_ModulVorhanden);
  }
}

// ---------------------------------------------------------------- edit dispatcher

SensorAuswahlFilter Menu_SensorAuswahlFilter(uint16_t kind) {
  // The first number is a bit mask of accepted inputs, so kinds can be combined: 36 is 32 (switch)
  // + 4 (flow). Mask 0 means that the kind is no sensor choice, which Menu_EditValue uses as its
  // test.
  switch (kind) {
    case 155: return {64, 0};   // room unit
    case 157: return {8, 0};    // pressure
    case 159: return {36, 0};   // flow or switch
    case 166: return {16, 0};   // irradiation
    case 168: return {2, 0};    // remote adjuster
    case 179: return {256, 0};  // humidity
    case 183: return {1, 0};    // temperature
    case 186: return {160, 0};  // switch or room device
    case 187: return {32, 0};   // switch
    case 191: return {4, 1};    // the pulse inputs only
    case 192: return {4, 0};    // flow
    default: return {0, 0};
  }
}

// Later rules override earlier ones, and those by value id come after those by kind. At level 1 a
// temperature sensor choice (183) is first allowed, then refused because it needs level 2; at
// level 0 kind 68 is first refused, then allowed.
int32_t Menu_IsEditAllowed(uint16_t v) {
  ValueInfo info{};
  Values_DescribeById(v, 0, &info);
  const uint16_t f = info.kind;
  const uint8_t level = Anzeige_GetAccessLevel();
  int32_t allowed = level > 0 ? 1 : 0;
  if (IsAny(f, {143, 146, 147, 157, 159, 179, 183, 187, 191, 192, 8, 34})) allowed = level > 1 ? 1 : 0;
  if (f == 68 || f == 72) allowed = 1;
  if (v == ValueId_Urlaubsfunktion_Tage || v == ValueId_Language || (v >= 56 && v <= 63)) allowed = 1;
  if (v == ValueId_Solar_SystemId || v == ValueId_Schema) allowed = level > 1 ? 1 : 0;
  if (v == ValueId_Relais_Alle_Handbetrieb) allowed = 1;
  return allowed;
}

// Chooses the dialog by the value's kind, then lets certain ids override that choice, and starts
// the edit if access permits. Selection dialogs are opened during the choice, so their branches
// check the permission themselves.
void Menu_EditValue(uint16_t v) {
  editRequest = v;
  if (v == 0 || Values_FindRecordById(v) == nullptr) return;
  const int32_t allowed = Menu_IsEditAllowed(v);
  ValueInfo info{};
  Values_DescribeById(v, 0, &info);
  const uint16_t f = info.kind;
  uint16_t m = kNoMenu;
  // The menu that asks for confirmation after the edit; 0 means none.
  uint16_t c = 0;
  if (IsAny(f, {3,   19,  31,  32,  37,  68,  72,  74,  75,  76,  83,  88,  93,  94,  95,  96,  98,  99,  107,
                116, 117, 149, 151, 170, 173, 175, 176, 202, 204, 206, 235, 249, 250, 251, 252, 253, 254, 255,
                257, 258, 259, 260, 266, 269})) {
    m = MENU_EditEnumValue;
  } else if (f == 8) {
    // This selection returns no menu id to start an edit with, so the function ends here.
    if (allowed != 0) Menu_AktorAuswahl_Open(v, f);
    return;
  } else if (f == 34) {
    // When not allowed, m stays at kNoMenu and the check further down ends the request.
    if (allowed != 0) m = Menu_AusgangAuswahl_Open(v, 0);
  } else if (f == 38) {
    m = MENU_EditDateTimeValue;
  } else if (f == 125) {
    m = MENU_EditMaskValue;
  } else if (f == 143 || f == 144 || f == 146) {
    if (allowed != 0) m = Menu_RelaisAuswahl_Open(v, 0, f == 143 ? 3 : f == 144 ? 1 : 0);
  } else if (f == 147) {
    if (allowed != 0) m = Menu_RelaisOderAusgangAuswahl_Open(v, 0, 3);
  } else if (Menu_SensorAuswahlFilter(f).maske != 0) {
    const SensorAuswahlFilter filter = Menu_SensorAuswahlFilter(f);
    if (allowed != 0) m = Menu_SensorAuswahl_Open(v, filter.maske, filter.modus);
  } else if (f == 217) {
    m = MENU_EditSolarSystemId;
    c = MENU_ConfirmSave;
  } else if (f == 244) {
    m = MENU_EditStatusMenuVerknuepfung;
  } else if (f == 247) {
    m = MENU_EditTimeValue;
  } else if (f == 267) {
    m = MENU_EditWmzAlternativAnzeigeFaktorValue;
  } else {
    m = MENU_EditNumberValue;
  }
  // Comes after the choice by kind so that it wins: id 17341 gets the digitwise dialog and the
  // save question whatever its kind is.
  if (v == ValueId_Schema) {
    m = MENU_EditSchema;
    c = MENU_ConfirmSave;
  } else if (IsHeatMeterCarryOver(v)) {
    m = MENU_EditNumberValueDigitwise;
    c = MENU_ConfirmSave;
  }
  // An edit that is not allowed is refused without a word.
  if (allowed == 0 || m == kNoMenu) return;
  if (v == ValueId_Relais_Alle_Handbetrieb) {
    // Offered at 1 (every relay to Auto); only a confirmed edit writes it.
    Menu_StartEdit(v, 1, m, c);
  } else {
    Menu_StartEditById(v, m, c);
  }
  // Presets the answer to yes for edits with a question. It is written once the edit has been
  // started, as it belongs to that edit's state.
  if (c != 0) Menu_GetEditState()->answer = 1;
}

uint16_t Menu_GetEditRequest() { return editRequest; }

void Menu_ForgetEditRequest() {
  editRequest = 0;
  Menu_CloseDialogs();
}

// A row without a second value passes 0, which Menu_EditValue records as the request and then
// ignores.
void Menu_ActionCommand_EditExtraValue(const MenuItem* item) {
  if (item != nullptr) Menu_EditValue(item->secondValue);
}

// ---------------------------------------------------------------- commands

void Menu_ActionCommand_ExtraRefMenuJump(const MenuItem* item) {
  if (item == nullptr || item->secondValue == 0) return;
  const int32_t target = Values_GetById(item->secondValue);
  // A negative target or one of 993 and above names no menu.
  if (target < 0 || target >= kMenuIdLimit) return;
  Menu_Jump(static_cast<uint16_t>(target));
}

void Menu_ActionCommand_Solar_NeueWf(const MenuItem* item) { Erzeuge<SOLAR>(item); }
void Menu_ActionCommand_Anlage_NeueWf(const MenuItem* item) { Erzeuge<ANLAGE>(item); }
void Menu_ActionCommand_Heizung_NeueWf(const MenuItem* item) { Erzeuge<HEIZUNG>(item); }
void Menu_ActionCommand_Heizung_NeuerHeizkreis(const MenuItem* item) { Erzeuge<HEIZKREIS>(item); }
void Menu_ActionCommand_Wmz_NeueWf(const MenuItem* item) { Erzeuge<WMZ>(item); }

void Menu_ActionCommand_Solar_SpeichereWf(const MenuItem* item) { Speichere<SOLAR>(item); }
void Menu_ActionCommand_Anlage_SpeichereWf(const MenuItem* item) { Speichere<ANLAGE>(item); }
void Menu_ActionCommand_Heizung_SpeichereWf(const MenuItem* item) { Speichere<HEIZUNG>(item); }
void Menu_ActionCommand_Heizung_SpeichereHeizkreis(const MenuItem* item) { Speichere<HEIZKREIS>(item); }
void Menu_ActionCommand_Wmz_SpeichereWf(const MenuItem* item) { Speichere<WMZ>(item); }

void Menu_ActionCommand_Solar_LoescheWf(const MenuItem* item) { Loesche<SOLAR>(item); }
void Menu_ActionCommand_Anlage_LoescheWf(const MenuItem* item) { Loesche<ANLAGE>(item); }
void Menu_ActionCommand_Heizung_LoescheWf(const MenuItem* item) { Loesche<HEIZUNG>(item); }
void Menu_ActionCommand_Heizung_LoescheHeizkreis(const MenuItem* item) { Loesche<HEIZKREIS>(item); }
void Menu_ActionCommand_Wmz_LoescheWf(const MenuItem* item) { Loesche<WMZ>(item); }

void Menu_ActionCommand_ResetToDefaults(const MenuItem* item) { Menu_ConfirmDelete(item, WerkseinstellungAntwort); }

// The row passes through the dialog to WmzWertLoeschen, which finds the meter from its second
// value.
void Menu_ActionCommand_WmzX_ResetWert(const MenuItem* item) { Menu_ConfirmDelete(item, WmzWertLoeschen); }

void Menu_ActionCommand_SDKarte_KarteEntfernen(const MenuItem*) {
  Values_SetById(ValueId_SDKarte_Anfrage_KarteEntfernen, 1);
}

void Menu_ActionCommand_SDKarte_SettingsSpeichern(const MenuItem*) {
  // The progress display is opened before the request is set, so it is already there when the
  // writing begins.
  Menu_OpenProgress();
  Values_SetById(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, 1);
}

void Menu_ActionCommand_SDKarte_SettingsLesen(const MenuItem* item) {
  if (item == nullptr) return;
  const ValueRecord* name = Values_FindRecordById(item->parameter);
  // Text types carry their length: the type is VALUE_TYPE_TEXT plus the field size and lies below
  // VALUE_TYPE_BYTES. Anything outside that range is no text and can't be copied as a file name.
  if (name == nullptr || name->storage.variable == nullptr || name->type <= VALUE_TYPE_TEXT ||
      name->type >= VALUE_TYPE_BYTES) {
    return;
  }
  const ValueRecord* selected = Values_FindRecordById(ValueId_SDKarte_Settings_FileNameSelected);
  if (selected == nullptr || selected->storage.variable == nullptr) return;
  // Opened only after both records have been checked, so a refused request leaves no progress
  // display behind.
  Menu_OpenProgress();
  const uint32_t source = name->type - VALUE_TYPE_TEXT;
  const uint32_t room = selected->type > VALUE_TYPE_TEXT && selected->type < VALUE_TYPE_BYTES
                            ? selected->type - VALUE_TYPE_TEXT
                            : kFileNameMax + 1;
  uint32_t limit = source < kFileNameMax ? source : kFileNameMax;
  // Keeps one byte for the closing zero. With a source of 40 and room for 20 the limit is first
  // 31, then 19. Room is at least 1 here, so the subtraction can't wrap.
  if (limit + 1 > room) limit = room - 1;
  char* to = static_cast<char*>(selected->storage.variable);
  const char* from = static_cast<const char*>(name->storage.variable);
  uint32_t i = 0;
  // The limit also covers a source field filled to its end without a closing zero.
  for (; i < limit && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
  // Set last, so that the file name is complete when the request becomes visible.
  Values_SetById(ValueId_SDKarte_Anfrage_LeseEinstellwerte, 1);
}

void Menu_ActionCommand_SensorEinstrahlung_Regler_S16_OffsetAbgleich(const MenuItem* item) {
  if (item != nullptr && item->value != 0) Menu_ConfirmResetValue(item, item->value, 0xFFFFFFFFu);
}

// Resets the row's second value, unlike the irradiation offset above, which resets the row's
// first.
void Menu_ActionCommand_Solar_Funktionskontrolle_ConfirmReset(const MenuItem* item) {
  if (item != nullptr && item->secondValue != 0) Menu_ConfirmResetValue(item, item->secondValue, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------- conditions

int32_t Menu_IsSolarWfNeu(const MenuItem* item) { return IsNew(SOLAR, item); }
int32_t Menu_IsAnlageWfNeu(const MenuItem* item) { return IsNew(ANLAGE, item); }
int32_t Menu_IsHeizungWfNeu(const MenuItem* item) { return IsNew(HEIZUNG, item); }
int32_t Menu_IsHeizkreisNeu(const MenuItem* item) { return IsNew(HEIZKREIS, item); }
int32_t Menu_IsWmzNeu(const MenuItem* item) { return IsNew(WMZ, item); }

// The input the function's sensor-number value names, as the display's
// environment offers it.
int32_t Menu_IsSensorVolumenstrom(int32_t sensorNrId) {
  // An id of 0 or an unknown one gives input 0, which is passed on to the capability check like
  // any other number.
  const int32_t input = ValueOf(static_cast<uint16_t>(sensorNrId));
  return Sensor_HasVolumenstromFaehigkeit(Anzeige_GetUmgebung(), static_cast<int8_t>(input));
}

int32_t Menu_IsSensorSchalter(int32_t sensorNrId) {
  const int32_t input = ValueOf(static_cast<uint16_t>(sensorNrId));
  return Sensor_HasSchalterFaehigkeit(Anzeige_GetUmgebung(), static_cast<int8_t>(input));
}


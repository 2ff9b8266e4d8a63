// The channel selection screens (see Menu_Auswahl.h).
#include "menu/Menu_Auswahl.h"

#include <cstdio>

#include "Menu_Tables.h"
#include "TccEingaenge.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "anzeige/Anzeige_Hooks.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Predicates.h"
#include "menu/Menu_Screens.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Filter.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

// Runs the lists in which the user picks an output, a relay, either of the two, a sensor input, or
// an input to configure. An opening method stores the edited value id, the present choice and the
// filter in that list's file-level variable and returns the menu id for the caller to enter. On
// entry the screen handlers put the selection on the present choice, and the row conditions use
// the same variable to decide what is offered. A row action writes the chosen channel number into
// the edited value, has the plant reconfigured and goes back. Each variable holds one selection,
// so opening a list again replaces it.
constexpr int kRelais = 45;
constexpr int kEingaenge = 65;
constexpr int kGruppen = 7;
constexpr int32_t kModusPuls = 1;
constexpr int32_t kAnforderungsModus = AUSWAHL_MODUS_NUR_ANFORDERUNG;

// The state of the output list. The number stored at opening serves twice: it picks the row
// selected on entry, and it is handed to the selectability check together with the mode.
struct AusgangAuswahl {
  ValueId edited;
  int32_t current;
  int32_t mode;
};
// The state of the relay list. The opening methods set current and preselect to the same number;
// the row conditions use the first and the screen handler the second.
struct RelaisAuswahl {
  ValueId edited;
  int32_t current;
  int32_t preselect;
  int32_t type;
  int32_t mode;
};
// The decoded halves of a combined reference, used to find the row to select. The filter for the
// rows is not here but in the relay and output states, which the opening method fills as well.
struct RelaisOderAusgangAuswahl {
  ValueId edited;
  int32_t relais;
  int32_t ausgang;
};
// The state of the sensor list. The mask holds the capabilities an input is tested for, and it is
// passed on when the user changes to the configuration list.
struct SensorAuswahl {
  ValueId edited;
  int32_t current;
  int32_t mask;
  int32_t mode;
};
struct SensorKonfiguration {
  ValueId edited;
  uint16_t mask;
  int32_t mode;  // 1: only the pulse inputs, as in the sensor list that opened it
};

AusgangAuswahl ausgang{};
RelaisAuswahl relais{};
RelaisOderAusgangAuswahl relaisOderAusgang{};
SensorAuswahl sensor{};
SensorKonfiguration konfiguration{};

const Umgebung* Env() { return Anzeige_GetUmgebung(); }

// The expansion values of a list, groups 1..7 in order.
ValueId ExpansionId(const char* list, int group) {
  static const char* const kNames[kGruppen] = {"Regler", "Modul1", "Modul2", "Modul3", "Modul4", "Modul5", "Virtuell"};
  char name[64];
  std::snprintf(name, sizeof name, "Collapsible_%s_%s", list, kNames[group - 1]);
  return Values_FindIdByName(name);
}

// Opens exactly the group of the channel (and the virtual group when asked).
void OpenOnlyGroup(const char* list, int group, bool alsoVirtual) {
  for (int g = 1; g <= kGruppen; ++g) {
    const bool open = g == group || (alsoVirtual && g == KANAL_GRUPPE_VIRTUELL);
    Values_SetById(ExpansionId(list, g), open ? 1 : 0);
  }
}

// Selects the row whose second value is the channel's number value (the "-"
// row for none, and when no row names it), with only its group open.
void Preselect(const char* list, ValueId wanted, int group, bool alsoVirtual) {
  const uint32_t count = Menu_GetItemCount();
  // Row 0 is skipped and row 1 is the fallback when nothing matches. A list with fewer than two
  // rows is left alone, groups included.
  uint32_t index = 1;
  for (uint32_t i = 1; i < count; ++i) {
    const MenuItemState* s = Menu_GetItemState(i);
    if (s != nullptr && s->item != nullptr && s->item->secondValue == wanted) {
      index = i;
      break;
    }
  }
  if (index >= count) return;
  OpenOnlyGroup(list, group, alsoVirtual);
  // The visibility is worked out again after the groups have changed and before the row is
  // selected, so that the selection meets a row whose group is already open.
  Menu_CheckVisibility();
  Menu_SelectItem(Menu_GetItemState(index)->item);
}

// The number value follows directly after a channel's base id. A base of 0 stays 0 and does not
// turn into id 1, so an unknown channel is not mistaken for a real value.
ValueId NrIdOf(int base) { return base != 0 ? static_cast<ValueId>(base + 1) : 0; }

// In pulse mode inputs 13 to 15 alone are offered, and they must still pass the capability test
// like the rest. Shared by the rows and the group headings so that the two agree.
bool SensorOffered(int32_t input) {
  if (input < 1 || input > kEingaenge) return false;
  if (sensor.mode == kModusPuls && (input < 13 || input > 15)) return false;
  return Sensor_HasFaehigkeit(Env(), static_cast<int8_t>(input), sensor.mask) != 0;
}

// After a choice: the plant is reconfigured on the display's environment and
// the list is left when it is still shown.
void Finish(uint16_t listMenu) {
  Anzeige_ReconfigureAnlage();
  // Going back is tied to the list still being shown; otherwise it would close some other screen.
  if (Menu_GetCurrentMenuId() == listMenu) Menu_Back();
}

// Writes the kind the configuration gives the input, before the input itself.
void WriteSensorKind(int32_t input, uint16_t mask) {
  ValueId typeId = 0;
  int32_t kind = 0;
  char name[64];
  switch (mask) {
    case 256:
      if (input == 17 || input == 18) {
        std::snprintf(name, sizeof name, "SensorGrundfosAnalog_Regler_S%d_Type", static_cast<int>(input));
      } else if (input == 19 || input == 20) {
        std::snprintf(name, sizeof name, "SensorGrundfosDigital_Regler_S%d_Type", static_cast<int>(input));
      } else {
        // For this mask only inputs 17 to 20 have a type value; any other input keeps its kind.
        return;
      }
      typeId = Values_FindIdByName(name);
      kind = 3;
      break;
    case 8:
      // Pressure: a digital sensor measuring temperature and pressure.
      if (input != 19 && input != 20) return;
      std::snprintf(name, sizeof name, "SensorGrundfosDigital_Regler_S%d_Type", static_cast<int>(input));
      typeId = Values_FindIdByName(name);
      kind = 2;
      break;
    case 4:
      // Flow: a digital sensor measuring temperature and flow, any other input counts pulses.
      if (input == 19 || input == 20) {
        std::snprintf(name, sizeof name, "SensorGrundfosDigital_Regler_S%d_Type", static_cast<int>(input));
        typeId = Values_FindIdByName(name);
        kind = 1;
      } else {
        kind = 7;  // "Impuls"
      }
      break;
    case 160:
    case 32:
      kind = 6;
      break;
    case 64:
      kind = 4;
      break;
    case 2:
      kind = 5;
      break;
    default:
      return;
  }
  // Reached with 0 by the masks that set no name, and also when a name was not found in the
  // directory.
  if (typeId == 0) {
    const int base = Sensor_GetValueId(input);
    if (base == 0) return;
    typeId = static_cast<ValueId>(base + 7);
  }
  if (Values_FindRecordById(typeId) != nullptr) Values_SetById(typeId, kind);
}

}  // namespace

// ---------------------------------------------------------------- opening

uint16_t Menu_AusgangAuswahl_OpenWithCurrent(ValueId edited, int32_t current, int32_t mode) {
  ausgang = AusgangAuswahl{edited, current, mode};
  return MENU_AusgangAuswahl;
}

uint16_t Menu_AusgangAuswahl_Open(ValueId edited, int32_t mode) {
  return Menu_AusgangAuswahl_OpenWithCurrent(edited, Values_GetById(edited), mode);
}

uint16_t Menu_RelaisAuswahl_OpenWithCurrent(ValueId edited, int32_t current, int32_t type, int32_t mode) {
  relais = RelaisAuswahl{edited, current, current, type, mode};
  return MENU_RelaisAuswahl;
}

uint16_t Menu_RelaisAuswahl_Open(ValueId edited, int32_t type, int32_t mode) {
  return Menu_RelaisAuswahl_OpenWithCurrent(edited, Values_GetById(edited), type, mode);
}

// The edited value holds a coded reference, so it is decoded first. The relay and output states
// are then filled through their own opening methods, because the row conditions read those; the
// menu ids they return are dropped in favour of the combined list's.
uint16_t Menu_RelaisOderAusgangAuswahl_Open(ValueId edited, int32_t type, int32_t mode) {
  int r = 0;
  int o = 0;
  RelaisOderAusgang_Decode(static_cast<uint16_t>(Values_GetById(edited)), &r, &o);
  Menu_RelaisAuswahl_OpenWithCurrent(edited, r, type, mode);
  Menu_AusgangAuswahl_OpenWithCurrent(edited, o, mode);
  relaisOderAusgang = RelaisOderAusgangAuswahl{edited, r, o};
  return MENU_RelaisOderAusgangAuswahl;
}

// The present value is read once, here. A later change to the edited value does not move the row
// selected on entry.
uint16_t Menu_SensorAuswahl_Open(ValueId edited, uint16_t mask, int32_t mode) {
  sensor = SensorAuswahl{edited, Values_GetById(edited), mask, mode};
  return MENU_SensorAuswahl;
}

uint16_t Menu_SensorKonfiguration_Open(ValueId edited, uint16_t mask) {
  // The mode starts at 0, which means no restriction to pulse inputs. A caller that needs one must
  // set it after this call.
  konfiguration = SensorKonfiguration{edited, mask, 0};
  // This list has no present choice to show, so it starts with all its groups closed.
  for (int g = 1; g <= kGruppen; ++g) Values_SetById(ExpansionId("SensorKonfiguration", g), 0);
  return MENU_SensorKonfiguration;
}

// ---------------------------------------------------------------- screens

// The output list has no groups: entering it selects the stored output's row.
int32_t Menu_AusgangAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value) {
  // The standard list handles the event first and the selection is set afterwards; its return
  // value is passed on unchanged. With no output stored, or none of the rows naming it, the
  // selection stays where the standard list put it.
  const int32_t taken = Menu_HandleStandardList(code, param, value);
  if (code == MENU_EVENT_ENTERED && ausgang.current != 0) {
    const ValueId wanted = NrIdOf(Ausgang_GetValueId(ausgang.current));
    for (uint32_t i = 1; i < Menu_GetItemCount(); ++i) {
      const MenuItemState* s = Menu_GetItemState(i);
      if (s != nullptr && s->item != nullptr && s->item->secondValue == wanted) {
        Menu_SelectItem(s->item);
        break;
      }
    }
  }
  return taken;
}

int32_t Menu_RelaisAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value) {
  const int32_t taken = Menu_HandleStandardList(code, param, value);
  if (code == MENU_EVENT_ENTERED) {
    // Without a relay this selects the "-" row and closes the groups. In the demand-only mode the
    // virtual group is opened in addition, whichever group the present relay belongs to.
    const int32_t r = relais.preselect;
    Preselect("RelaisAuswahl", r != 0 ? NrIdOf(Relais_GetValueId(r)) : 0, r != 0 ? Relais_GetModul(r) : 0,
              relais.mode == kAnforderungsModus);
  }
  return taken;
}

int32_t Menu_RelaisOderAusgangAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value) {
  const int32_t taken = Menu_HandleStandardList(code, param, value);
  if (code == MENU_EVENT_ENTERED) {
    const int32_t r = relaisOderAusgang.relais;
    const int32_t o = relaisOderAusgang.ausgang;
    // The relay wins if both halves are set. Relays and outputs share one list here, and its
    // groups use the same expansion values as the plain relay list.
    if (r != 0) {
      Preselect("RelaisAuswahl", NrIdOf(Relais_GetValueId(r)), Relais_GetModul(r), false);
    } else if (o != 0) {
      Preselect("RelaisAuswahl", NrIdOf(Ausgang_GetValueId(o)), Ausgang_GetModul(o), false);
    } else {
      Preselect("RelaisAuswahl", 0, 0, false);
    }
  }
  return taken;
}

int32_t Menu_SensorAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value) {
  const int32_t taken = Menu_HandleStandardList(code, param, value);
  if (code == MENU_EVENT_ENTERED) {
    // Number 0 leads to the "-" row with the groups closed.
    const int32_t s = sensor.current;
    Preselect("SensorAuswahl", s != 0 ? NrIdOf(Sensor_GetValueId(s)) : 0, s != 0 ? Sensor_GetModul(s) : 0, false);
  }
  return taken;
}

// ---------------------------------------------------------------- row conditions

int32_t Menu_IsAusgangSelectable(const MenuItem* item) {
  if (item == nullptr) return 0;
  // A row whose second value belongs to no output gives 0 and is not offered. The output stored at
  // opening is passed along so that the check can take the present choice into account.
  const int o = Ausgang_FindByValueId(item->secondValue);
  return o != 0 && Ausgang_IsSelectable(Env(), o, 0, ausgang.current, ausgang.mode) != 0 ? 1 : 0;
}

int32_t Menu_IsRelaisSelectable(const MenuItem* item) {
  if (item == nullptr) return 0;
  const int r = Relais_FindByValueId(item->secondValue);
  return r != 0 &&
                 Relais_IsSelectable(Env(), r, static_cast<uint32_t>(relais.type), relais.current, relais.mode) != 0
             ? 1
             : 0;
}

// A group heading is offered as soon as one relay of the group passes the same test as the rows,
// with the same type, current relay and mode.
int32_t Menu_IsRelaisGruppeSelectable(const MenuItem*, int8_t group) {
  for (int r = 1; r <= kRelais; ++r) {
    if (Relais_GetModul(r) != group) continue;
    if (Relais_IsSelectable(Env(), r, static_cast<uint32_t>(relais.type), relais.current, relais.mode) != 0) return 1;
  }
  return 0;
}

// Whether the actuator whose number the row's second value holds sits on one
// of the heat-request pseudo relays 40 and 41.
int32_t Heizung_IsRelaisAnforderung(const MenuItem* item) {
  if (item == nullptr || item->secondValue == 0) return 0;
  // The row's second value is an actuator reference, so its content, and not the id, is the record
  // number.
  const AktorTeilA* aktor = Aktor_TeilA(Aktor_GetRecord(Values_GetById(item->secondValue)));
  return aktor != nullptr && (aktor->RelaisNr == 40 || aktor->RelaisNr == 41) ? 1 : 0;
}

int32_t Menu_IsSensorSelectable(const MenuItem* item) {
  if (item == nullptr) return 0;
  return SensorOffered(Sensor_FindByValueId(item->secondValue)) ? 1 : 0;
}

int32_t Menu_IsSensorGruppeSelectable(const MenuItem*, int8_t group) {
  // The cheap group comparison comes first, so the capability test runs just for inputs of this
  // group.
  for (int n = 1; n <= kEingaenge; ++n) {
    if (Sensor_GetModul(n) == group && SensorOffered(n)) return 1;
  }
  return 0;
}

// Configuration is offered for exactly the masks WriteSensorKind can turn into a kind; with any
// other mask that method would write nothing.
int32_t Menu_IsSensorKonfigurationErlaubt() {
  switch (sensor.mask) {
    case 2:
    case 4:
    case 8:
    case 32:
    case 64:
    case 160:
    case 256:
      return 1;
    default:
      return 0;
  }
}

int32_t Menu_SensorKonfiguration_IsInputConfigurable(int32_t input, int32_t group) {
  if (input < 1 || input > kEingaenge) return 0;
  const auto eingang = static_cast<int8_t>(input);
  int32_t kind = Tcc_GetEingangsArt(Env(), eingang);
  // Inputs up to 21 without a kind of their own count as the controller's, so input 14 with kind 0
  // is tested as KANAL_GRUPPE_REGLER. An input above 21 with kind 0 is refused. Group 0 asks for
  // any group.
  if (kind == 0 && input <= 21) kind = KANAL_GRUPPE_REGLER;
  if (kind == 0 || (group > 0 && group != kind)) return 0;
  if (konfiguration.mode == kModusPuls && (input < 13 || input > 15)) return 0;
  if ((Sensor_GetKonfigurationsMaske(input) & konfiguration.mask) == 0) return 0;
  // An input that already serves a function is refused, since giving it another kind would change
  // what that function reads.
  return Tcc_GetEingangsFunktion(Env(), static_cast<uint8_t>(input), nullptr, nullptr, 0) == 0 ? 1 : 0;
}

int32_t Menu_IsSensorConfigurable(const MenuItem* item) {
  if (item == nullptr) return 0;
  return Menu_SensorKonfiguration_IsInputConfigurable(Sensor_FindByValueId(item->secondValue), 0);
}

int32_t Menu_IsSensorGruppeConfigurable(const MenuItem*, int8_t group) {
  // The virtual group is never offered for configuration, whatever its inputs report.
  if (group == KANAL_GRUPPE_VIRTUELL) return 0;
  for (int n = 1; n < kEingaenge; ++n) {
    if (Menu_SensorKonfiguration_IsInputConfigurable(n, group) != 0) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- row actions

void Menu_ActionCommand_AusgangAuswahl(const MenuItem* item) {
  // A row that names no output, such as the "-" row, gives 0, and storing 0 removes the
  // assignment.
  const int o = item != nullptr ? Ausgang_FindByValueId(item->secondValue) : 0;
  Values_SetById(ausgang.edited, o);
  Finish(MENU_AusgangAuswahl);
}

void Menu_ActionCommand_RelaisAuswahl(const MenuItem* item) {
  const int r = item != nullptr ? Relais_FindByValueId(item->secondValue) : 0;
  Values_SetById(relais.edited, r);
  Finish(MENU_RelaisAuswahl);
}

void Menu_ActionCommand_RelaisOderAusgangAuswahl(const MenuItem* item) {
  const ValueId second = item != nullptr ? item->secondValue : 0;
  const int r = Relais_FindByValueId(second);
  // The output lookup runs only if the id is no relay, so at most one half of the reference is
  // set. A row naming neither encodes two zeros.
  const int o = r == 0 ? Ausgang_FindByValueId(second) : 0;
  uint32_t ref = 0;
  RelaisOderAusgang_Encode(r, o, &ref);
  Values_SetById(relaisOderAusgang.edited, static_cast<int32_t>(ref));
  Finish(MENU_RelaisOderAusgangAuswahl);
}

void Menu_ActionCommand_SensorAuswahl(const MenuItem* item) {
  const int s = item != nullptr ? Sensor_FindByValueId(item->secondValue) : 0;
  Values_SetById(sensor.edited, s);
  Finish(MENU_SensorAuswahl);
}

// The configuration list takes the sensor list's place: back from it returns
// to the screen that opened the sensor list.
void Menu_ActionCommand_SensorAuswahlKonfiguration(const MenuItem*) {
  const uint16_t menu = Menu_SensorKonfiguration_Open(sensor.edited, static_cast<uint16_t>(sensor.mask));
  // Must follow the opening call, which sets the mode to 0, and precede the entry, so that the row
  // conditions already apply the pulse restriction.
  konfiguration.mode = sensor.mode;
  Menu_Enter(menu);
}

void Menu_ActionCommand_SensorKonfiguration(const MenuItem* item) {
  // Only a row of the configuration list writes: elsewhere no value is being chosen.
  if (Menu_GetCurrentMenuId() != MENU_SensorKonfiguration) return;
  const int s = item != nullptr ? Sensor_FindByValueId(item->secondValue) : 0;
  // The kind is written before the input number, and both before Finish, so that the
  // reconfiguration sees them together. A row without an input writes no kind and clears the
  // edited value.
  if (s != 0) WriteSensorKind(s, konfiguration.mask);
  Values_SetById(konfiguration.edited, s);
  Finish(MENU_SensorKonfiguration);
}

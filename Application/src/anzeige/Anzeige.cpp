// The display core (see Anzeige.h).
#include "anzeige/Anzeige.h"

#include <cstdio>
#include <cstring>

#include "Menu_Tables.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "TccEingaenge.h"
#include "TccUmgebung.h"
#include "Tvm_App.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Platform.h"
#include "Tvm_Timer.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "menu/Menu_Actions.h"
#include "menu/Menu_Conditions.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_StatusLink.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Presets.h"
#include "regelung/Variant.h"
#include "solar/Solar_Layout.h"

namespace {

// Runs the display side of the controller. Anzeige_CopyUmgebung stores a private copy of the
// control environment and sets tickFlag; the event-triggered timer then runs Anzeige_Tick, which
// advances the chimney-sweep and log-out counts and posts a tick to the menu engine.
// Anzeige_PreHandleEvent and Anzeige_HandleCommonEvent turn keys and ticks into backlight changes
// and global key actions. A new solar system number goes through SolarWechsel, which rebuilds the
// system on the same displayCopy. Anzeige_Initialize has to run before the first tick, because it
// sets up the flag and the timer.
constexpr int kHeizkreise = 7;
constexpr int32_t kStatusAktiv = 10;

Umgebung displayCopy;
uint8_t umgebungValid = 0;
EventFlag tickFlag = 0;
Timer tickTimer;
uint8_t accessLevel = 0;
uint32_t logoutIdle = 0;
uint32_t backlightOn = 0;
uint32_t bootFinished = 0;

// The holiday days and the heating circuits' modes as they were before the
// holiday key opened the edit: back or the time-out restores them.
struct UrlaubsRuecknahme {
  int32_t tage;
  // Index n - 1 holds the mode of circuit n.
  int32_t betriebsart[kHeizkreise];
};
UrlaubsRuecknahme urlaub{};

ValueId Id(const char* format, int n) { return Values_FindInstanceId(format, n); }

// Id 0 means that a name was not found. Reading it as 0 lets callers probe circuits and relays
// that may not exist.
int32_t Get(ValueId id) { return id != 0 ? Values_GetById(id) : 0; }

int TickCallback(Timer*) { return Anzeige_Tick(); }

bool Commissioned() { return Values_GetById(ValueId_InbetriebnahmeAbgeschlossen) != 0; }

// Return callback of the holiday edit. If nothing was written, it restores the days and then each
// circuit's mode from urlaub, skipping circuits without that value and modes that are unchanged.
// After a written edit it changes nothing.
int32_t UrlaubsEditEnde(uint16_t, uint16_t, uint32_t) {
  if (Menu_EditWasWritten() == 0) {
    Values_SetById(ValueId_Urlaubsfunktion_Tage, urlaub.tage);
    for (int n = 1; n <= kHeizkreise; ++n) {
      const ValueId id = Id("Heizung_Heizkreis%d_Betriebsart", n);
      if (id != 0 && Values_GetById(id) != urlaub.betriebsart[n - 1]) Values_SetById(id, urlaub.betriebsart[n - 1]);
    }
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- start-up

int Anzeige_Initialize() {
  Display_SetBacklightDuty(100);
  Anzeige_SetBacklight(1);
  Menu_InitEngine();
  Menu_SetLanguageIndex(Values_GetById(ValueId_Language));
  // A start logs the operator out: whoever finds the controller after a
  // power cut enters the code again (the fair mode, which never logs out,
  // keeps it). The code is cleared through the registry, so that block A
  // stays sealed and stores the log-out.
  uint16_t code = static_cast<uint16_t>(Values_GetById(ValueId_Bedienercode));
  // The call below also sets the local code to 0 when the code grants no level, so the stored code
  // is cleared in both cases.
  if (Values_GetById(ValueId_MesseModus_BedienercodeReset) == 0) code = 0;
  Anzeige_ApplyBedienercode(&code);
  if (code == 0 && Values_GetById(ValueId_Bedienercode) != 0) Values_SetById(ValueId_Bedienercode, 0);
  // Done before a menu opens, so that an unknown scheme number entered later can be taken back to
  // the stored one.
  Anzeige_MerkeSchema();
  Menu_Enter(MENU_Splash);
  TimerList* list = App_GetWorkerTimerList();
  Menu_AttachPump(list);
  Tvm_Event_Init(&tickFlag);
  // The flag is initialised first because the timer fires on it; Anzeige_CopyUmgebung is what sets
  // it.
  Tvm_Timer_InitEventTriggered(list, &tickTimer, TickCallback, &tickFlag);
  Tvm_Timer_Add(list, &tickTimer);
  Anzeige_InitHook();
  Anzeige_SetBootFinished();
  return 0;
}

void Anzeige_InitHook() {}

int32_t Anzeige_IsBootFinished() { return static_cast<int32_t>(bootFinished); }

void Anzeige_SetBootFinished() { bootFinished = 1; }

void Anzeige_CopyUmgebung(const Umgebung* env) {
  // This is a byte copy: pointers inside still refer to the source's objects, and the next copy
  // overwrites whatever the display changed in its own.
  std::memcpy(static_cast<void*>(&displayCopy), env, sizeof displayCopy);
  // The copy never drives outputs.
  displayCopy.funktionen = nullptr;
  // Marked valid before the flag is set, so the tick that follows finds a usable environment.
  umgebungValid = 1;
  Tvm_Event_Set(&tickFlag);
}

Umgebung* Anzeige_GetUmgebung() { return &displayCopy; }

// Whether an input of the display's environment offers a capability (the
// input's capability bits ANDed with the mask), or, with byFunction set,
// whether an input function whose id is the mask uses it.
int32_t Anzeige_IsInputAvailable(int8_t input, int32_t mask, uint32_t byFunction) {
  if (input < 1 || input > 65) return 0;
  // Returns the matching bits, not a plain 1: capabilities 0x6 with mask 0x2 give 2. Callers have
  // to test for nonzero.
  if (byFunction == 0) return static_cast<int32_t>(Tcc_GetEingangsMaske(&displayCopy, input) & static_cast<uint32_t>(mask));
  uint16_t funktion = 0;
  // Walks the input's functions by index until the lookup returns 0.
  for (int32_t n = 0; Tcc_GetEingangsFunktion(&displayCopy, static_cast<uint8_t>(input), &funktion, nullptr, n) != 0; ++n) {
    if (Tcc_GetIdByEingangsFunktion(funktion) == static_cast<uint32_t>(mask)) return 1;
  }
  return 0;
}

int32_t Anzeige_IsUmgebungValid() { return umgebungValid; }

int Anzeige_Timer1sHook() { return 0; }

int Anzeige_Tick() {
  // Cleared first, so an environment copied during this tick sets the flag again and gets a tick
  // of its own.
  Tvm_Event_Clear(&tickFlag);
  if (!Persistents_IsStoreLocked() && umgebungValid != 0) Anlage_RefreshWfTypeNames(&displayCopy);

  const ValueId timerId = ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer;
  const int32_t timer = Values_GetById(timerId);
  // Loses one per tick. The step from 1 to 0 also closes the chimney-sweep menu if it is the
  // current one; at 0 the timer rests.
  if (timer > 0) {
    Values_SetRawById(timerId, timer - 1);
    if (timer == 1 && Menu_GetCurrentMenuId() == MENU_Schornsteinfeger) Menu_Back();
  }

  if (!Commissioned() || Values_GetById(ValueId_MesseModus_BedienercodeReset) != 0) {
    logoutIdle = 0;
  } else if (logoutIdle < ANZEIGE_LOGOUT_TICKS) {
    // The count stops at 1800 while nobody is logged in. With a level set, ticks 1 to 1800 raise
    // it and tick 1801 logs out. Granting a level therefore has to reset the count, or a new
    // log-in could end on the very next tick.
    ++logoutIdle;
  } else if (accessLevel != 0) {
    logoutIdle = 0;
    // The stored code and accessLevel are separate state, so both are cleared.
    Values_SetById(ValueId_Bedienercode, 0);
    uint16_t code = 0;
    Anzeige_ApplyBedienercode(&code);
  }

  Menu_PostTick();
  Menu_RequestRedraw();
  return 0;
}

// ---------------------------------------------------------------- events

int32_t Anzeige_PreHandleEvent(uint16_t code, uint16_t param) {
  if (Menu_IsKey(code)) {
    if (backlightOn != 0) return 0;
    // The first key only lights the display.
    Anzeige_SetBacklight(1);
    // Without this the next tick could still carry a count of 60 or more and switch the light off
    // again.
    Menu_ResetIdleCount();
    return 1;
  }
  if (code == MENU_EVENT_TICK) {
    Tvm_TriggerWatchdog();
    // For a tick, param is the idle count. Testing backlightOn as well avoids writing the duty
    // again on each further idle tick.
    if (param >= ANZEIGE_BACKLIGHT_OFF_TICKS && Values_GetById(ValueId_MesseModus_Display) == 0 && backlightOn != 0) {
      Anzeige_SetBacklight(0);
    }
  }
  return 0;
}

int32_t Anzeige_HandleCommonEvent(uint16_t code, uint16_t param) {
  if (Menu_IsKey(code)) logoutIdle = 0;
  switch (code) {
    case MENU_EVENT_TICK:
      if (param >= ANZEIGE_HOME_TICKS) {
        // The reset makes the return home happen once per 241 idle ticks instead of on each tick
        // after that. logoutIdle is a separate count and keeps running.
        Menu_ResetIdleCount();
        if (Values_GetById(ValueId_MesseModus_HomeTimeout) == 0) Anzeige_GoHome();
      }
      return 0;
    case MENU_KEY_HANDBETRIEB:
      Menu_ResetIdleCount();
      Anzeige_ToggleHandbetrieb();
      return 1;
    case MENU_KEY_HOME:
      Menu_ResetIdleCount();
      Anzeige_GoHome();
      return 1;
    case MENU_KEY_SCHORNSTEINFEGER:
      Menu_ResetIdleCount();
      Anzeige_ToggleSchornsteinfeger();
      return 1;
    case MENU_KEY_URLAUB:
      Menu_ResetIdleCount();
      Anzeige_EditUrlaubsTage();
      return 1;
    default:
      return 0;
  }
}

void Menu_EvaluateCondition(const MenuItem* item, MenuItemState* state) { Menu_EvaluateConditionList(item, state); }

// ---------------------------------------------------------------- backlight and flush

int32_t Anzeige_SetBacklight(int32_t on) {
  backlightOn = on != 0 ? 1 : 0;
  return Display_SetBacklightDuty(on != 0 ? 100 : 0);
}

int32_t Anzeige_IsBacklightOn() { return static_cast<int32_t>(backlightOn); }

int32_t Anzeige_FlushDisplay() {
  if (Values_GetById(ValueId_Display_Invertiert) != 0) {
    uint8_t* buffer = Display_GetFrameBuffer();
    const int size = Display_GetFrameBufferSize();
    // Inverts in place (0x0F becomes 0xF0), so the buffer has to be drawn afresh before each
    // flush; flushing the same contents twice would show them uninverted.
    for (int i = 0; buffer != nullptr && i < size; ++i) buffer[i] = static_cast<uint8_t>(~buffer[i]);
  }
  return Display_Invalidate();
}

// ---------------------------------------------------------------- access level

uint8_t Anzeige_GetAccessLevel() { return accessLevel; }

void Anzeige_SetAccessLevel(uint8_t level) {
  // A level above 4 is cut to 4, whereas Anzeige_ApplyBedienercode turns an out-of-range level
  // into 0.
  accessLevel = level <= 4 ? level : 4;
  logoutIdle = 0;
  Menu_RequestRedraw();
}

void Anzeige_ApplyBedienercode(uint16_t* code) {
  const int32_t level = Variant_GetAccessLevel(static_cast<int16_t>(*code));
  accessLevel = static_cast<uint8_t>(level > 0 && level <= 4 ? level : 0);
  // Tells the caller, through its own variable, that the code grants nothing.
  if (accessLevel == 0) *code = 0;
  else logoutIdle = 0;
}

uint32_t Anzeige_GetLogoutIdleCount() { return logoutIdle; }

// ---------------------------------------------------------------- global keys

void Anzeige_GoHome() {
  if (!Commissioned()) return;
  if (Menu_IsOnStack(MENU_Hauptmenu) != 0) {
    // The limit of MENU_STACK_DEPTH + 1 rounds ends the loop even if Menu_Back changes nothing.
    for (uint32_t n = 0; n <= MENU_STACK_DEPTH && Menu_GetCurrentMenuId() != MENU_Hauptmenu && Menu_GetStackDepth() > 0;
         ++n) {
      Menu_Back();
    }
  }
  if (Menu_GetCurrentMenuId() == MENU_Hauptmenu) Menu_Enter(MENU_Hauptmenu);
  if (Values_GetById(ValueId_IsParameterizationOnly) != 0) return;
  Menu_Jump(MENU_Status);
  Menu_OpenLinkedStatusPage();
  // At most one of these pages opens, and the order sets the priority: with screed drying active
  // and errors unacknowledged, only the drying page appears.
  if (Get(Values_FindIdByName("Heizung_Estrichtrocknung_Aktiviert")) != 0) {
    Menu_Jump(MENU_Status_Heizung_Estrichtrocknung);
  } else if (Values_GetById(ValueId_Blockierschutz_Status) == 10) {
    Menu_Jump(MENU_Status_Blockierschutz);
  } else if (Values_GetById(ValueId_Error_UnquittierteFehlerMaske) != 0) {
    Menu_Jump(MENU_Status_Meldungen);
  }
}

void Anzeige_ToggleHandbetrieb() {
  if (!Commissioned()) return;
  bool back = false;
  // Backs out while the manual menu is on the stack, so the key also leaves it from a menu opened
  // above it. The check after the loop covers it being the current menu, and back keeps the last
  // step from opening it again.
  for (uint32_t n = 0; n <= MENU_STACK_DEPTH && Menu_IsOnStack(MENU_Handbetrieb) != 0; ++n) {
    Menu_Back();
    back = true;
  }
  if (Menu_GetCurrentMenuId() == MENU_Handbetrieb) {
    Menu_Back();
    back = true;
  }
  if (!back) Menu_Jump(MENU_Handbetrieb);
}

void Anzeige_ToggleSchornsteinfeger() {
  const ValueId timerId = ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer;
  if (Values_GetById(timerId) <= 0) {
    bool found = false;
    for (int n = 1; n <= kHeizkreise && !found; ++n) {
      // One matching circuit is enough. Missing circuits read as 0 and fail the first test;
      // without a match the key does nothing.
      found = Get(Id("Heizung_Heizkreis%d_Type", n)) != 0 && Get(Id("Heizung_Heizkreis%d_Status", n)) == kStatusAktiv &&
              Get(Id("Heizung_Heizkreis%d_OSchornsteinfeger", n)) != 0;
    }
    if (!found) return;
    // With the timer running, the next press of the key takes the stop path below.
    Values_SetRawById(timerId, ANZEIGE_SCHORNSTEINFEGER_TICKS);
    if (Menu_GetCurrentMenuId() != MENU_Schornsteinfeger) Menu_Jump(MENU_Schornsteinfeger);
    return;
  }
  Values_SetRawById(timerId, 0);
  for (uint32_t n = 0; n <= MENU_STACK_DEPTH && Menu_GetCurrentMenuId() == MENU_Schornsteinfeger && Menu_GetStackDepth() > 0;
       ++n) {
    Menu_Back();
  }
}

void Anzeige_EditUrlaubsTage() {
  if (!Commissioned()) return;
  // The snapshot has to precede the provisional day; taken later, it would hold 1 instead of 0 and
  // a cancelled edit would leave a holiday day behind.
  urlaub.tage = Values_GetById(ValueId_Urlaubsfunktion_Tage);
  for (int n = 1; n <= kHeizkreise; ++n) urlaub.betriebsart[n - 1] = Get(Id("Heizung_Heizkreis%d_Betriebsart", n));
  // A provisional day while the edit is open: the heating circuits' holiday
  // mode needs days to fall back on.
  if (urlaub.tage == 0) Values_SetById(ValueId_Urlaubsfunktion_Tage, 1);
  const uint32_t depth = Menu_GetStackDepth();
  Menu_EditValue(ValueId_Urlaubsfunktion_Tage);
  // A deeper stack shows that the edit really opened, and only then is there a return on which the
  // callback can run.
  if (Menu_GetStackDepth() > depth) {
    Menu_SetReturnCallback(UrlaubsEditEnde, 0);
  } else if (urlaub.tage == 0) {
    // No edit opened: nothing may stay changed.
    UrlaubsEditEnde(0, 0, 0);
  }
}

// Asks whether the update file the SD-card task found is to be installed
// (a second request while the question is open asks nothing new).
void Anzeige_ConfirmFirmwareUpdate() {
  Menu_ConfirmUpdateValue(Menu_GetSelectedItem(), ValueId_SDKarte_Anfrage_Update, 1);
}

int Anzeige_ReconfigureAnlage() {
  Anlage_Reconfigure(&displayCopy, 1);
  Anlage_RefreshWfTypeNames(&displayCopy);
  return 0;
}

// ---------------------------------------------------------------- solar relay links

namespace {

struct LinkRow {
  // Layout keys that share the same links; unused places are 0.
  int16_t keys[16];
  AnzeigeRelaisLink links[5];
  uint8_t count;
};

// Relays linked to speed outputs, by the layout key a*100 + b*10 + c.
constexpr LinkRow kLinks[] = {
    {{111, 121, 123, 131, 133, 141, 142, 151, 152}, {{1, 1, 1}}, 1},
    {{122, 211, 221, 222, 231, 234, 241, 242}, {{1, 1, 1}, {2, 2, 2}}, 2},
    {{132, 232, 311, 332}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 3},
    {{143, 243, 343}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, 4},
    {{153}, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 0, 5}}, 5},
    {{212, 224, 225, 233, 235, 244, 245, 312, 324, 325, 333, 335, 344, 345}, {{3, 1, 3}}, 1},
    {{223, 323}, {{3, 1, 3}, {4, 2, 4}}, 2},
    {{321}, {{1, 1, 1}, {2, 2, 2}, {4, 3, 4}}, 3},
    {{322, 334}, {{1, 1, 1}, {2, 2, 2}, {5, 3, 5}}, 3},
    {{331, 342}, {{1, 1, 1}, {2, 2, 2}, {6, 3, 6}}, 3},
    {{341}, {{1, 1, 1}, {2, 2, 2}, {7, 3, 7}}, 3},
};

}  // namespace

int32_t Anzeige_GetSignalAusgangAnzahl() { return ANZEIGE_SPEED_OUTPUTS; }

// Hands out a pointer into the constant table, so the caller has nothing to free. Key 232 yields
// three links; an unknown key yields null and 0.
uint32_t Anzeige_GetSolarRelaisLinks(int32_t key, const AnzeigeRelaisLink** links) {
  for (const LinkRow& row : kLinks) {
    for (int16_t k : row.keys) {
      // Without the test for 0, key 0 would match the padding of the first row.
      if (k != 0 && k == key) {
        *links = row.links;
        return row.count;
      }
    }
  }
  *links = nullptr;
  return 0;
}

void Anzeige_LinkSolarRelais(int32_t relais, int32_t ausgang, int32_t aktor) {
  // For the link {3, 3, 3}, output 3 exceeds the two speed outputs and becomes 0, so eigene is 1
  // and the relay gets the speed range 20 to 100.
  if (ausgang > ANZEIGE_SPEED_OUTPUTS) ausgang = 0;
  const ValueId relaisDrehzahl = Id("Relais_Regler_R%d_ODrehzahl", relais);
  const ValueId aktorAusgang = Id("Aktor%d_AusgangNr", aktor);
  // A solar relay without an actuator arrives as 0. Leaving before the first write avoids a
  // half-made link.
  if (relaisDrehzahl == 0 || aktorAusgang == 0 || aktor <= 0) return;
  const int32_t eigene = ausgang == 0 ? 1 : 0;
  Values_SetRawById(aktorAusgang, ausgang);
  Values_SetRawById(relaisDrehzahl, eigene);
  Values_SetRawById(Id("Relais_Regler_R%d_OAdapter", relais), eigene);
  // With an output linked, the relay is pinned to 100 at both ends, and the minimum of 20 goes to
  // the output instead.
  Values_SetRawById(Id("Relais_Regler_R%d_MinDrehzahl", relais), eigene != 0 ? 20 : 100);
  Values_SetRawById(Id("Relais_Regler_R%d_MaxDrehzahl", relais), 100);
  if (ausgang > 0) {
    Values_SetRawById(Id("Ausgang_Regler_A%d_Signal", ausgang), 0);
    Values_SetRawById(Id("Ausgang_Regler_A%d_Profil", ausgang), 0);
    Values_SetRawById(Id("Ausgang_Regler_A%d_ODrehzahl", ausgang), 1);
    Values_SetRawById(Id("Ausgang_Regler_A%d_MinDrehzahl", ausgang), 20);
  }
}

// ---------------------------------------------------------------- solar system number

namespace {

bool solarWechselLaeuft = false;

// Yields the address of a named value's storage, or null for an unknown name, in which case the
// callers skip their reset.
void* Variable(const char* name) {
  const ValueRecord* r = Values_FindRecordById(Values_FindIdByName(name));
  return r != nullptr ? r->storage.variable : nullptr;
}

// The solar settings back to their factory values and the solar live values
// cleared, with the function monitoring's base settings; the monitoring's
// restart mark stays.
void SolarEinstellungenZuruecksetzen() {
  // The length counts from the address of the named value, so name and length both depend on how
  // the stored fields are laid out and have to change with them.
  if (void* a = Variable("Solar_VorlaufSensor_Nr")) Persistents_ResetRange(a, 1608, 1);
  if (void* a = Variable("Solar_VorlaufSensor_Funktion")) Persistents_ResetRange(a, 816, 1);
  const ValueId neustarts = Values_FindIdByName("Solar_Funktionskontrolle_Neustarts_Erkannt");
  const int32_t neustartsWert = Get(neustarts);
  if (void* a = Variable("Solar_Funktionskontrolle_Unterbrechung_Basis_Fehlercode")) Persistents_ResetRange(a, 44, 1);
  if (neustarts != 0) Values_SetRawById(neustarts, neustartsWert);
}

// Moves the system to a new number in a fixed order: release the old solar relays, find relays and
// outputs that other functions hold but the new layout needs, reset the solar settings, free the
// conflicting actuators, then set the number, rebuild, link and apply presets. The early steps
// read state that the later ones overwrite.
int SolarWechsel(int32_t systemId) {
  Umgebung* env = &displayCopy;

  for (int32_t i = 1; i <= SOLAR_RELAIS_ANZAHL; ++i) {
    Solar_RelaisTeilRam* r = Solar_Relais_TeilRam(Solar_GetRelais(i));
    if (r == nullptr || r->Nr <= 0) continue;
    // The release needs the number, so it comes before the fields are zeroed.
    Aktor_Release(env, r->Nr);
    r->Funktion = 0;
    r->Nr = 0;
  }

  // The controller relays and outputs that functions other than the solar
  // ones hold, as the last reconfiguration left them.
  AnlageZustand* z = Anlage_GetZustand(env);
  uint16_t alteRelais = 0;
  uint16_t alteAusgaenge = 0;
  if (z != nullptr) {
    // With the solar bits contained in the total, XOR leaves the others: all 0b0111 and solar
    // 0b0011 give 0b0100, relay 3. This has to be read before the setup call below clears the
    // masks.
    alteRelais = static_cast<uint16_t>(z->relaisMaskeSolar ^ z->relaisMaskeAlle);
    alteAusgaenge = static_cast<uint16_t>(z->ausgangMaskeSolar ^ z->ausgangMaskeAlle);
  }
  Anlage_SetupIoAndClearMasks(env, 1, systemId);
  int32_t a = 0, b = 0, c = 0;
  Solar_DecodeSystemId(systemId, &a, &b, &c);
  const SolarLayout* layout = Solar_FindLayout(a, b, c);
  const uint16_t e = layout != nullptr ? layout->mask1 : 0;
  if (z != nullptr) {
    // Keeps only what the new layout claims too: 0b0100 against a setup mask of 0b0110 leaves
    // 0b0100, so relay 3 is in conflict.
    alteRelais &= z->relaisMaskeSetup;
    alteAusgaenge &= static_cast<uint16_t>(z->ausgangMaskeSetup | e);
  }
  const int32_t konfliktfrei = alteRelais == 0 && alteAusgaenge == 0 ? 1 : 0;

  SolarEinstellungenZuruecksetzen();

  if (konfliktfrei == 0) {
    // Every relay the masks cover (1 to 14), not only the first ten.
    for (int n = 1; n <= Aktor_GetCountMax(); ++n) {
      AktorTeilA* akt = Aktor_TeilA(Aktor_GetRecord(n));
      if (akt == nullptr) continue;
      const int r = akt->RelaisNr;
      const int s = akt->AusgangNr;
      // Relay n is bit n - 1. The range test comes first, since a number of 0 would give a
      // negative shift.
      const bool relais = r >= 1 && r <= 14 && (alteRelais & (1u << (r - 1))) != 0;
      const bool ausgang = s >= 1 && s <= 10 && (alteAusgaenge & (1u << (s - 1))) != 0;
      if (!relais && !ausgang) continue;
      // Saved and written back around the release, so the actuator keeps its function.
      const auto funktion = akt->Funktion;
      Aktor_Release(env, n);
      akt->Funktion = funktion;
      // The function was written straight into the record, so the change has to be reported
      // separately.
      Persistents_NotifyChanged(akt, sizeof *akt, 0);
    }
  }

  Values_SetById(ValueId_Solar_SystemId, systemId);
  const int32_t speicher = Solar_GetSpeicherAnzahl(env);
  // One bit per store: 3 stores give (1 << 3) - 1 = 7. A count of 0, or one too large for the
  // shift, gives 0.
  Values_SetById(ValueId_Solar_Funktionskontrolle_SpeicherMaximal_SpeicherMaske,
                 speicher > 0 && speicher < 31 ? (1 << speicher) - 1 : 0);
  // Comes before the links, which read the solar relay numbers zeroed above; a number still at 0
  // would drop its link.
  Anzeige_ReconfigureAnlage();

  const AnzeigeRelaisLink* links = nullptr;
  const uint32_t count = Anzeige_GetSolarRelaisLinks(a * 100 + b * 10 + c, &links);
  for (uint32_t i = 0; i < count; ++i) {
    Anzeige_LinkSolarRelais(links[i].relais, links[i].ausgang, Get(Id("Solar_Relais%d_Nr", links[i].solarRelais)));
  }

  Presets_Apply(systemId, 0, konfliktfrei);
  // The second rebuild takes in the links and presets written since the first.
  return Anzeige_ReconfigureAnlage();
}

}  // namespace

int Anzeige_OnSolarSystemIdChanged(int32_t systemId) {
  // Setting the number inside the reaction reaches the post-set hook again:
  // that inner call does nothing, so the reaction never re-enters itself.
  if (solarWechselLaeuft) return 0;
  solarWechselLaeuft = true;
  const int r = SolarWechsel(systemId);
  solarWechselLaeuft = false;
  return r;
}

// ---------------------------------------------------------------- rows built at run time

uint32_t Anzeige_Identity(uint32_t value) { return value; }

void Menu_InitBalanceItemState(const MenuItem* item, MenuItemState* state) {
  *state = MenuItemState{item, 0, 0, 0, 1, 1};
}

// Puts a in bits 0 to 7, b in bits 8 to 15 and c from bit 16 up: 5, 2 and 3 give 0x00030205.
// Higher bits of b and c are lost, so b = 0x102 comes back as 2.
uint32_t Menu_PackItemAddress(uint8_t a, uint32_t b, uint32_t c) { return (c << 16) | ((a | (b << 8)) & 0xFFFFu); }

void Menu_UnpackItemAddress(uint32_t packed, uint8_t* a, uint32_t* b, uint32_t* c) {
  *a = static_cast<uint8_t>(packed & 0xFFu);
  *b = (packed >> 8) & 0xFFu;
  *c = packed >> 16;
}

// The commissioning wizard (see Menu_Assistent.h).
#include "menu/Menu_Assistent.h"

#include "Menu_Tables.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Actions.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Predicates.h"
#include "menu/Menu_Screens.h"

namespace {

// The access level the wizard's edits need (the scheme and the solar system
// number are refused below it).
constexpr uint8_t kWizardLevel = 2;

// A commissioning choice as the wizard saw it made.
struct Wahl {
  uint32_t bit;
  int32_t step;
  uint32_t valid;
};

int32_t step = 0;
ValueId lastSet = 0;
Wahl systemOderSchema{};
Wahl schemaBoolean{};

ValueId RowValue(int32_t visibleRow) {
  if (visibleRow < 0) return 0;
  const MenuItemState* s = Menu_GetVisibleState(static_cast<uint32_t>(visibleRow));
  return s != nullptr && s->item != nullptr ? s->item->value : 0;
}

int32_t Choice(const Wahl& w, ValueId stored) {
  if (w.valid != 0 && step > w.step) return static_cast<int32_t>(w.bit);
  return Values_GetById(stored) != 0 ? 1 : 0;
}

void NextStep() {
  // Commissioning finished from outside (the bus, the host, a settings file)
  // while the wizard was open: it closes and leaves the flag as it is.
  if (Values_GetById(ValueId_InbetriebnahmeAbgeschlossen) != 0) {
    Menu_Back();
    return;
  }
  const int32_t rows = static_cast<int32_t>(Menu_GetVisibleCount());
  if (step < 0 || step + 1 >= rows) step = 0;
  const ValueId v = RowValue(step + 1);
  if (v != 0) {
    if (v != lastSet) {
      // The edit was left without setting its value.
      step = 0;
    } else if (v != ValueId_InbetriebnahmeAbschliessen) {
      ++step;
    } else if (Values_GetById(ValueId_InbetriebnahmeAbschliessen) != 0) {
      ++step;
    } else {
      step = 0;
    }
  }
  const uint32_t pageRows = Menu_GetRows() > 1 ? Menu_GetRows() : 2;
  const uint32_t selection = static_cast<uint32_t>(step + 1);
  Menu_SetSelectionAndCursor(step + 1, selection < pageRows ? selection : pageRows - 1);
  Menu_RequestRedraw();
  const ValueId w = RowValue(step + 1);
  if (w == 0) {
    Anzeige_SetAccessLevel(kWizardLevel);
    Values_SetById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  } else {
    Values_SetById(ValueId_InbetriebnahmeAbgeschlossen, 0);
  }
  if (Values_GetById(ValueId_InbetriebnahmeAbgeschlossen) != 0) {
    Menu_Back();
    return;
  }
  // The wizard's rows open whatever the access level was when it started
  // (a reset to defaults may come from level 1).
  if (Anzeige_GetAccessLevel() < kWizardLevel) Anzeige_SetAccessLevel(kWizardLevel);
  if (w == ValueId_Language) {
    Menu_Jump(MENU_Sprache);
  } else if (w == ValueId_InbetriebnahmeAbschliessen) {
    Values_SetById(ValueId_InbetriebnahmeAbschliessen, 1);
    Menu_EditValue(w);
  } else {
    Menu_EditValue(w);
  }
}

}  // namespace

void Inbetriebnahme_Start() {
  Values_SetById(ValueId_InbetriebnahmeAbgeschlossen, 0);
  Values_SetById(ValueId_InbetriebnahmeSystemOderSchema, 0);
  Values_SetById(ValueId_InbetriebnahmeSchemaBoolean, 0);
  step = 0;
  systemOderSchema.valid = 0;
  schemaBoolean.valid = 0;
  if (Anzeige_GetAccessLevel() < kWizardLevel) Anzeige_SetAccessLevel(kWizardLevel);
  Menu_PushOnly(MENU_Inbetriebnahme);
}

void Inbetriebnahme_ResetForTest() {
  step = 0;
  lastSet = 0;
  systemOderSchema = Wahl{};
  schemaBoolean = Wahl{};
}

void Inbetriebnahme_OnValueSet(ValueId id) {
  lastSet = id;
  if (id == ValueId_InbetriebnahmeSystemOderSchema) {
    systemOderSchema = Wahl{Values_GetById(id) != 0 ? 1u : 0u, step, 1};
  } else if (id == ValueId_InbetriebnahmeSchemaBoolean) {
    schemaBoolean = Wahl{Values_GetById(id) != 0 ? 1u : 0u, step, 1};
  }
}

int32_t Menu_GetInbetriebnahmeSystemOderSchema() {
  return Choice(systemOderSchema, ValueId_InbetriebnahmeSystemOderSchema);
}

int32_t Menu_GetInbetriebnahmeSchemaBoolean() { return Choice(schemaBoolean, ValueId_InbetriebnahmeSchemaBoolean); }

int32_t Inbetriebnahme_GetStep() { return step; }

int32_t Inbetriebnahme_HandleEvent(uint16_t code, uint16_t param, uint32_t value) {
  // The user moves through the wizard only by finishing each edit.
  if (Menu_IsKey(code)) return 1;
  if (code == MENU_EVENT_ENTERED) {
    Menu_PostEvent(MENU_EVENT_WIZARD_NEXT, 0, 0);
    Menu_HandleStandardList(code, param, value);
    return 1;
  }
  if (code == MENU_EVENT_WIZARD_NEXT) {
    NextStep();
    return 1;
  }
  return Menu_HandleStandardList(code, param, value);
}

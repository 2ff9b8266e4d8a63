// Stand-ins of the confirmation dialogs until their screens exist: a dialog
// opens as a pending question with its choice in the edit's answer, shown as
// the current menu entered once more (so the returns of an answered question
// land where the real dialog leaves them), and Menu_CloseConfirm closes it as
// the OK key on the dialog will.
#include "anzeige/Anzeige_Dialoge.h"
#include "menu/Menu_CommandStub.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "Values_Access.h"
#include "Values_Model.h"

namespace {

struct Pending {
  uint32_t open;
  MenuConfirmCallback callback;
  const MenuItem* item;
  uint16_t resetId;
  uint32_t resetValue;
  uint32_t preset;
};
Pending pending{};

void Open(const MenuItem* item, uint32_t choice, MenuConfirmCallback callback, int32_t value) {
  MenuEditState* e = Menu_GetEditState();
  e->valueId = ValueId_ConfirmMenuValue;
  e->value = value;
  e->answer = choice != 0 ? 1 : 0;
  pending.open = 1;
  pending.callback = callback;
  pending.item = item;
  pending.preset = choice != 0 ? 1 : 0;
  Menu_Jump(Menu_GetCurrentMenuId());
}

}  // namespace

void Menu_ConfirmSave(const MenuItem* item, uint32_t initialChoice, MenuConfirmCallback callback) {
  Open(item, initialChoice, callback, 1);
}
void Menu_ConfirmDelete(const MenuItem* item, MenuConfirmCallback callback) { Open(item, 0, callback, 1); }
void Menu_ConfirmStart(const MenuItem* item, MenuConfirmCallback callback) { Open(item, 0, callback, 1); }
void Menu_ConfirmCancel(const MenuItem* item, MenuConfirmCallback callback) { Open(item, 0, callback, 1); }

void Menu_ConfirmResetValue(const MenuItem* item, uint16_t valueId, uint32_t value) {
  Open(item, 0, Menu_ConfirmSetValueCallback, static_cast<int32_t>(value));
  pending.resetId = valueId;
  pending.resetValue = value;
}

void Menu_ConfirmUpdateValue(const MenuItem* item, uint16_t valueId, uint32_t value) {
  if (pending.open != 0 && pending.resetId == valueId) return;
  Menu_ConfirmResetValue(item, valueId, value);
}

void Menu_ConfirmSetValueCallback(const MenuItem*, uint32_t yes) {
  if (yes != 0 && pending.resetId != 0) Values_SetById(pending.resetId, static_cast<int32_t>(pending.resetValue));
}

void Menu_CloseConfirm() {
  if (pending.open == 0) return;
  const uint16_t dialog = Menu_GetCurrentMenuId();
  const Pending p = pending;
  const uint32_t choice = static_cast<uint32_t>(Menu_GetEditState()->answer);
  if (p.callback != nullptr) p.callback(p.item, choice);
  else if (choice != 0) Values_SetById(Menu_GetEditState()->valueId, Menu_GetEditState()->value);
  pending = Pending{};
  if (Menu_GetCurrentMenuId() == dialog) Menu_Back();
}

MenuConfirmCallback MenuDialog_StandIn_OffeneFrage(uint32_t* vorwahl) {
  if (vorwahl != nullptr) *vorwahl = pending.preset;
  return pending.open != 0 ? pending.callback : nullptr;
}

void MenuDialog_StandIn_SetEvent(uint16_t code) { Menu_SetCurrentEvent(code); }

uint16_t Menu_GetPendingReset(uint32_t* value) {
  if (value != nullptr) *value = pending.resetValue;
  return pending.open != 0 ? pending.resetId : 0;
}

void Menu_ConfirmPendingReset(int32_t yes) {
  Menu_GetEditState()->answer = yes != 0 ? 1 : 0;
  Menu_CloseConfirm();
}

void Menu_ResetDialogStandIns() { pending = Pending{}; }

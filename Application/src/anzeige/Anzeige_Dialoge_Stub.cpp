// Stand-ins for the menu engine's dialog services until it is built. Each is
// a weak definition, so the engine's own takes its place; the dialog is
// shown as the current menu entered once more, so the two returns of an
// answered question land where the real dialog leaves them.
#include "anzeige/Anzeige_Dialoge.h"

#include "menu/Menu_EngineStub.h"

int32_t Menu_Jump(uint16_t menuId);
void Menu_Back();

namespace {

uint16_t ereignis = 0;
MenuConfirmCallback frage = nullptr;
uint32_t frageVorwahl = 0;

}  // namespace

__attribute__((weak)) uint16_t Menu_GetCurrentEvent() { return ereignis; }

__attribute__((weak)) const MenuItem* Menu_GetSelectedItem() { return nullptr; }

__attribute__((weak)) void Menu_ConfirmSave(const MenuItem*, uint32_t vorwahl, MenuConfirmCallback callback) {
  frage = callback;
  frageVorwahl = vorwahl;
  Menu_Jump(Menu_GetCurrentMenuId());
}

__attribute__((weak)) void Menu_ConfirmStart(const MenuItem* item, MenuConfirmCallback callback) {
  Menu_ConfirmSave(item, 0, callback);
}

__attribute__((weak)) void Menu_ConfirmCancel(const MenuItem* item, MenuConfirmCallback callback) {
  Menu_ConfirmSave(item, 0, callback);
}

__attribute__((weak)) void Menu_ConfirmDelete(const MenuItem* item, MenuConfirmCallback callback) {
  Menu_ConfirmSave(item, 0, callback);
}

__attribute__((weak)) void Menu_Return(uint16_t, uint32_t) {
  // The answer closes the question.
  frage = nullptr;
  Menu_Back();
}

void MenuDialog_StandIn_SetEvent(uint16_t code) { ereignis = code; }

MenuConfirmCallback MenuDialog_StandIn_OffeneFrage(uint32_t* vorwahl) {
  if (vorwahl != nullptr) *vorwahl = frageVorwahl;
  return frage;
}

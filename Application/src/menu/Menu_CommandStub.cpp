// Stand-ins for the hand-written menu commands until the screens and
// functions they serve are built: each has its table entry and signature;
// the few whose whole effect is a menu jump already make it.
#include "Menu_Tables.h"
#include "menu/Menu_CommandStub.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "Values_Access.h"
#include "Values_Model.h"

#define MENU_COMMAND_STAND_IN(name) \
  void Menu_ActionCommand_##name(const MenuItem*) {}
MENU_COMMAND_STAND_IN(CycleValue)
#undef MENU_COMMAND_STAND_IN

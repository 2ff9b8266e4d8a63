// Stand-ins of the screen handlers that menus name, until the display's
// screens are built. The ordinary list, the boot screen and the number dialog
// already show and act in their plain form, so the menus can be used.
#include "menu/Menu_Screens.h"

#include <cstring>

#include "Menu_Tables.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"

int32_t Produktionstest_HandleEvent(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Produktionstest_HandleLcdEvent(uint16_t, uint16_t, uint32_t) { return 0; }

// A platform file that includes a header of the menus: it must not compile
// against the platform's include folders (ctest floors_platform_cannot_include_a_menu_header).
#include "Tvm_App.h"
#include "menu/Menu_Engine.h"

void Floors_Fault() { Menu_InitEngine(); }

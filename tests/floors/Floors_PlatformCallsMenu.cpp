// A platform file that declares a function of the menus itself and calls it:
// it compiles, but the platform linked alone must not link
// (ctest floors_platform_cannot_call_a_menu_function).
#include "Tvm_App.h"

void Menu_InitEngine();

void Floors_Fault() { Menu_InitEngine(); }

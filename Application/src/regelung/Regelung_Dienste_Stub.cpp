// Stand-ins for the services the control cycle calls whose owners are not
// built yet: each does nothing (a registrar registers nothing). The part that
// provides the real one removes its stand-in here.
#include "regelung/Regelung_Dienste.h"
#include "heizung/Heizung_Heizkreis.h"





void Heizung_RegisterWfTypes(Umgebung*) {}
void Heizung_RefreshWfList(Umgebung*) {}
// No heating optional function heats hot water yet.
int32_t Heizung_IsWarmwasserBereitungAktiv() { return 0; }

void Menu_PostTick() {}
// The menu stack (Menu_Jump, Menu_Back, Menu_GetCurrentMenuId) is the menu
// engine's stand-in in menu/Menu_EngineStub.cpp.
int32_t Menu_GetIdleTicks() { return 0; }

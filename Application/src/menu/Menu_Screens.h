/*
 * Gathers the screen handlers behind one include: it pulls in the headers of individual screens
 * and declares further handlers itself. Those declared here share one signature, a 16-bit code and
 * param, a 32-bit value and an int32_t result, so one function pointer type fits them all.
 */
#pragma once
// Screen handlers that menus of the model name.
#include <cstdint>

#include "menu/Menu_Aktorzuordnung.h"
#include "menu/Menu_Assistent.h"
#include "menu/Menu_Auswahl.h"
#include "menu/Menu_Bestaetigung.h"
#include "menu/Menu_Boot.h"
#include "menu/Menu_Sonderseiten.h"
#include "menu/Menu_Standard.h"
#include "menu/Menu_StatusLink.h"
#include "menu/Menu_Wochenprogramm.h"

int32_t Menu_HandleStandardList(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_MessBilanzwerte_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_BilanzwerteSensor_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_BilanzwerteRelais_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_BarChart_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_BulkValueTransaction_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_InfoBild_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Anzeige_HandleSplash(uint16_t code, uint16_t param, uint32_t value);
// Menu_ScreenStub.cpp defines this handler and the next one; both ignore their arguments and
// return 0 for every event.
int32_t Produktionstest_HandleEvent(uint16_t code, uint16_t param, uint32_t value);
int32_t Produktionstest_HandleLcdEvent(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleWochenschaltuhr(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleSchornsteinfeger(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleBlockierschutz(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditNumber(uint16_t code, uint16_t param, uint32_t value);

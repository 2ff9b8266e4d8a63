#pragma once
// The display core: start-up of the display and the menu engine, the
// display's own copy of the control environment, one display tick per
// control cycle, the operator's access level and log-out, the backlight, the
// global keys (home, manual mode, chimney sweep, holiday days) and the hand-
// over of the framebuffer to the host display.
#include <cstdint>

#include "anzeige/Anzeige_Hooks.h"

struct Umgebung;
struct MenuItem;
struct MenuItemState;

inline constexpr uint32_t ANZEIGE_LOGOUT_TICKS = 1800;
inline constexpr int32_t ANZEIGE_SCHORNSTEINFEGER_TICKS = 1800;
inline constexpr uint32_t ANZEIGE_BACKLIGHT_OFF_TICKS = 60;
inline constexpr uint32_t ANZEIGE_HOME_TICKS = 241;

int Anzeige_Initialize();
void Anzeige_CopyUmgebung(const Umgebung* env);
int32_t Anzeige_IsUmgebungValid();
int Anzeige_Tick();
int Anzeige_Timer1sHook();
void Anzeige_InitHook();
int32_t Anzeige_IsBootFinished();
void Anzeige_SetBootFinished();

int32_t Anzeige_HandleCommonEvent(uint16_t code, uint16_t param);
int32_t Anzeige_PreHandleEvent(uint16_t code, uint16_t param);
int32_t Anzeige_SetBacklight(int32_t on);
int32_t Anzeige_IsBacklightOn();
int32_t Anzeige_FlushDisplay();

uint8_t Anzeige_GetAccessLevel();
void Anzeige_SetAccessLevel(uint8_t level);
void Anzeige_ApplyBedienercode(uint16_t* code);
uint32_t Anzeige_GetLogoutIdleCount();

void Anzeige_GoHome();
void Anzeige_ToggleHandbetrieb();
void Anzeige_ToggleSchornsteinfeger();
void Anzeige_EditUrlaubsTage();
void Anzeige_ConfirmFirmwareUpdate();
int Anzeige_ReconfigureAnlage();

// Links solar relay r to speed output o for actuator x (a value of
// Solar_Relais1_Nr .. Solar_Relais7_Nr); outputs above the two speed outputs
// mean that the relay controls its own speed.
void Anzeige_LinkSolarRelais(int32_t relais, int32_t ausgang, int32_t aktor);
// The links of a layout key a*100 + b*10 + c: up to five (relay, output,
// solar relay number) triples; the count.
struct AnzeigeRelaisLink {
  uint8_t relais;
  uint8_t ausgang;
  uint8_t solarRelais;  // 1..7: the actuator in Solar_RelaisN_Nr
};
uint32_t Anzeige_GetSolarRelaisLinks(int32_t key, const AnzeigeRelaisLink** links);
inline constexpr int32_t ANZEIGE_SPEED_OUTPUTS = 2;
int32_t Anzeige_GetSignalAusgangAnzahl();

uint32_t Anzeige_Identity(uint32_t value);
void Menu_InitBalanceItemState(const MenuItem* item, MenuItemState* state);
uint32_t Menu_PackItemAddress(uint8_t a, uint32_t b, uint32_t c);
void Menu_UnpackItemAddress(uint32_t packed, uint8_t* a, uint32_t* b, uint32_t* c);

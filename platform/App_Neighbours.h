#pragma once
// Entry points of the application subsystems that the start-up and the main
// cycle call. Each subsystem provides its own; until it is built, the stub in
// App_Neighbours.cpp stands in for it and succeeds.
#include <cstdint>

#include "Persistents_Store.h"

struct PersistentStore;
struct PulseMeter;

// Display and weekly timer
void Anzeige_Wochenschaltuhr_Initialize();
int Anzeige_Initialize();
int Anzeige_Timer1sHook();

// Control core
int Regelung_Initialize();
int Regelung_RunScheduler();
int Regelung_Run();
int Regelung_StartupFlags();
int Anlage_WTUmwaelzpumpe_PollSchalter();
int Produktionstest_Poll();
int Presets_ApplySystem();  // presets of the current solar system number
int Regelung_InitIdentityValues();

// Serial bus and SD card
int Bus_Initialize();
int Bus_SendAll(uint32_t* waitTime);
int Bus_AgePackets();
int Bus_Tick1s();
int Bus_OnReceiveByte(int channel, uint8_t byte);
int SDKarte_Start();
int SDKarte_Signal();

// Settings store and configuration image
int Config_Initialize();
int Persistents_TickLocks();

// Button scan of the 20 ms interrupt
int Buttons_Poll();

// The pulse-period meter of input 8
int Impuls_MeasurePeriod(PulseMeter* meter, int level, int timeout);
void Impuls_ResetPeriod(PulseMeter* meter);

// Values the headless start and the factory reset tail write
void App_SetHeadlessValues(int resetMain, int setClock);

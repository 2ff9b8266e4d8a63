#pragma once
// Entry points of the application subsystems that the start-up and the main
// cycle call. Each subsystem provides its own; until it is built, the stub in
// App_Neighbours.cpp stands in for it and succeeds.
#include <cstdint>

#include "Persistents_Store.h"

struct EventQueue;
struct Fifo;
struct PersistentStore;
struct PulseMeter;

// Display and weekly timer
void Anzeige_Wochenschaltuhr_Initialize();
int Anzeige_Initialize();
int Anzeige_Timer1sHook();

// Control core
int Regelung_Initialize();
int Regelung_RunScheduler();
// Whether Regelung_RunScheduler would do anything now.
bool Regelung_HatSchedulerArbeit();
int Regelung_Run();
// Marks the restart for the solar function check, then caches the variant
// flag of the block type 8 input; the first negative result, else 0.
int Regelung_StartupFlags();
int Anlage_WTUmwaelzpumpe_Init();
int Anlage_WTUmwaelzpumpe_PollSchalter();
int Produktionstest_Poll();
// The factory presets of the running variant for the current solar system number.
int Presets_ApplyAktuellesSystem();
int Regelung_InitIdentityValues();

// Solar control: sets the function control's restart mark
// Solar_Funktionskontrolle_Neustarts_Erkannt; 0.
int Solar_SetNeustartErkannt();

// Serial bus and SD card
int Bus_Initialize();
int Bus_SendAll(uint32_t* waitTime);
// Whether Bus_SendAll would do anything now: a received byte, a send step, a deferred answer.
bool Bus_HasPassWork();
int Bus_AgePackets();
int Bus_Tick1s();
// Appends a received byte to the receive FIFO of bus channel 0 or 1 when it
// has room; other channels are ignored.
int Bus_OnReceiveByte(int channel, uint8_t byte);
// The receive FIFO of bus channel 0 or 1 (null for others).
Fifo* Bus_GetReceiveFifo(int channel);
int SDKarte_Start();
int SDKarte_Signal();


// Menu engine: puts one event record into the menu event queue (an event
// queue over 128 bytes); 1 when stored, 0 when the queue is full.
int Menu_PostEvent(uint16_t code, uint16_t param, uint32_t value);
EventQueue* Menu_GetEventQueue();

// The pulse-period meter of input 8
int Impuls_MeasurePeriod(PulseMeter* meter, int level, int timeout);
void Impuls_ResetPeriod(PulseMeter* meter);

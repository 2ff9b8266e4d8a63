#pragma once
// The application's entry points that the start-up chain, the main cycle, the
// interrupts and the device bindings call. The platform declares the table and
// walks it; the application defines the one instance beside its own code, so no
// file of the platform includes an application header.
#include <cstdint>

struct PulseMeter;

struct Tvm_AppEntries {
  // Start-up chain, in this order.
  void (*Anzeige_Wochenschaltuhr_Initialize)();
  int (*Regelung_Initialize)();
  int (*Anzeige_Initialize)();
  int (*Bus_Initialize)();
  int (*SDKarte_Start)();
  // The control core's start flags: the solar restart mark, the heat-exchanger pump.
  int (*Regelung_StartupFlags)();
  // After the factory presets were taken.
  int (*Presets_ApplyAktuellesSystem)();
  int (*Regelung_InitIdentityValues)();

  // Main cycle: every pass.
  int (*Regelung_RunScheduler)();
  int (*Bus_SendAll)(uint32_t* waitTime);
  // Whether the two steps above would do anything now.
  bool (*Regelung_HatSchedulerArbeit)();
  bool (*Bus_HasPassWork)();
  // Main cycle: after a 20 ms tick.
  int (*Anlage_WTUmwaelzpumpe_PollSchalter)();
  int (*Bus_AgePackets)();
  // Main cycle: after a 1 s tick.
  int (*Regelung_Run)();
  int (*Bus_Tick1s)();
  int (*SDKarte_Signal)();

  // Interrupts.
  void (*Impuls_ResetPeriod)(PulseMeter* meter);
  int (*Impuls_MeasurePeriod)(PulseMeter* meter, int level, int timeout);
  int (*Produktionstest_Poll)();
  int (*Anzeige_Timer1sHook)();

  // Devices: a menu key event, a byte received on a bus channel.
  int32_t (*Menu_PostEvent)(uint16_t code, uint16_t param, uint32_t value);
  int (*Bus_OnReceiveByte)(int channel, uint8_t byte);
};

// Defined by the application.
extern const Tvm_AppEntries Tvm_App_Entries;

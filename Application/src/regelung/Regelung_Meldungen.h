#pragma once
// Cycle work of the control core: the holiday countdown, the sensor extremes
// with the operating seconds, the message summary with the LED, and the
// anti-seize sweep.
#include <cstdint>

struct Umgebung;

// Holiday countdown: the days passed by a valid clock since the last count.
void Regelung_Urlaubsfunktion(Umgebung* env);
// Sensor extremes per kind, operating seconds of the relays and the controller.
int Regelung_Statistik(Umgebung* env);
// The four message masks and the LED pattern.
int Regelung_Meldungen(Umgebung* env);
// Fills the thermal-disinfection summary; the low byte is 1 when any
// disinfection was aborted.
int32_t Regelung_DesinfektionStatus();
// One anti-seize step per control cycle.
void Regelung_Blockierschutz(Umgebung* env);

// Message bits of the masks.
inline constexpr uint32_t MELDUNG_SDKARTE = 0x800;
inline constexpr uint32_t MELDUNG_ZWILLINGSPUMPE = 0x1000;
inline constexpr uint32_t MELDUNG_VORLAUF_MIN = 0x2000;
inline constexpr uint32_t MELDUNG_DESINFEKTION = 0x4000;
inline constexpr uint32_t MELDUNG_SENSOR = 0x8000;
inline constexpr uint32_t MELDUNG_TAUPUNKT = 0x10000;
// A stored setting outside its table (sensor type, manual mode, solar
// system number) that the set-up replaced by its fallback.
inline constexpr uint32_t MELDUNG_KONFIGURATION = 0x20000;

// LED patterns.
inline constexpr int LED_FEHLER = 514;
inline constexpr int LED_ESTRICH_FEHLER = 3840;
inline constexpr int LED_SCHORNSTEINFEGER = 2056;
inline constexpr int LED_NORMAL = 61440;
inline constexpr int LED_HANDBETRIEB = 16388;

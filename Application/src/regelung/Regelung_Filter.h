#pragma once
// Channel selection filters: which inputs, relays and signal outputs the
// framework environment offers for a function. Pure queries, except that
// Sensor_FindFreiesEingang defines the input function of the input it picks.
#include <cstdint>

struct Umgebung;

// Selection modes of the relay and signal-output filters.
inline constexpr int32_t AUSWAHL_MODUS_NUR_ANFORDERUNG = 1;  // only the heat-request relays 40 and 41
inline constexpr int32_t AUSWAHL_MODUS_ANFORDERUNG = 2;      // virtual relays only when they are 40 or 41
inline constexpr int32_t AUSWAHL_MODUS_ALLE = 3;             // virtual relays and relays in use too

// Relay type of the virtual relays; 40 and 41 are the heat-request pseudo relays.
inline constexpr uint8_t RELAIS_TYP_VIRTUELL = 7;

int Sensor_HasFaehigkeit(const Umgebung* env, int8_t eingang, int32_t maske);
int Sensor_ExistsOfKind(const Umgebung* env, int8_t art);
int Sensor_ExistsOfKindWithFaehigkeit(const Umgebung* env, int32_t art, int32_t maske);
int Sensor_FindFreiesEingang(Umgebung* env, uint16_t maske, int8_t art, uint8_t bevorzugt);

int Relais_IsSelectable(const Umgebung* env, int32_t relais, uint32_t typ, int32_t aktuell, int32_t modus);
int Relais_AnySelectable(const Umgebung* env, int32_t typ, int32_t aktuell, uint32_t modus);
int Ausgang_IsSelectable(const Umgebung* env, int32_t ausgang, uint32_t typ, int32_t aktuell, int32_t modus);
int Aktor_CountFreeRelais(const Umgebung* env, int8_t mitVirtuellen);

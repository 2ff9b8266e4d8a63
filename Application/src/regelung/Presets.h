#pragma once
// Factory presets: when a hydraulic scheme is chosen (and at the end of every
// factory reset) the built-in preset of the running variant is written over
// settings block A. The lists are generated from model/presets; each is a row
// of plain assignments: no limits are checked and no change is notified, the
// caller seals and writes block A afterwards.
#include <cstdint>

struct Umgebung;

// One assignment: art 0 stores the value in the variable, 1 sets the bit, 2
// clears it.
struct PresetZuweisung {
  uint16_t id;
  uint8_t art;
  int32_t wert;
};
inline constexpr uint8_t PRESET_SPEICHERN = 0;
inline constexpr uint8_t PRESET_BIT_SETZEN = 1;
inline constexpr uint8_t PRESET_BIT_LOESCHEN = 2;

struct PresetListe {
  int16_t nummer;
  uint16_t anzahl;
  const PresetZuweisung* zuweisungen;
};

// An actuator of a base preset whose relay or signal output this controller
// never drives (0 where the channel is one it drives): the preset leaves the
// function without it.
struct PresetOffen {
  int16_t schema;
  uint8_t aktor;
  uint16_t funktion;
  uint8_t relais;
  uint8_t ausgang;
};

// The generated tables (sorted by number).
extern const PresetListe Presets_Basis[];
extern const uint32_t Presets_BasisAnzahl;
extern const PresetListe Presets_Qvzn[];
extern const uint32_t Presets_QvznAnzahl;
extern const PresetListe Presets_WeitererPartner[];
extern const PresetListe Presets_PbFest[];
extern const PresetOffen Presets_BasisOffen[];
extern const uint32_t Presets_BasisOffenAnzahl;

// The preset of the running variant: the further partner's, else the PB
// presets by system number, else the QVZN presets by scheme, else the base
// presets by scheme. 0.
int Presets_Apply(int32_t systemId, int32_t schema, int32_t drittes);
// Presets_Apply with the current solar system number and scheme 0: the end
// of every factory reset.
int Presets_ApplyAktuellesSystem();
// The base presets of the scheme (1..27, 211..222; any other number writes
// nothing); the other two arguments are not used.
int Presets_ApplySystem(int32_t systemId, int32_t schema, int32_t drittes);
// The QVZN presets of the scheme id (101..109 .. 401..409), then Solar_SystemId 1.
int Presets_ApplySchema(int32_t schema);
// The PB presets of the system number: the heat-exchanger circulation pump on
// switch S15, and heating circuit 1 for systems 10101 and 20102.
int Presets_ApplyPb(int32_t systemId, int32_t schema, int32_t drittes);
int Presets_ApplyFurtherPartner(int32_t);

// Writes one list; 0 for a null list.
void Presets_Schreibe(const PresetListe* liste);
// The list of the number in a sorted table; null when there is none.
const PresetListe* Presets_Finde(const PresetListe* tabelle, uint32_t anzahl, int32_t nummer);

// Actuators of the scheme's preset that still hold their function without the
// relay or signal output the scheme names and this controller never drives;
// the message summary reports them until the installer assigns a channel.
int Presets_OffeneKanaele(int32_t schema);

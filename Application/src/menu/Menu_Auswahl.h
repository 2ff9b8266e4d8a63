#pragma once
// The channel selection screens: the output list, the relay list, the
// relay-or-output list, the sensor list and the sensor configuration list.
// An opening function remembers the edited value and the filter and returns
// the menu to open; the row conditions offer only the channels the filter and
// the wiring of the display's environment allow; OK on a row writes the
// channel into the edited value.
#include <cstdint>

#include "Values_Directory.h"

// Selection modes of the relay and output lists (see Regelung_Filter.h):
// 0 free channels, 1 only the demand relays 40 and 41, 3 every channel.
uint16_t Menu_AusgangAuswahl_Open(ValueId edited, int32_t mode);
uint16_t Menu_AusgangAuswahl_OpenWithCurrent(ValueId edited, int32_t current, int32_t mode);
uint16_t Menu_RelaisAuswahl_Open(ValueId edited, int32_t type, int32_t mode);
uint16_t Menu_RelaisAuswahl_OpenWithCurrent(ValueId edited, int32_t current, int32_t type, int32_t mode);
uint16_t Menu_RelaisOderAusgangAuswahl_Open(ValueId edited, int32_t type, int32_t mode);
// mask: the capabilities an input must offer (0 any); mode 1: the pulse inputs 13 to 15 only.
uint16_t Menu_SensorAuswahl_Open(ValueId edited, uint16_t mask, int32_t mode);
// Collapses every group of the configuration list.
uint16_t Menu_SensorKonfiguration_Open(ValueId edited, uint16_t mask);

// 1 when the input may be given the configured sensor kind: it is defined
// (inputs 1..21 always are), sits in the group (0 any), its configuration
// mask meets the record's and no input function uses it.
int32_t Menu_SensorKonfiguration_IsInputConfigurable(int32_t input, int32_t group);

// Screen handlers: the standard list with the pre-selection of the current
// channel on entry (in the relay and sensor lists with only its group open).
int32_t Menu_AusgangAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_RelaisAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_RelaisOderAusgangAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_SensorAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value);


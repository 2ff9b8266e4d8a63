#pragma once
// Hand-written describe and print functions of particular kinds of values:
// channel and reference numbers, function names, live values, heat-meter
// displays, dates and durations, the solar system number and a few fixed
// formats. Value records name them in the model ("describe" / "print").
#include <cstdint>

#include "Values_Directory.h"

// Channel and reference numbers.
void Values_PrintSensorNr(ValueId id, int32_t value, ValueTextMode mode);     // S1, IMP1, M2-S3, HK4 ...
void Values_PrintRelaisNr(ValueId id, int32_t value, ValueTextMode mode);     // R1, M1-R2, Anf.1 ...
void Values_PrintAusgangNr(ValueId id, int32_t value, ValueTextMode mode);    // A .. D
void Values_PrintRelaisOderAusgang(ValueId id, int32_t value, ValueTextMode mode);
// An actuator number: the relay of the actuator record, ";" and its signal
// output when it has both, the output alone, or "-" without either.
void Values_TemplateText_AktorNr(ValueId id, int32_t value, ValueTextMode mode);
// The sensor of a heat meter's impulse counter: 0, or 13..15 with sensor type 7 (impulse).
void Values_InfoImpulszaehlerSensorNr(ValueId id, int32_t value, ValueInfo* info);

// Function references and sorted lists: the name of the low byte, a blank and the index above 255.
void Values_PrintSensorFunktion(ValueId id, int32_t value, ValueTextMode mode);
void Values_PrintAktorFunktion(ValueId id, int32_t value, ValueTextMode mode);
void Values_PrintSortierteAnlageWf(ValueId id, int32_t value, ValueTextMode mode);
void Values_PrintSortierteSolarWf(ValueId id, int32_t value, ValueTextMode mode);
void Values_PrintSortierteHeizungWf(ValueId id, int32_t value, ValueTextMode mode);
void Values_PrintSortierteRelaisFunktion(ValueId id, int32_t value, ValueTextMode mode);
void Values_PrintSortierterWmz(ValueId id, int32_t value, ValueTextMode mode);
// A group-object reference: "-" for 0, a heating function (group 5), a heating circuit (group 6), else "???".
void Values_PrintGruppenObjekt(ValueId id, int32_t value, ValueTextMode mode);

// Live values (0xDEADDEAD prints "---").
void Values_PrintEinAusLive(ValueId id, int32_t value, ValueTextMode mode);
void Values_PrintProzentLive(ValueId id, int32_t value, ValueTextMode mode);
// A relay state: -1 Aus, -2 Ein, -3..-6 the manual modes Aus, Min., Max., Ein; otherwise a percentage.
void Values_PrintRelaisZustand(ValueId id, int32_t value, ValueTextMode mode);

// The actuator values of the block functions (0xDEADDEAD, no actuator, prints "---"):
// a percentage; a negative v the status text of ~v, else a percentage; on or off;
// a negative v on or off of ~v, else a percentage.
void Values_TemplateText_WertOderStriche(ValueId id, int32_t value, ValueTextMode mode);
void Values_TemplateText_StatusOderWert(ValueId id, int32_t value, ValueTextMode mode);
void Values_TemplateText_ZustandOderStriche(ValueId id, int32_t value, ValueTextMode mode);
void Values_TemplateText_ZustandOderWert(ValueId id, int32_t value, ValueTextMode mode);

// Heat-meter displays.
void Values_PrintWmzVolumenAnzeige(ValueId id, int32_t value, ValueTextMode mode);  // total one id below
void Values_PrintWmzEnergieAnzeige(ValueId id, int32_t value, ValueTextMode mode);  // low word id - 2, 10^9 count id - 1
// The two displays from their counts: litres, and Wh below 10^9 with the count of 10^9 Wh.
void Values_AppendWmzVolumen(uint32_t litres, ValueTextMode mode);
void Values_AppendWmzEnergie(uint32_t wh, uint32_t gwh, ValueTextMode mode);
void Values_PrintWmzFaktor(ValueId id, int32_t value, ValueTextMode mode);          // 7 decimals
void Values_PrintWmzAlternativWert(ValueId id, int32_t value, ValueTextMode mode);  // number, blank, the unit text
void Values_PrintKwhZaehler(ValueId id, int32_t value, ValueTextMode mode);         // 9 digits and " kWh"
void Values_PrintNeunstellig(ValueId id, int32_t value, ValueTextMode mode);        // 9 digits (impulse count)

// Dates and durations.
void Values_InfoDatum(ValueId id, int32_t value, ValueInfo* info);
void Values_PrintDatum(ValueId id, int32_t value, ValueTextMode mode);             // dd.mm.yyyy
void Values_PrintDauerSekunden(ValueId id, int32_t value, ValueTextMode mode);     // "1 d, 1 h" or hh:mm
void Values_PrintCountdownMinuten(ValueId id, int32_t value, ValueTextMode mode);  // seconds as h:mm
void Values_PrintStundenTage(ValueId id, int32_t value, ValueTextMode mode);       // hours as "1d 2h"
void Values_PrintDauerTageStunden(ValueId id, int32_t value, ValueTextMode mode);  // seconds as "1d 2h", mm:ss

// Solar system number a-b-c.
void Values_InfoSolarSystemId(ValueId id, int32_t value, ValueInfo* info);
void Values_PrintSolarSystemId(ValueId id, int32_t value, ValueTextMode mode);

// Fixed formats.
void Values_PrintVierstellig(ValueId id, int32_t value, ValueTextMode mode);       // 4 digits, zero-padded
void Values_PrintSoftwareversion(ValueId id, int32_t value, ValueTextMode mode);   // "2.08"
// The controller's identity (defined by the control core): the firmware's
// article number, build label and short revision, and the platform number,
// which prints "TAVEX" for the main product.
void Regelung_PrintSoftwareartikelnummer(ValueId id, int32_t value, ValueTextMode mode);
void Regelung_PrintBuildversion(ValueId id, int32_t value, ValueTextMode mode);
void Regelung_PrintShortChangesetId(ValueId id, int32_t value, ValueTextMode mode);
void Regelung_PrintCustomizationId(ValueId id, int32_t value, ValueTextMode mode);
// Values 1..3 as two bits: bit 0 the slot's reference actuator, bit 1 its twin-pump relay, "," between.
void Values_PrintGesperrtPaar(ValueId id, int32_t value, ValueTextMode mode);

// ------------------------------------------------------ on-change callbacks
// The unit selector (value 59): bit 0 of the new value goes into the
// temperature, flow, pressure and energy bits of the unit-selector byte; the
// power bit is cleared. Its rule installs the callback.
void EinheitenSelector_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);

// Heat-meter carry-overs. The total entered in kWh becomes meter n's stored
// total (Wh below 10^9 and count of 10^9 Wh); the impulse count entered
// becomes its impulse counter's count. Each sets the meter's transfer mark
// and notifies the stored record.
void Wmz_WertUebertragen(int32_t n, int32_t kwh);
void Wmz_ImpulszaehlerUebertragen(int32_t n, int32_t count);
void Wmz1_WertUebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz2_WertUebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz3_WertUebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz4_WertUebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz5_WertUebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz6_WertUebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz7_WertUebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz1_Impulszaehler_Uebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz2_Impulszaehler_Uebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz3_Impulszaehler_Uebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz4_Impulszaehler_Uebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz5_Impulszaehler_Uebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz6_Impulszaehler_Uebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);
void Wmz7_Impulszaehler_Uebertrag_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);

// ------------------------------------------------- choices of the installation
// Bit masks: the highest mask of the current solar layout's collectors or
// stores; a store priority up to the number of stores; the solid-fuel boiler
// mask with a bit for each system function slot 1..7 of that type.
void Values_InfoKollektorMaske(ValueId id, int32_t value, ValueInfo* info);
void Values_InfoSpeicherMaske(ValueId id, int32_t value, ValueInfo* info);
void Values_InfoHeizkreisMaske(ValueId id, int32_t value, ValueInfo* info);  // heating circuits in use
void Values_InfoSpeicherVorrang(ValueId id, int32_t value, ValueInfo* info);
void Values_InfoFeststoffkesselMaske(ValueId id, int32_t value, ValueInfo* info);
int32_t Values_FeststoffkesselMaske();

// Sensor types: a type must deliver every value kind that the input
// functions bound to the channel read; others are not allowed.
void Values_InfoSensorTyp(ValueId id, int32_t value, ValueInfo* info);             // Sensor_*_Type
void Values_InfoVolumenstromSensorTyp(ValueId id, int32_t value, ValueInfo* info); // analog flow sensors
void Values_InfoTurbovaneTyp(ValueId id, int32_t value, ValueInfo* info);          // flow sensor of input 21
// The union of the kind masks that the input functions bound to input n read.
uint16_t Values_GebundeneEingangsMaske(int n);

// Manual modes: Min. and Max. only on speed-controlled relays and outputs;
// the demand relays, heating pumps and valves up to Max.
void Values_InfoRelaisHandbetrieb(ValueId id, int32_t value, ValueInfo* info);
void Values_InfoAusgangHandbetrieb(ValueId id, int32_t value, ValueInfo* info);
void Values_InfoHandbetriebBisMax(ValueId id, int32_t value, ValueInfo* info);
// A heating circuit's operating mode: while its mode switch is active only
// Urlaub and the switch's own mode are allowed.
void Values_InfoHeizkreisBetriebsart(ValueId id, int32_t value, ValueInfo* info);

// Collector temperature partners (Celsius and Fahrenheit forms): the
// emergency temperature stays above the cooling functions' maximum collector
// temperatures, and they stay below it.
void Values_InfoKollektorTnot(ValueId id, int32_t value, ValueInfo* info);
void Values_InfoKuehlungTKolMax(ValueId id, int32_t value, ValueInfo* info);
void Values_InfoUrlaubTKolMax(ValueId id, int32_t value, ValueInfo* info);

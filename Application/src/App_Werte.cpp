// The application's answers to the value registry: the one instance of the
// table the registry calls through for the display, the menus, the listeners
// of value changes and the control core's channel records.
#include "TccUmgebung.h"
#include "Values_AppHooks.h"
#include "anzeige/Anzeige_Hooks.h"
#include "bus/Bus_Aenderungen.h"
#include "menu/Menu_Edit.h"
#include "menu/Menu_Engine.h"
#include "regelung/Regelung_Kanaele.h"
#include "sdkarte/SDKarte_Aenderungen.h"
#include "solar/Solar_Layout.h"

// Binds the value registry to the areas above it by filling one constant table with function
// addresses. Two kinds of call pass through it: notices of a changed scheme, solar system number
// or value go out to the display, the bus and the card, while queries fetch channel records,
// actuator states, solar counts and the display's environment copy. Nothing is computed or stored
// here. A slot left out of the list would hold a null pointer, and the designators have to follow
// the order in which Values_AppHooks declares its members.
const Values_AppHooks Values_App_Hooks = {
    .Anzeige_GetUmgebung = Anzeige_GetUmgebung,
    .Anzeige_OnSchemaChanged = Anzeige_OnSchemaChanged,
    .Anzeige_OnSolarSystemIdChanged = Anzeige_OnSolarSystemIdChanged,
    .Inbetriebnahme_OnValueSet = Inbetriebnahme_OnValueSet,
    .Menu_SetLanguageIndex = Menu_SetLanguageIndex,
    .Menu_GetLanguageIndex = Menu_GetLanguageIndex,
    .Menu_RequestRedraw = Menu_RequestRedraw,
    .Menu_GetEditPosition = Menu_GetEditPosition,
    .Bus_RecordValueChange = Bus_RecordValueChange,
    .SDKarte_RecordValueChange = SDKarte_RecordValueChange,
    .Sensor_GetRecord = Sensor_GetRecord,
    .SensorVolumenstrom_GetRecord = SensorVolumenstrom_GetRecord,
    .SensorSchalter_GetRecord = SensorSchalter_GetRecord,
    .SensorEinstrahlung_GetRecord = SensorEinstrahlung_GetRecord,
    .SensorDruck_GetRecord = SensorDruck_GetRecord,
    .SensorLuftfeuchtigkeit_GetRecord = SensorLuftfeuchtigkeit_GetRecord,
    .Relais_GetRecord = Relais_GetRecord,
    .Ausgang_GetRecord = Ausgang_GetRecord,
    .Sensor_FindByValueId = Sensor_FindByValueId,
    .Relais_FindByValueId = Relais_FindByValueId,
    .Ausgang_FindByValueId = Ausgang_FindByValueId,
    .RelaisOderAusgang_Decode = RelaisOderAusgang_Decode,
    .Sensor_HasVolumenstromFaehigkeit = Sensor_HasVolumenstromFaehigkeit,
    .Sensor_HasSchalterFaehigkeit = Sensor_HasSchalterFaehigkeit,
    .Aktor_GetZustand = Aktor_GetZustand,
    .Aktor_GetHandbetriebUndWert = Aktor_GetHandbetriebUndWert,
    .Variant_IsCalvantisPB = Variant_IsCalvantisPB,
    .Solar_GetKollektorAnzahl = Solar_GetKollektorAnzahl,
    .Solar_GetSpeicherAnzahl = Solar_GetSpeicherAnzahl,
    .Tcc_GetEingangsFunktion = Tcc_GetEingangsFunktion,
    .Tcc_GetEingangsWertByAktorFunktion = Tcc_GetEingangsWertByAktorFunktion,
    .Tcc_GetRelaisTyp = Tcc_GetRelaisTyp,
    .Tcc_GetAusgangsTyp = Tcc_GetAusgangsTyp,
};

#pragma once
// The predicates that menu-row conditions ask of the I/O model, the object
// pools, the status pages, the commissioning wizard and the product variant.
// Each only reads.
#include <cstdint>

#include "menu/Menu_Model.h"

int32_t Anzeige_IsInputAvailable(int8_t input, int32_t mask, uint32_t byFunction);
int32_t Menu_IsSensorSelectable(const MenuItem* item);
int32_t Menu_IsSensorConfigurable(const MenuItem* item);
int32_t Menu_IsSensorGruppeSelectable(const MenuItem* item, int8_t group);
int32_t Menu_IsSensorGruppeConfigurable(const MenuItem* item, int8_t group);
int32_t Menu_IsSensorKonfigurationErlaubt();
int32_t Menu_IsRelaisSelectable(const MenuItem* item);
int32_t Menu_IsRelaisGruppeSelectable(const MenuItem* item, int8_t group);
int32_t Menu_IsAusgangSelectable(const MenuItem* item);
int32_t Heizung_IsRelaisAnforderung(const MenuItem* item);
// The flow-sensor predicates get the id of the function's flow-sensor number value.
int32_t Menu_IsSensorVolumenstrom(int32_t sensorNrId);
int32_t Menu_IsSensorSchalter(int32_t sensorNrId);
int32_t Heizung_IsRelaisFunktionMoeglich(int32_t function);
int32_t Menu_IsSolarWfNeu(const MenuItem* item);
int32_t Menu_IsAnlageWfNeu(const MenuItem* item);
int32_t Menu_IsHeizungWfNeu(const MenuItem* item);
int32_t Menu_IsHeizkreisNeu(const MenuItem* item);
int32_t Menu_IsWmzNeu(const MenuItem* item);
int32_t Solar_HasFreeWf();
int32_t Anlage_HasFreeWf();
int32_t Heizung_HasFreeWf();
int32_t Heizung_HasFreeHeizkreis();
int32_t Anlage_IsFeststoffkesselVorhanden();
int32_t Menu_IsStatusKategorieSolarVorhanden();
int32_t Menu_IsStatusKategorieAnlageVorhanden();
int32_t Menu_IsStatusKategorieHeizungVorhanden();
int32_t Menu_IsStatusKategorieWmzVorhanden();
int32_t Menu_IsStatusMenuGruppeVerfuegbar(int32_t group);
int32_t Menu_GetInbetriebnahmeSystemOderSchema();
int32_t Menu_GetInbetriebnahmeSchemaBoolean();
int32_t WsuMenu_IsAndereGruppeVorhanden();
// Flag byte of the variant descriptor (0 for a byte outside it).
uint8_t Menu_GetVariantFlag(uint32_t byte);
// Marks a linkable status page as the linked one or not (radio format).
void Menu_MarkStatusMenuVerknuepfung(MenuItemState* state);

// The operator's access level 0..4.
uint8_t Anzeige_GetAccessLevel();

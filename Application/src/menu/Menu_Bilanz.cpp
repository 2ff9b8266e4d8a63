// The balance pages of the channels (see Menu_Bilanz.h).
#include "menu/Menu_Bilanz.h"

#include <cstdio>

#include "Menu_Tables.h"
#include "Tvm_Fatal.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Screens.h"

namespace {

// Kind codes of the channel numbers a row's parameter can hold.
constexpr uint16_t kKindAktorNr = 8;

// The template pages name the value group of input S1 and of relay R1; a
// channel's group has the same layout from its own first id on.
constexpr int32_t kVorlageSensorAnzahl = 17;
constexpr int32_t kVorlageRelaisAnzahl = 14;
constexpr uint32_t kRamZeilen = 10;

int16_t verschiebung = 0;
MenuItem zeilen[kRamZeilen];

struct Zuordnung {
  int32_t eingang;
  uint16_t menu;
};

constexpr Zuordnung kVolumenstrom[] = {
    {13, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S13},
    {14, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S14},
    {15, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S15},
    {17, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S17},
    {18, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S18},
    {19, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S19},
    {20, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S20},
    {21, MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S21},
};
constexpr Zuordnung kDruck[] = {
    {17, MENU_Status_MessBilanzwerte_SensorDruck_Regler_S17},
    {18, MENU_Status_MessBilanzwerte_SensorDruck_Regler_S18},
    {19, MENU_Status_MessBilanzwerte_SensorDruck_Regler_S19},
    {20, MENU_Status_MessBilanzwerte_SensorDruck_Regler_S20},
};
constexpr Zuordnung kLuftfeuchtigkeit[] = {
    {17, MENU_Status_MessBilanzwerte_SensorLuftfeuchtigkeit_Regler_S17},
    {18, MENU_Status_MessBilanzwerte_SensorLuftfeuchtigkeit_Regler_S18},
    {19, MENU_Status_MessBilanzwerte_SensorLuftfeuchtigkeit_Regler_S19},
    {20, MENU_Status_MessBilanzwerte_SensorLuftfeuchtigkeit_Regler_S20},
};

int32_t Kanal(const MenuItem* item) {
  return item != nullptr && item->parameter != 0 ? Values_GetById(item->parameter) : 0;
}

// Opens the page of the row's input in a per-input table; rows of this kind
// exist only for the inputs of the table.
template <size_t N>
void ZeigeSeite(const Zuordnung (&tabelle)[N], const MenuItem* item) {
  const int32_t eingang = Kanal(item);
  for (const Zuordnung& z : tabelle) {
    if (z.eingang == eingang) {
      Menu_Jump(z.menu);
      return;
    }
  }
  Tvm_FatalError(__FILE__, __LINE__, "no balance page of input %d", static_cast<int>(eingang));
}

ValueId Verschoben(ValueId id, int32_t basis, int32_t anzahl) {
  if (id == 0 || id < basis || id >= basis + anzahl) return id;
  return static_cast<ValueId>(id + verschiebung);
}

// Copies the template page's rows into RAM with the ids of the template
// group moved to the chosen channel, and shows the copies.
void KopiereVorlage(int32_t basis, int32_t anzahl) {
  const MenuRecord* menu = Menu_FindRecord(Menu_GetCurrentMenuId());
  if (menu == nullptr || menu->items == nullptr) return;
  const uint32_t n = menu->count < kRamZeilen ? menu->count : kRamZeilen;
  for (uint32_t i = 0; i < n; ++i) {
    zeilen[i] = menu->items[i];
    zeilen[i].parameter = Verschoben(zeilen[i].parameter, basis, anzahl);
    zeilen[i].value = Verschoben(zeilen[i].value, basis, anzahl);
    zeilen[i].secondValue = Verschoben(zeilen[i].secondValue, basis, anzahl);
  }
  Menu_EnterItems(zeilen, n);
}

void SetzeVerschiebung(int32_t basis, int32_t vorlage) {
  verschiebung = static_cast<int16_t>(basis != 0 ? basis - vorlage : 0);
}

void ConfirmReset(const MenuItem* item, uint32_t wert) {
  if (item == nullptr || item->value == 0) return;
  Menu_ConfirmResetValue(item, item->value, wert);
}

}  // namespace

int16_t Menu_Bilanz_GetVerschiebung() { return verschiebung; }

void Menu_Bilanz_WaehleSensor(int32_t n) { SetzeVerschiebung(Sensor_IdOf(n), Sensor_IdOf(1)); }

void Menu_Bilanz_WaehleRelais(int32_t n) { SetzeVerschiebung(Relais_IdOf(n), Relais_IdOf(1)); }

int32_t Menu_Bilanz_RelaisDerZeile(const MenuItem* item) {
  const int32_t nummer = Kanal(item);
  if (item == nullptr || item->parameter == 0 || nummer <= 0) return nummer;
  if (Values_GetKind(item->parameter, Values_FindRecordById(item->parameter)) != kKindAktorNr) return nummer;
  char name[32];
  std::snprintf(name, sizeof name, "Aktor%d_RelaisNr", static_cast<int>(nummer));
  const ValueId relais = Values_FindIdByName(name);
  return relais != 0 ? Values_GetById(relais) : 0;
}

void Menu_ActionCommand_ZeigeSensorBilanzwerte(const MenuItem* item) {
  Menu_Bilanz_WaehleSensor(Kanal(item));
  Menu_Jump(MENU_Status_MessBilanzwerte_Sensor);
}

void Menu_ActionCommand_ZeigeSolarSensorBilanzwerte(const MenuItem* item) {
  Menu_ActionCommand_ZeigeSensorBilanzwerte(item);
}

void Menu_ActionCommand_ZeigeSensorVolumenstromBilanzwerte(const MenuItem* item) { ZeigeSeite(kVolumenstrom, item); }

void Menu_ShowSensorDruckBilanzwerte(const MenuItem* item) { ZeigeSeite(kDruck, item); }

void Menu_ShowSensorLuftfeuchtigkeitBilanzwerte(const MenuItem* item) { ZeigeSeite(kLuftfeuchtigkeit, item); }

// The solar system's relay rows hold the actuator number of a solar relay:
// the page shows the relay that actuator drives, as it does for every other
// relay row. A solar relay whose actuator has no relay opens nothing.
void Menu_ActionCommand_ZeigeRelaisBilanzwerte(const MenuItem* item) {
  const int32_t relais = Menu_Bilanz_RelaisDerZeile(item);
  if (relais <= 0 && item != nullptr && item->parameter != 0 &&
      Values_GetKind(item->parameter, Values_FindRecordById(item->parameter)) == kKindAktorNr) {
    return;
  }
  Menu_Bilanz_WaehleRelais(relais);
  Menu_Jump(MENU_Status_MessBilanzwerte_Relais);
}

void Menu_ActionCommand_ResetRelaisBilanzwert(const MenuItem* item) { ConfirmReset(item, MENU_BILANZ_RESET_RELAIS); }

void Menu_ActionCommand_ResetSensorBilanzwert(const MenuItem* item) { ConfirmReset(item, MENU_BILANZ_RESET_SENSOR); }

void Menu_ActionCommand_ResetSensorDruckBilanzwert(const MenuItem* item) { ConfirmReset(item, MENU_BILANZ_RESET_DRUCK); }

void Menu_ActionCommand_ResetSensorLuftfeuchtigkeitBilanzwert(const MenuItem* item) {
  ConfirmReset(item, MENU_BILANZ_RESET_LUFTFEUCHTIGKEIT);
}

int32_t Menu_BilanzwerteSensor_Screen(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_VISIBILITY) {
    KopiereVorlage(Sensor_IdOf(1), kVorlageSensorAnzahl);
    return 1;
  }
  return Menu_HandleStandardList(code, param, value);
}

int32_t Menu_BilanzwerteRelais_Screen(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_VISIBILITY) {
    KopiereVorlage(Relais_IdOf(1), kVorlageRelaisAnzahl);
    return 1;
  }
  return Menu_HandleStandardList(code, param, value);
}

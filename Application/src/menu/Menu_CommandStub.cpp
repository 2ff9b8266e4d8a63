// Stand-ins for the hand-written menu commands until the screens and
// functions they serve are built: each has its table entry and signature;
// the few whose whole effect is a menu jump already make it.
#include "Menu_Tables.h"
#include "menu/Menu_CommandStub.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "Values_Access.h"
#include "Values_Model.h"

// The settings of the demand relay chosen on the actuator screen.
void Menu_ActionCommand_AktorAuswahl_PushAnforderungEinstellwerteMenu(const MenuItem*) {
  switch (Values_GetById(ValueId_AktorAuswahl_AnforderungNr)) {
    case 40:
      Menu_Jump(MENU_Heizung_RelaisAnforderung1);
      break;
    case 41:
      Menu_Jump(MENU_Heizung_RelaisAnforderung2);
      break;
    default:
      break;
  }
}

#define MENU_COMMAND_STAND_IN(name) \
  void Menu_ActionCommand_##name(const MenuItem*) {}
MENU_COMMAND_STAND_IN(AktorAuswahl_EditRelaisNr)
MENU_COMMAND_STAND_IN(AusgangAuswahl)
MENU_COMMAND_STAND_IN(CycleValue)
MENU_COMMAND_STAND_IN(EditStatusMenuVerknuepfung)
MENU_COMMAND_STAND_IN(RelaisAuswahl)
MENU_COMMAND_STAND_IN(RelaisOderAusgangAuswahl)
MENU_COMMAND_STAND_IN(ResetRelaisBilanzwert)
MENU_COMMAND_STAND_IN(ResetSensorBilanzwert)
MENU_COMMAND_STAND_IN(ResetSensorDruckBilanzwert)
MENU_COMMAND_STAND_IN(ResetSensorLuftfeuchtigkeitBilanzwert)
MENU_COMMAND_STAND_IN(SelectInEditStatusMenuVerknuepfung)
MENU_COMMAND_STAND_IN(SensorAuswahl)
MENU_COMMAND_STAND_IN(SensorAuswahlKonfiguration)
MENU_COMMAND_STAND_IN(SensorKonfiguration)
MENU_COMMAND_STAND_IN(ShowWochenschaltuhr)
MENU_COMMAND_STAND_IN(ToggleWochenschaltuhrOption)
MENU_COMMAND_STAND_IN(WarnungNichtKonfigurierteSensorRef_Auswaehlen)
MENU_COMMAND_STAND_IN(WarnungNichtKonfigurierteSensorRef_Ignorieren)
MENU_COMMAND_STAND_IN(WsuGruppenansicht_BearbeiteZeitfenster)
MENU_COMMAND_STAND_IN(WsuGruppenansicht_KopiereVonGruppe)
MENU_COMMAND_STAND_IN(WsuGruppenansicht_NeuesZeitfenster)
MENU_COMMAND_STAND_IN(WsuGruppenansicht_Werkseinstellung)
MENU_COMMAND_STAND_IN(WsuGruppenauswahl_WaehleGruppe)
MENU_COMMAND_STAND_IN(WsuTageauswahl_Uebernahme)
MENU_COMMAND_STAND_IN(WsuTageauswahl_WaehleTag)
MENU_COMMAND_STAND_IN(WsuUebersicht_WaehleGruppe)
MENU_COMMAND_STAND_IN(WsuUebersicht_Werkseinstellung)
MENU_COMMAND_STAND_IN(WsuUebersicht_ZeigeTageauswahl)
MENU_COMMAND_STAND_IN(WsuZeitfensteransicht_BearbeiteZeit)
MENU_COMMAND_STAND_IN(WsuZeitfensteransicht_LoescheZeitfenster)
MENU_COMMAND_STAND_IN(WsuZeitfensteransicht_SpeichereZeitfenster)
MENU_COMMAND_STAND_IN(ZeigeRelaisBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeSensorBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeSensorVolumenstromBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeSolarSensorBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeWmzGraph)
#undef MENU_COMMAND_STAND_IN

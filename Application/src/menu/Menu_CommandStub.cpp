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

// Opens the menu whose id the row's second value holds; an id outside the
// table, or one without a menu, is not entered.
void Menu_ActionCommand_ExtraRefMenuJump(const MenuItem* item) {
  if (item == nullptr || item->secondValue == 0) {
    return;
  }
  uint32_t target = static_cast<uint32_t>(Values_GetById(item->secondValue)) & 0xFFFFu;
  if (Menu_FindRecord(target) != nullptr) {
    Menu_Jump(static_cast<uint16_t>(target));
  }
}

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

void Menu_ActionCommand_Nop(const MenuItem*) {}

namespace {
uint16_t editRequest = 0;
}  // namespace

// The edit dispatcher's stand-in: every value opens the number dialog, which
// writes it after a confirming second OK.
void Menu_EditValue(uint16_t valueId) {
  editRequest = valueId;
  if (valueId == 0 || Values_FindRecordById(valueId) == nullptr) return;
  Menu_StartEditById(valueId, MENU_EditNumberValue, 0);
}

uint16_t Menu_GetEditRequest() { return editRequest; }

void Menu_ResetCommandStandIns() {
  editRequest = 0;
  Menu_ResetDialogStandIns();
}

void Menu_ResetValue(uint16_t valueId, uint32_t value) {
  Menu_ConfirmResetValue(Menu_GetSelectedItem(), valueId, value);
}

void Menu_SelectLanguage(uint32_t index) {
  Values_SetById(ValueId_Language, static_cast<int32_t>(index));
  if (Menu_GetCurrentMenuId() == MENU_Sprache) Menu_Back();
}

void Menu_ToggleModulAktiviert(ValueId, uint16_t valueId) {
  if (Values_GetById(valueId) != 0) {
    Values_SetById(valueId, 0);
    Menu_RequestRedraw();
  } else {
    Values_SetById(valueId, 1);
    Menu_Jump(MENU_ModulVorhanden);
  }
}

// Asks the SD-card worker to make the card safe to remove.
void Menu_ActionCommand_SDKarte_KarteEntfernen(const MenuItem*) { Values_SetById(ValueId_SDKarte_Anfrage_KarteEntfernen, 1); }

#define MENU_COMMAND_STAND_IN(name) \
  void Menu_ActionCommand_##name(const MenuItem*) {}
MENU_COMMAND_STAND_IN(AktorAuswahl_EditRelaisNr)
MENU_COMMAND_STAND_IN(Anlage_LoescheWf)
MENU_COMMAND_STAND_IN(Anlage_NeueWf)
MENU_COMMAND_STAND_IN(Anlage_SpeichereWf)
MENU_COMMAND_STAND_IN(AusgangAuswahl)
MENU_COMMAND_STAND_IN(CycleValue)
MENU_COMMAND_STAND_IN(EditExtraValue)
MENU_COMMAND_STAND_IN(EditStatusMenuVerknuepfung)
MENU_COMMAND_STAND_IN(Heizung_LoescheHeizkreis)
MENU_COMMAND_STAND_IN(Heizung_LoescheWf)
MENU_COMMAND_STAND_IN(Heizung_NeueWf)
MENU_COMMAND_STAND_IN(Heizung_NeuerHeizkreis)
MENU_COMMAND_STAND_IN(Heizung_SpeichereHeizkreis)
MENU_COMMAND_STAND_IN(Heizung_SpeichereWf)
MENU_COMMAND_STAND_IN(RelaisAuswahl)
MENU_COMMAND_STAND_IN(RelaisOderAusgangAuswahl)
MENU_COMMAND_STAND_IN(ResetToDefaults)
MENU_COMMAND_STAND_IN(SDKarte_SettingsLesen)
MENU_COMMAND_STAND_IN(SDKarte_SettingsSpeichern)
MENU_COMMAND_STAND_IN(SelectInEditStatusMenuVerknuepfung)
MENU_COMMAND_STAND_IN(SensorAuswahl)
MENU_COMMAND_STAND_IN(SensorAuswahlKonfiguration)
MENU_COMMAND_STAND_IN(SensorEinstrahlung_Regler_S16_OffsetAbgleich)
MENU_COMMAND_STAND_IN(SensorKonfiguration)
MENU_COMMAND_STAND_IN(ShowWochenschaltuhr)
MENU_COMMAND_STAND_IN(Solar_Funktionskontrolle_ConfirmReset)
MENU_COMMAND_STAND_IN(Solar_LoescheWf)
MENU_COMMAND_STAND_IN(Solar_NeueWf)
MENU_COMMAND_STAND_IN(Solar_SpeichereWf)
MENU_COMMAND_STAND_IN(SpringeZurErstenFehlerhaftenZwillingspumpe)
MENU_COMMAND_STAND_IN(ToggleWochenschaltuhrOption)
MENU_COMMAND_STAND_IN(WarnungNichtKonfigurierteSensorRef_Auswaehlen)
MENU_COMMAND_STAND_IN(WarnungNichtKonfigurierteSensorRef_Ignorieren)
MENU_COMMAND_STAND_IN(WmzX_ResetWert)
MENU_COMMAND_STAND_IN(Wmz_LoescheWf)
MENU_COMMAND_STAND_IN(Wmz_NeueWf)
MENU_COMMAND_STAND_IN(Wmz_SpeichereWf)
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
#undef MENU_COMMAND_STAND_IN

// Stand-ins for the hand-written menu commands until the screens and
// functions they serve are built: each has its table entry and signature;
// the few whose whole effect is a menu jump already make it.
#include "Menu_Tables.h"
#include "menu/Menu_Aktorzuordnung.h"
#include "menu/Menu_Auswahl.h"
#include "menu/Menu_CommandStub.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Sonderseiten.h"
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

void Menu_ActionCommand_Nop(const MenuItem*) {}

namespace {
uint16_t editRequest = 0;

// Capabilities a sensor reference of the format code asks of its input.
uint16_t SensorMaskOfFormat(uint16_t kind) {
  switch (kind) {
    case 155: return 64;
    case 157: return 8;
    case 159: return 36;
    case 168: return 2;
    case 179: return 256;
    case 183: return 1;
    case 186: return 160;
    case 187: return 32;
    case 191: return 4;
    case 192: return 4;
    default: return 0;
  }
}
}  // namespace

// The edit dispatcher's stand-in: channel references open their selection
// screens, every other value the number dialog, which writes it after a
// confirming second OK.
void Menu_EditValue(uint16_t valueId) {
  editRequest = valueId;
  if (valueId == 0 || Values_FindRecordById(valueId) == nullptr) return;
  ValueInfo info{};
  Values_DescribeById(valueId, Values_GetById(valueId), &info);
  switch (info.kind) {
    case 8:
      Menu_AktorAuswahl_Open(valueId, info.kind);
      return;
    case 34:
      Menu_Jump(Menu_AusgangAuswahl_Open(valueId, 0));
      return;
    case 143:
      Menu_Jump(Menu_RelaisAuswahl_Open(valueId, 0, 3));
      return;
    case 144:
      Menu_Jump(Menu_RelaisAuswahl_Open(valueId, 0, 1));
      return;
    case 146:
      Menu_Jump(Menu_RelaisAuswahl_Open(valueId, 0, 0));
      return;
    case 147:
      Menu_Jump(Menu_RelaisOderAusgangAuswahl_Open(valueId, 0, 3));
      return;
    case 244:
      Menu_StartEditById(valueId, MENU_EditStatusMenuVerknuepfung, 0);
      return;
    default: {
      const uint16_t mask = SensorMaskOfFormat(info.kind);
      if (mask != 0) {
        Menu_Jump(Menu_SensorAuswahl_Open(valueId, mask, info.kind == 191 ? 1 : 0));
        return;
      }
      break;
    }
  }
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

// Settings to and from the card: the progress screen shows the request
// until the SD-card worker answers it.
void Menu_ActionCommand_SDKarte_SettingsSpeichern(const MenuItem*) {
  Menu_OpenProgress();
  Values_SetById(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, 1);
}
void Menu_ActionCommand_SDKarte_SettingsLesen(const MenuItem*) {
  Menu_OpenProgress();
  Values_SetById(ValueId_SDKarte_Anfrage_LeseEinstellwerte, 1);
}

// Asks the SD-card worker to make the card safe to remove.
void Menu_ActionCommand_SDKarte_KarteEntfernen(const MenuItem*) { Values_SetById(ValueId_SDKarte_Anfrage_KarteEntfernen, 1); }

#define MENU_COMMAND_STAND_IN(name) \
  void Menu_ActionCommand_##name(const MenuItem*) {}
MENU_COMMAND_STAND_IN(Anlage_LoescheWf)
MENU_COMMAND_STAND_IN(Anlage_NeueWf)
MENU_COMMAND_STAND_IN(Anlage_SpeichereWf)
MENU_COMMAND_STAND_IN(CycleValue)
MENU_COMMAND_STAND_IN(EditExtraValue)
MENU_COMMAND_STAND_IN(Heizung_LoescheHeizkreis)
MENU_COMMAND_STAND_IN(Heizung_LoescheWf)
MENU_COMMAND_STAND_IN(Heizung_NeueWf)
MENU_COMMAND_STAND_IN(Heizung_NeuerHeizkreis)
MENU_COMMAND_STAND_IN(Heizung_SpeichereHeizkreis)
MENU_COMMAND_STAND_IN(Heizung_SpeichereWf)
MENU_COMMAND_STAND_IN(ResetRelaisBilanzwert)
MENU_COMMAND_STAND_IN(ResetSensorBilanzwert)
MENU_COMMAND_STAND_IN(ResetSensorDruckBilanzwert)
MENU_COMMAND_STAND_IN(ResetSensorLuftfeuchtigkeitBilanzwert)
MENU_COMMAND_STAND_IN(ResetToDefaults)
MENU_COMMAND_STAND_IN(SensorEinstrahlung_Regler_S16_OffsetAbgleich)
MENU_COMMAND_STAND_IN(Solar_Funktionskontrolle_ConfirmReset)
MENU_COMMAND_STAND_IN(Solar_LoescheWf)
MENU_COMMAND_STAND_IN(Solar_NeueWf)
MENU_COMMAND_STAND_IN(Solar_SpeichereWf)
MENU_COMMAND_STAND_IN(SpringeZurErstenFehlerhaftenZwillingspumpe)
MENU_COMMAND_STAND_IN(WmzX_ResetWert)
MENU_COMMAND_STAND_IN(Wmz_LoescheWf)
MENU_COMMAND_STAND_IN(Wmz_NeueWf)
MENU_COMMAND_STAND_IN(Wmz_SpeichereWf)
MENU_COMMAND_STAND_IN(ZeigeRelaisBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeSensorBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeSensorVolumenstromBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeSolarSensorBilanzwerte)
MENU_COMMAND_STAND_IN(ZeigeWmzGraph)
#undef MENU_COMMAND_STAND_IN

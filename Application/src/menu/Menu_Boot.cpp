// The boot screen, the status categories and the twin-pump jump (see Menu_Boot.h).
#include "menu/Menu_Boot.h"

#include <cstdio>

#include "Gfx.h"
#include "Menu_Tables.h"
#include "TccBloecke.h"
#include "Tvm_Buttons.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Predicates.h"
#include "regelung/Variant.h"

namespace {

// One unit more than MENU_TEXT_CAPACITY, for the terminator of a line at full length.
constexpr uint32_t kTextSize = MENU_TEXT_CAPACITY + 1;
constexpr const char* kVersion = "2.08";
// A press held this long (in 20 ms ticks) asks for the build revision.
constexpr uint32_t kLongPress = 100;
// The Solar_Wf%d_Status value that PruefeZwillingspumpe looks for.
constexpr int32_t kStatusFehler = 8;
constexpr int8_t kGruppeSolarWf = 2;
constexpr int8_t kKlasseZwillingspumpe = 11;
// Status_Solar_Wf1_Zwillingspumpe is 940; function k's page is 939 + k.
constexpr int32_t kZwillingspumpeStatusMenu = 939;

// Entering the screen sets this to 0, and ticks or a long press raise it. Drawing only reads it,
// so each raise has to be followed by a redraw request or the old line stays on the display.
uint32_t stage = 0;

// An instance without a value id reads as 0, so the category checks below treat a missing function
// like one whose type is 0.
int32_t Get(const char* format, int n) {
  const ValueId id = Values_FindInstanceId(format, n);
  return id != 0 ? Values_GetById(id) : 0;
}

// Draws the shared text line, which the caller must have built before. The line is centred on
// column 64: a width of 100 starts at 14, while a width of 140 would start at -6 and is moved to
// 0.
void DrawCentred(const Font* font) {
  uint16_t text[kTextSize];
  Gfx_CopyText16(text, Values_GetLine(), kTextSize);
  const uint32_t w = Gfx_TextWidth16(text, font, 0xFFFF, 0, 0);
  const int32_t x = 64 - static_cast<int32_t>(w / 2);
  Gfx_DrawText16(text, font, static_cast<uint32_t>(x < 0 ? 0 : x), 48);
}

// The words before the number come from the second visible row of the current menu, so they follow
// the language. Without such a row only the number is appended. The caller clears the line first.
void AppendVersionLine() {
  const MenuItemState* second = Menu_GetVisibleState(1);
  if (second != nullptr && second->item != nullptr) Menu_AppendLanguageText(second->item->text);
  Values_AppendUtf8(kVersion);
}

struct Suche {
  int32_t gefunden;
};

// The first hit in iteration order is kept, because later calls return as soon as gefunden is set.
// Instances outside 1 to 16 are skipped before a value name is built from them.
void PruefeZwillingspumpe(const BlockKontext* kontext, void* rueckrufKontext) {
  Suche* s = static_cast<Suche*>(rueckrufKontext);
  if (s->gefunden != 0 || kontext == nullptr) return;
  const int k = kontext->instanz;
  if (k >= 1 && k <= 16 && Get("Solar_Wf%d_Status", k) == kStatusFehler) s->gefunden = k;
}

}  // namespace

uint32_t Anzeige_GetBootStage() { return stage; }

int32_t Anzeige_DrawBootImage() {
  Gfx_Clear();
  const Bitmap* image = Variant_GetBootImage();
  if (image != nullptr) Gfx_DrawBitmap(0, 2, image, 0);
  return 0;
}

void Anzeige_DrawBoot(const Font* lineFont, const Font* smallFont, uint32_t s) {
  Anzeige_DrawBootImage();
  Values_ClearLine();
  if (s == 0) {
    const char* name = Variant_GetProductName();
    // Without a product name, stage 0 shows the same line as stage 1.
    if (name != nullptr) Values_AppendUtf8(name);
    else AppendVersionLine();
    DrawCentred(lineFont);
  } else if (s == 1) {
    AppendVersionLine();
    DrawCentred(lineFont);
  } else if (s == 2) {
    Values_AppendTextById(ValueId_Buildversion, 0, static_cast<ValueTextMode>(VALUE_TEXT_NUMBER));
    DrawCentred(smallFont);
  } else {
    Values_AppendUtf8("Booting...");
    DrawCentred(smallFont);
  }
}

int32_t Anzeige_HandleSplash(uint16_t code, uint16_t param, uint32_t value) {
  switch (code) {
    case MENU_EVENT_DRAW:
      Anzeige_DrawBoot(&Font_Normal, &Font_Small, stage);
      Anzeige_FlushDisplay();
      return 1;
    case MENU_EVENT_ENTERED:
      stage = 0;
      return 0;
    case MENU_EVENT_TICK:
      // The higher limit is tested first. With start-up still running, param 3 moves stage 0 to
      // the version line and param 6 moves any lower stage to "Booting...". Once start-up is
      // finished, param 6 leaves the screen instead.
      if (param > 5) {
        if (Anzeige_IsBootFinished() != 0) {
          Menu_ResetIdleCount();
          // The main menu is entered before the wizard is jumped to, so the wizard opens from it.
          // Access level 2 is set before that jump.
          Menu_Enter(MENU_Hauptmenu);
          if (Values_GetById(ValueId_InbetriebnahmeAbgeschlossen) == 0) {
            Anzeige_SetAccessLevel(2);
            Menu_Jump(MENU_Inbetriebnahme);
          }
        } else if (stage < 3) {
          // The guard lets the change and its redraw happen once, not on each further tick.
          stage = 3;
          Menu_RequestRedraw();
        }
      } else if (param > 2 && stage == 0) {
        stage = 1;
        Menu_RequestRedraw();
      }
      return 1;
    case MENU_KEY_NEXT:
      // More than 100 ticks of 20 ms is a hold of over two seconds. Stage 2 or 3 ignores the
      // press, so a key that stays down does not trigger again and "Booting..." is not replaced.
      if (value > kLongPress && stage < 2) {
        Menu_ResetIdleCount();
        Buttons_RestartHoldTime(param);
        stage = 2;
        Menu_RequestRedraw();
      }
      return 1;
    case MENU_KEY_HANDBETRIEB:
    case MENU_KEY_HOME:
      return 1;
    case MENU_KEY_COMBINATION:
      Menu_Jump(MENU_Produktionstest);
      return 1;
    default:
      return Anzeige_HandleCommonEvent(code, param);
  }
}

// ---------------------------------------------------------------- status categories

int32_t Menu_IsStatusKategorieSolarVorhanden() { return Values_GetById(ValueId_Solar_SystemId) > 9999 ? 1 : 0; }

int32_t Menu_IsStatusKategorieAnlageVorhanden() {
  if (Menu_GetVariantFlag(15) != 0) return 1;
  for (int n = 1; n <= 16; ++n) {
    if (Get("Anlage_Wf%d_Type", n) != 0) return 1;
  }
  return 0;
}

int32_t Menu_IsStatusKategorieHeizungVorhanden() {
  for (int n = 1; n <= 16; ++n) {
    if (Get("Heizung_Wf%d_Type", n) != 0) return 1;
  }
  for (int n = 1; n <= 7; ++n) {
    if (Get("Heizung_Heizkreis%d_Type", n) != 0) return 1;
  }
  return 0;
}

int32_t Menu_IsStatusKategorieWmzVorhanden() {
  for (int n = 1; n <= 7; ++n) {
    if (Get("Wmz%d_Type", n) != 0) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- actions

void Menu_ActionCommand_SpringeZurErstenFehlerhaftenZwillingspumpe(const MenuItem*) {
  Umgebung* env = Anzeige_GetUmgebung();
  Suche suche{0};
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, kGruppeSolarWf, kKlasseZwillingspumpe, 1, PruefeZwillingspumpe, &suche);
  // Function 3 leads to menu 939 + 3 = 942. With 0 no pump matched, and the display stays where it
  // is.
  if (suche.gefunden != 0) Menu_Jump(static_cast<uint16_t>(kZwillingspumpeStatusMenu + suche.gefunden));
}

// A row with this action still has a non-null action, so Menu_EvaluateChevronIfMenuJump gives it a
// chevron.
void Menu_ActionCommand_Nop(const MenuItem*) {}

// Test-only JNI exports that reach the menus as the display's own code does:
// open the edit of a value or a menu, read which menu and row are shown, set
// and read the operator's access level, open the progress screen and answer
// the open confirmation, so end-to-end tests can drive the screens with the
// buttons from a known place and see where the user is.
#include <jni.h>

#include <cstdio>
#include <cstring>

#include "Tvm_ProbeUtf8.h"
#include "Gfx.h"
#include "Menu_Tables.h"
#include "Tvm_DeviceState.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Text.h"
#include "Values_Directory.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Actions.h"
#include "menu/Menu_Bilanz.h"
#include "menu/Menu_Diagramm.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Render.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Sonderseiten.h"

namespace {

ValueId IdOf(JNIEnv* env, jstring name) {
  if (name == nullptr) return 0;
  const char* chars = env->GetStringUTFChars(name, nullptr);
  if (chars == nullptr) return 0;
  ValueId id = Values_FindIdByName(chars);
  env->ReleaseStringUTFChars(name, chars);
  return id;
}

int32_t MenuOf(JNIEnv* env, jstring name) {
  if (name == nullptr) return -1;
  const char* chars = env->GetStringUTFChars(name, nullptr);
  if (chars == nullptr) return -1;
  int32_t found = -1;
  for (uint16_t id = 0; id < MENU_COUNT && found < 0; ++id) {
    if (Menu_Names[id] != nullptr && std::strcmp(Menu_Names[id], chars) == 0) found = id;
  }
  env->ReleaseStringUTFChars(name, chars);
  return found;
}

// The texts drawn since the last read, as the display's observer sees them.
constexpr int kDrawn = 64;
constexpr int kDrawnChars = 40;
jchar drawn[kDrawn][kDrawnChars];
uint32_t drawnY[kDrawn];
int drawnCount = 0;
bool drawnObserved = false;

void Observe(const uint16_t* text, uint32_t, uint32_t y) {
  if (drawnCount >= kDrawn) return;
  int i = 0;
  for (; i < kDrawnChars - 1 && text[i] != 0; ++i) drawn[drawnCount][i] = text[i];
  drawn[drawnCount][i] = 0;
  drawnY[drawnCount] = y;
  ++drawnCount;
}

jstring LineString(JNIEnv* env) {
  const uint16_t* line = Values_GetLine();
  return env->NewString(reinterpret_cast<const jchar*>(line), Values_GetLineLength());
}

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_de_tavex_tavexvm_MenuProbe_##name

// Opens what OK on a row that edits the value opens; -1023 for an unknown name.
PROBE(jint, editValue)(JNIEnv* env, jclass, jstring name) {
  const ValueId id = IdOf(env, name);
  if (id == 0) return -1023;
  Menu_EditValue(id);
  return 0;
}

// Opens the menu as a row's jump does; -1 for an unknown name.
PROBE(jint, jump)(JNIEnv* env, jclass, jstring name) {
  const int32_t menu = MenuOf(env, name);
  if (menu < 0) return -1;
  Menu_Jump(static_cast<uint16_t>(menu));
  return 0;
}

// The id of the named menu (-1 none) and the menu shown.
PROBE(jint, menuId)(JNIEnv* env, jclass, jstring name) { return MenuOf(env, name); }
PROBE(jint, currentMenu)(JNIEnv*, jclass) { return Menu_GetCurrentMenuId(); }

// The value and the second value of the selected row (0 none).
PROBE(jint, selectedValue)(JNIEnv*, jclass) {
  const MenuItem* item = Menu_GetSelectedItem();
  return item != nullptr ? item->value : 0;
}
PROBE(jint, selectedSecondValue)(JNIEnv*, jclass) {
  const MenuItem* item = Menu_GetSelectedItem();
  return item != nullptr ? item->secondValue : 0;
}
PROBE(jint, selectedParameter)(JNIEnv*, jclass) {
  const MenuItem* item = Menu_GetSelectedItem();
  return item != nullptr ? item->parameter : 0;
}

PROBE(void, setAccessLevel)(JNIEnv*, jclass, jint level) { Anzeige_SetAccessLevel(static_cast<uint8_t>(level)); }

// Opens the progress screen for the selected row, as an SD-card command does
// before it raises its request.
PROBE(void, openProgress)(JNIEnv*, jclass) { Menu_OpenProgress(); }

// Closes the open confirmation with the choice (1 yes, 0 no).
PROBE(void, answer)(JNIEnv*, jclass, jint yes) {
  Menu_GetEditState()->answer = yes != 0 ? 1 : 0;
  Menu_CloseConfirm();
}

// The name of the menu shown.
PROBE(jstring, current)(JNIEnv* env, jclass) {
  const uint16_t id = Menu_GetCurrentMenuId();
  const char* name = id < MENU_COUNT && Menu_Names[id] != nullptr ? Menu_Names[id] : "";
  return env->NewStringUTF(name);
}

// The German text of the selected row ("" when none).
PROBE(jstring, selected)(JNIEnv* env, jclass) {
  const MenuItem* item = Menu_GetSelectedItem();
  const char* text = item != nullptr && item->text != nullptr && item->text->text[0] != nullptr ? item->text->text[0] : "";
  return env->NewStringUTF(text);
}

// The operator's access level.
PROBE(jint, level)(JNIEnv*, jclass) { return Anzeige_GetAccessLevel(); }

// OK on heat meter n's "Chart" row.
PROBE(void, showChart)(JNIEnv*, jclass, jint n) {
  char name[32];
  std::snprintf(name, sizeof name, "Wmz%d_Verlauf0_Wh", static_cast<int>(n));
  const MenuItem row{nullptr, 0, 0, 0, Values_FindIdByName(name), Menu_ActionCommand_ZeigeWmzGraph};
  row.action(&row);
}

// Bar i of heat meter n's chart.
PROBE(jint, bar)(JNIEnv*, jclass, jint n, jint i) { return Menu_WmzGraph_Balken(n, i); }

// The value-id shift of the balance pages.
PROBE(jint, balanceShift)(JNIEnv*, jclass) { return Menu_Bilanz_GetVerschiebung(); }

// Starts (true) or stops recording the texts the display draws.
PROBE(void, recordTexts)(JNIEnv*, jclass, jboolean on) {
  drawnCount = 0;
  drawnObserved = on;
  Gfx_SetTextObserver(on ? Observe : nullptr);
}

// The texts drawn since the last call, in drawing order.
PROBE(jobjectArray, drawnTexts)(JNIEnv* env, jclass) {
  jclass string = env->FindClass("java/lang/String");
  jobjectArray out = env->NewObjectArray(drawnCount, string, nullptr);
  for (int i = 0; i < drawnCount; ++i) {
    jsize n = 0;
    while (drawn[i][n] != 0) ++n;
    jstring s = env->NewString(drawn[i], n);
    env->SetObjectArrayElement(out, i, s);
    env->DeleteLocalRef(s);
  }
  drawnCount = 0;
  return out;
}

// The texts drawn in the title row (at the top of the screen) since the last
// read of the drawn texts, in drawing order; the record is kept.
PROBE(jobjectArray, drawnTitles)(JNIEnv* env, jclass) {
  jclass string = env->FindClass("java/lang/String");
  int count = 0;
  for (int i = 0; i < drawnCount; ++i) count += drawnY[i] == 0 ? 1 : 0;
  jobjectArray out = env->NewObjectArray(count, string, nullptr);
  for (int i = 0, k = 0; i < drawnCount; ++i) {
    if (drawnY[i] != 0) continue;
    jsize n = 0;
    while (drawn[i][n] != 0) ++n;
    jstring s = env->NewString(drawn[i], n);
    env->SetObjectArrayElement(out, k++, s);
    env->DeleteLocalRef(s);
  }
  return out;
}

// The name of the first menu with a row that opens the value's edit ("" none):
// where a person finds the value by the buttons.
PROBE(jstring, editRowMenu)(JNIEnv* env, jclass, jstring name) {
  const ValueId id = IdOf(env, name);
  for (uint16_t menu = 0; id != 0 && menu < MENU_COUNT; ++menu) {
    const MenuRecord& r = Menu_Records[menu];
    for (uint32_t i = 1; r.items != nullptr && i < r.count; ++i) {
      if (r.items[i].value == id && r.items[i].action == Menu_ActionEditLineValue && Menu_Names[menu] != nullptr) {
        return env->NewStringUTF(Menu_Names[menu]);
      }
    }
  }
  return env->NewStringUTF("");
}

// The title row of the menu shown: its text in the current language and the
// text of its parameter value ("" when it has none).
PROBE(jobjectArray, titleParts)(JNIEnv* env, jclass) {
  jclass string = env->FindClass("java/lang/String");
  jobjectArray out = env->NewObjectArray(2, string, nullptr);
  const MenuItemState* state = Menu_GetVisibleState(0);
  const MenuItem* item = state != nullptr ? state->item : nullptr;
  Values_ClearLine();
  if (item != nullptr) Menu_AppendLanguageText(item->text);
  jstring text = LineString(env);
  Values_ClearLine();
  if (item != nullptr && item->parameter != 0) {
    Values_AppendTextById(item->parameter, Values_GetById(item->parameter), MENU_PRINT_APPEND_NUMBER_UNIT);
  }
  jstring parameter = LineString(env);
  env->SetObjectArrayElement(out, 0, text);
  env->SetObjectArrayElement(out, 1, parameter);
  return out;
}

// Whether the text is the identifier of a value.
PROBE(jboolean, isValueName)(JNIEnv* env, jclass, jstring text) { return IdOf(env, text) != 0; }

// Back to the home screen, the menu stack emptied without running return callbacks.
PROBE(void, home)(JNIEnv*, jclass) {
  for (uint32_t n = 0; n <= MENU_STACK_DEPTH && Menu_GetStackDepth() > 0; ++n) Menu_Return(0, 1);
  Anzeige_GoHome();
}

// The name of the menu with the id ("" when there is none).
PROBE(jstring, menuName)(JNIEnv* env, jclass, jint id) {
  const char* name = id >= 0 && id < MENU_COUNT && Menu_Names[id] != nullptr ? Menu_Names[id] : "";
  return env->NewStringUTF(name);
}

// A copy of the controller's framebuffer as drawn (pages of 8 rows, bit 0 the top row).
PROBE(jbyteArray, frame)(JNIEnv* env, jclass) {
  const DisplayGeometry* g = Display_GetGeometry();
  const jsize size = static_cast<jsize>(g->width * g->height / 8);
  jbyteArray out = env->NewByteArray(size);
  env->SetByteArrayRegion(out, 0, size, reinterpret_cast<const jbyte*>(g->frameBuffer));
  return out;
}

// Draws the menu shown now, as the display does on a redraw.
PROBE(void, draw)(JNIEnv*, jclass) {
  Menu_Dispatch(MENU_EVENT_BEFORE_DRAW, 0, 0);
  Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
}

namespace {

// A row label that is its value's name: every language reads the same and
// the words, joined by "_", end the value's name at a "_".
bool ShowsIdentifier(const MenuItem* item) {
  if (item == nullptr || item->text == nullptr || item->value == 0) return false;
  const char* de = item->text->text[0];
  if (de == nullptr || de[0] == '\0') return false;
  for (const char* t : item->text->text) {
    if (t == nullptr || std::strcmp(t, de) != 0) return false;
  }
  const char* name = Values_GetName(item->value);
  if (name == nullptr) return false;
  char label[40];
  std::snprintf(label, sizeof label, "%s", de);
  for (char* c = label; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
  const size_t n = std::strlen(name);
  const size_t l = std::strlen(label);
  if (l > n || std::strcmp(name + n - l, label) != 0) return false;
  return l == n || name[n - l - 1] == '_';
}

}  // namespace

// The visible rows of the menu shown, one line each:
// "index<TAB>item<TAB>kind<TAB>action<TAB>identifier<TAB>value name<TAB>text",
// item being the row's place in its menu's table.
PROBE(jstring, rows)(JNIEnv* env, jclass) {
  static char out[24000];
  size_t used = 0;
  out[0] = '\0';
  const uint16_t menu = Menu_GetCurrentMenuId();
  const MenuItem* first = menu < MENU_COUNT ? Menu_Records[menu].items : nullptr;
  for (uint32_t i = 0; i < Menu_GetVisibleCount() && used + 200 < sizeof out; ++i) {
    const MenuItemState* s = Menu_GetVisibleState(i);
    if (s == nullptr || s->item == nullptr) continue;
    const MenuItem* item = s->item;
    // Rows that a screen builds from another table count from 10000 by their place on the screen.
    const bool own = first != nullptr && item >= first && item < first + Menu_Records[menu].count;
    const long place = own ? static_cast<long>(item - first) : 10000L + static_cast<long>(i);
    const char* name = item->value != 0 ? Values_GetName(item->value) : nullptr;
    const char* text = item->text != nullptr && item->text->text[0] != nullptr ? item->text->text[0] : "";
    const int w = std::snprintf(out + used, sizeof out - used, "%u\t%ld\t%u\t%d\t%d\t%s\t%s\n", i, place, s->kind,
                                item->action != nullptr ? 1 : 0, ShowsIdentifier(item) ? 1 : 0,
                                name != nullptr ? name : "", text);
    if (w > 0) used += static_cast<size_t>(w);
  }
  return env->NewStringUTF(out);
}

namespace {

// The texts one drawn row puts on the screen, in drawing order.
constexpr int kRowTexts = 6;
jchar rowTexts[kRowTexts][kDrawnChars];
int rowTextCount = 0;

void ObserveRow(const uint16_t* text, uint32_t, uint32_t) {
  if (rowTextCount >= kRowTexts) return;
  int i = 0;
  for (; i < kDrawnChars - 1 && text[i] != 0; ++i) rowTexts[rowTextCount][i] = text[i];
  rowTexts[rowTextCount][i] = 0;
  ++rowTextCount;
}

bool SameText(const jchar* a, const uint16_t* b) {
  int i = 0;
  for (; a[i] != 0 && b[i] != 0; ++i) {
    if (a[i] != b[i]) return false;
  }
  return a[i] == b[i];
}

bool EndsInDots(const jchar* t) {
  int n = 0;
  while (t[n] != 0) ++n;
  return n >= 3 && t[n - 1] == '.' && t[n - 2] == '.' && t[n - 3] == '.';
}


}  // namespace

// Every visible row of the menu shown (not only those on the page), drawn as
// the list draws it: one line "index<TAB>full label<TAB>drawn texts" for each
// row whose label or value the screen's width cut short. The frame is drawn
// over; the next redraw restores it.
PROBE(jstring, cutRows)(JNIEnv* env, jclass) {
  static char out[16000];
  size_t used = 0;
  out[0] = '\0';
  for (uint32_t i = 0; i < Menu_GetVisibleCount() && used + 1000 < sizeof out; ++i) {
    const MenuItemState* s = Menu_GetVisibleState(i);
    if (s == nullptr || s->item == nullptr) continue;
    const MenuItem* item = s->item;
    Values_ClearLine();
    Menu_AppendLanguageText(item->text);
    if (item->parameter != 0) {
      Values_AppendTextById(item->parameter, Values_GetById(item->parameter), MENU_PRINT_APPEND_NUMBER_UNIT);
    }
    uint16_t full[kDrawnChars];
    const uint16_t* line = Values_GetLine();
    int n = 0;
    for (; n < kDrawnChars - 1 && line[n] != 0; ++n) full[n] = line[n];
    full[n] = 0;
    rowTextCount = 0;
    Gfx_SetTextObserver(ObserveRow);
    const uint32_t x0 = i == 0 ? 0 : 10;
    Menu_DrawLine(s, x0, i == 0 ? 0 : MENU_ROW_HEIGHT, MENU_SCREEN_WIDTH - x0, MENU_ROW_HEIGHT, &Font_Small, &Font_Normal);
    Gfx_SetTextObserver(drawnObserved ? Observe : nullptr);
    if (rowTextCount == 0) continue;
    // The label is drawn last; a value or mark before it ends in dots only when cut.
    bool cut = !SameText(rowTexts[rowTextCount - 1], full);
    for (int k = 0; k + 1 < rowTextCount; ++k) cut = cut || EndsInDots(rowTexts[k]);
    if (!cut) continue;
    const int w = std::snprintf(out + used, sizeof out - used, "%u\t", i);
    if (w > 0) used += static_cast<size_t>(w);
    jchar f[kDrawnChars];
    for (int k = 0; k <= n; ++k) f[k] = full[k];
    Probe_AppendUtf8(out, sizeof out, &used, f);
    for (int k = 0; k < rowTextCount; ++k) {
      out[used++] = '\t';
      Probe_AppendUtf8(out, sizeof out, &used, rowTexts[k]);
    }
    out[used++] = '\n';
    out[used] = '\0';
  }
  return env->NewStringUTF(out);
}

namespace {

// Whether the value prints no text at all: not as it stands, nor as any of a
// few values a reading or a setting takes (a state that prints nothing for one
// value, such as an empty mark, prints for another).
bool PrintsNothing(ValueId id, int32_t now) {
  const int32_t tries[] = {now, 0, 1, 2, 5, 6, 7, 10, 100, 1000};
  for (int32_t v : tries) {
    Values_ClearLine();
    Values_AppendTextById(id, v, static_cast<ValueTextMode>(MENU_PRINT_NUMBER_UNIT));
    if (Values_GetLine()[0] != 0) return false;
  }
  return true;
}

}  // namespace

// The visible rows of the menu shown that have a value drawn as text beside
// their label but whose value prints nothing: one line "index<TAB>value name<TAB>label" each.
PROBE(jstring, blankRows)(JNIEnv* env, jclass) {
  static char out[8000];
  size_t used = 0;
  out[0] = '\0';
  for (uint32_t i = 1; i < Menu_GetVisibleCount() && used + 200 < sizeof out; ++i) {
    const MenuItemState* s = Menu_GetVisibleState(i);
    if (s == nullptr || s->item == nullptr || s->item->value == 0) continue;
    // Marks, gauges and radio buttons show the value without a text.
    if (s->format == MENU_FORMAT_CHECKBOX || s->format == MENU_FORMAT_RADIO_OFF || s->format == MENU_FORMAT_RADIO_ON ||
        s->format == MENU_FORMAT_PROGRESS)
      continue;
    // A text value and a byte block count like any other: a row that shows an empty text, or a
    // block that prints nothing, shows its label alone.
    if (!PrintsNothing(s->item->value, Values_GetById(s->item->value))) continue;
    Values_ClearLine();
    Menu_AppendLanguageText(s->item->text);
    jchar label[kDrawnChars];
    const uint16_t* line = Values_GetLine();
    int n = 0;
    for (; n < kDrawnChars - 1 && line[n] != 0; ++n) label[n] = line[n];
    label[n] = 0;
    const char* name = Values_GetName(s->item->value);
    const int w = std::snprintf(out + used, sizeof out - used, "%u\t%s\t", i, name != nullptr ? name : "");
    if (w > 0) used += static_cast<size_t>(w);
    Probe_AppendUtf8(out, sizeof out, &used, label);
    out[used++] = '\n';
    out[used] = '\0';
  }
  return env->NewStringUTF(out);
}

// The selected row's place among the visible rows (-1 none) and the depth of the menu stack.
PROBE(jint, selection)(JNIEnv*, jclass) { return Menu_GetSelection(); }
PROBE(jint, depth)(JNIEnv*, jclass) { return static_cast<jint>(Menu_GetStackDepth()); }

// The model's totals: menus with rows and their rows.
PROBE(jstring, totals)(JNIEnv* env, jclass) {
  uint32_t menus = 0;
  uint32_t rows = 0;
  for (uint16_t id = 0; id < MENU_COUNT; ++id) {
    if (Menu_Records[id].items == nullptr || Menu_Records[id].count == 0) continue;
    ++menus;
    rows += Menu_Records[id].count;
  }
  char out[48];
  std::snprintf(out, sizeof out, "%u %u", menus, rows);
  return env->NewStringUTF(out);
}

// The names of every menu, one a line, by id ("" for ids without a menu).
PROBE(jstring, names)(JNIEnv* env, jclass) {
  static char out[MENU_COUNT * 66];
  size_t used = 0;
  for (uint16_t id = 0; id < MENU_COUNT && used + 66 < sizeof out; ++id) {
    const char* n = Menu_Records[id].items != nullptr && Menu_Names[id] != nullptr ? Menu_Names[id] : "";
    const int w = std::snprintf(out + used, sizeof out - used, "%.64s\n", n);
    if (w > 0) used += static_cast<size_t>(w);
  }
  out[used] = '\0';
  return env->NewStringUTF(out);
}

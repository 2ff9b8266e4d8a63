// Test-only JNI exports that open a menu by its name and read which menu is
// shown, so an end-to-end test can photograph screens that are several key
// presses deep, and open a heat meter's chart as its "Chart" row does.
#include <jni.h>

#include <cstdio>
#include <cstring>

#include "Menu_Tables.h"
#include "Values_Access.h"
#include "menu/Menu_Bilanz.h"
#include "menu/Menu_Diagramm.h"
#include "menu/Menu_Engine.h"

namespace {

int32_t IdOf(JNIEnv* env, jstring name) {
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

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_de_tavex_tavexvm_MenuProbe_##name

// The id of the named menu, -1 for none.
PROBE(jint, menuId)(JNIEnv* env, jclass, jstring name) { return IdOf(env, name); }

// Opens the named menu on top of the one shown; its id, or -1.
PROBE(jint, jump)(JNIEnv* env, jclass, jstring name) {
  const int32_t id = IdOf(env, name);
  if (id >= 0) Menu_Jump(static_cast<uint16_t>(id));
  return id;
}

// The menu shown.
PROBE(jint, current)(JNIEnv*, jclass) { return Menu_GetCurrentMenuId(); }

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

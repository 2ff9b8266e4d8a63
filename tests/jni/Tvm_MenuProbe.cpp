// Test-only JNI exports that tell an end-to-end test where the user is in the
// menus: the menu shown, the selected row's text and the access level.
#include <jni.h>

#include "Menu_Tables.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Engine.h"

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_de_tavex_tavexvm_MenuProbe_##name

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

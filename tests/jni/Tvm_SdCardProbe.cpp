// Test-only JNI exports that stand in for the menu rows of the SD card: they
// read and write the text values (file names) the worker uses.
#include <jni.h>

#include "Tvm_Util.h"
#include "Values_Directory.h"
#include "sdkarte/SDKarte.h"

extern "C" JNIEXPORT void JNICALL Java_de_tavex_tavexvm_SdCardProbe_setText(JNIEnv* env, jclass, jint id,
                                                                           jstring text) {
  uint32_t size = 0;
  char* variable = SDKarte_TextVariable(static_cast<ValueId>(id), &size);
  if (variable == nullptr || text == nullptr) return;
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) return;
  Util_CopyString(variable, chars, static_cast<int>(size));
  env->ReleaseStringUTFChars(text, chars);
}

extern "C" JNIEXPORT jstring JNICALL Java_de_tavex_tavexvm_SdCardProbe_text(JNIEnv* env, jclass, jint id) {
  uint32_t size = 0;
  const char* variable = SDKarte_TextVariable(static_cast<ValueId>(id), &size);
  char copy[64] = {};
  if (variable != nullptr) Util_CopyString(copy, variable, size < sizeof copy ? static_cast<int>(size) + 1 : 64);
  return env->NewStringUTF(copy);
}

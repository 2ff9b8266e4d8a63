// Test-only JNI exports that reach the settings through the value registry
// and read the settings store's counters, so end-to-end tests can change a
// setting the way the menus do and see it come back after a restart.
#include <jni.h>

#include "Persistents_Store.h"
#include "Values_Access.h"
#include "Values_Directory.h"

namespace {

ValueId IdOf(JNIEnv* env, jstring name) {
  if (name == nullptr) return 0;
  const char* chars = env->GetStringUTFChars(name, nullptr);
  if (chars == nullptr) return 0;
  ValueId id = Values_FindIdByName(chars);
  env->ReleaseStringUTFChars(name, chars);
  return id;
}

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_de_tavex_tavexvm_StoreProbe_##name

// Writes the value with its hooks (change tracking included); -1023 for an unknown name.
PROBE(jint, setValue)(JNIEnv* env, jclass, jstring name, jint value) {
  ValueId id = IdOf(env, name);
  if (id == 0) return -1023;
  Values_SetById(id, value);
  return 0;
}

// Writes the value's raw content as the control's own records do: no limits,
// no hooks; -1023 for an unknown name.
PROBE(jint, setRawValue)(JNIEnv* env, jclass, jstring name, jint value) {
  ValueId id = IdOf(env, name);
  if (id == 0) return -1023;
  Values_SetRawById(id, value);
  return 0;
}

// The value's raw content in out[0]; -1023 for an unknown name.
PROBE(jint, getValue)(JNIEnv* env, jclass, jstring name, jintArray out) {
  ValueId id = IdOf(env, name);
  if (id == 0 || out == nullptr) return -1023;
  jint v = Values_GetById(id);
  env->SetIntArrayRegion(out, 0, 1, &v);
  return 0;
}

// Completed writes of block A, block B and the statistics, and the start count.
PROBE(void, storeCounters)(JNIEnv* env, jclass, jintArray out) {
  const PersistentStore* s = Persistents_GetMainStore();
  jint v[4] = {static_cast<jint>(s->writesCompletedA), static_cast<jint>(s->writesCompletedB),
               static_cast<jint>(s->writesCompletedStatistics), Persistents_GetStatistics()->starts};
  if (out != nullptr && env->GetArrayLength(out) >= 4) env->SetIntArrayRegion(out, 0, 4, v);
}

// The value's id, 0 for an unknown name.
PROBE(jint, idOf)(JNIEnv* env, jclass, jstring name) { return IdOf(env, name); }

// The store's statistics record: starts, then for block A and block B the
// write requests, start-up check failures, failures left and RAM check failures.
PROBE(void, storeStatistics)(JNIEnv* env, jclass, jintArray out) {
  const StorageStatistics* s = Persistents_GetStatistics();
  jint v[9] = {s->starts,         s->writeRequestsA, s->checkFailuresA, s->failuresLeftA, s->ramCheckFailuresA,
               s->writeRequestsB, s->checkFailuresB, s->failuresLeftB,  s->ramCheckFailuresB};
  if (out != nullptr && env->GetArrayLength(out) >= 9) env->SetIntArrayRegion(out, 0, 9, v);
}

// The controller's value and storage exports over JNI. The work is done in
// Tvm_Exports.cpp and Tvm_Exports_Storage.cpp on plain arrays; this layer takes the host's arrays with
// their real lengths (a null array is empty), copies changes back, and never
// leaves a host exception pending.
#include "Tvm_Exports.h"
#include "Tvm_Jni.h"
#include "Tvm_Result.h"

namespace {

// The elements of a host array for the length of one call. A null array has
// length 0 and no elements; a failed pin leaves ok false. Written arrays copy
// their changes back; arrays only read are released without.
template <typename JArray, typename JElement, typename Element,
          JElement* (JNIEnv::*Pin)(JArray, jboolean*), void (JNIEnv::*Release)(JArray, JElement*, jint)>
struct PinnedArray {
  JNIEnv* env;
  JArray array;
  JElement* elements = nullptr;
  int length = 0;
  bool ok = true;
  jint mode;  // 0 copies changes back, JNI_ABORT for arrays only read

  PinnedArray(JNIEnv* e, JArray a, bool write) : env(e), array(a), mode(write ? 0 : JNI_ABORT) {
    if (array == nullptr) return;
    length = env->GetArrayLength(array);
    if (length == 0) return;
    elements = (env->*Pin)(array, nullptr);
    if (elements == nullptr) {
      Tvm_Jni_ClearException(env);
      ok = false;
      length = 0;
    }
  }
  ~PinnedArray() {
    if (elements != nullptr) (env->*Release)(array, elements, mode);
  }
  PinnedArray(const PinnedArray&) = delete;
  PinnedArray& operator=(const PinnedArray&) = delete;
  Element* data() { return reinterpret_cast<Element*>(elements); }
};

using IntArray =
    PinnedArray<jintArray, jint, int32_t, &JNIEnv::GetIntArrayElements, &JNIEnv::ReleaseIntArrayElements>;
using DoubleArray = PinnedArray<jdoubleArray, jdouble, double, &JNIEnv::GetDoubleArrayElements,
                                &JNIEnv::ReleaseDoubleArrayElements>;
using ByteArray =
    PinnedArray<jbyteArray, jbyte, uint8_t, &JNIEnv::GetByteArrayElements, &JNIEnv::ReleaseByteArrayElements>;

struct TextTarget {
  JNIEnv* env;
  jobjectArray texts;
  bool failed;
};

void StoreText(int index, const uint16_t* text, int length, void* context) {
  auto* target = static_cast<TextTarget*>(context);
  if (target->failed) return;
  JNIEnv* env = target->env;
  jstring s = env->NewString(reinterpret_cast<const jchar*>(text), length);
  if (s == nullptr) {
    Tvm_Jni_ClearException(env);
    target->failed = true;
    return;
  }
  env->SetObjectArrayElement(target->texts, index, s);
  // An array of another element type refuses the string.
  if (Tvm_Jni_ClearException(env)) target->failed = true;
  env->DeleteLocalRef(s);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeGetValuesById(JNIEnv* env, jobject, jint count,
                                                                           jintArray ids, jintArray values) {
  IntArray idArray(env, ids, false);
  IntArray valueArray(env, values, true);
  if (!idArray.ok || !valueArray.ok) return;
  const int lengths[] = {idArray.length, valueArray.length};
  int n = Exports_Count(count, lengths, 2);
  if (n > 0) Exports_GetValuesById(n, idArray.data(), valueArray.data());
}

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeSetValuesById(JNIEnv* env, jobject, jint count,
                                                                           jintArray ids, jintArray values) {
  IntArray idArray(env, ids, false);
  IntArray valueArray(env, values, false);
  if (!idArray.ok || !valueArray.ok) return;
  const int lengths[] = {idArray.length, valueArray.length};
  int n = Exports_Count(count, lengths, 2);
  if (n > 0) Exports_SetValuesById(n, idArray.data(), valueArray.data());
}

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeDisplayValuesById(JNIEnv* env, jobject, jint count,
                                                                               jintArray ids, jintArray values,
                                                                               jobjectArray texts, jboolean flag) {
  IntArray idArray(env, ids, false);
  IntArray valueArray(env, values, false);
  if (!idArray.ok || !valueArray.ok) return;
  const int lengths[] = {idArray.length, valueArray.length, texts != nullptr ? env->GetArrayLength(texts) : 0};
  int n = Exports_Count(count, lengths, 3);
  if (n <= 0) return;
  TextTarget target{env, texts, false};
  Exports_DisplayValuesById(n, idArray.data(), valueArray.data(), flag ? 1 : 0, StoreText, &target);
}

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeGetApproxValuesById(JNIEnv* env, jobject, jint count,
                                                                                 jintArray ids, jdoubleArray approx,
                                                                                 jintArray values, jboolean clamp) {
  IntArray idArray(env, ids, false);
  DoubleArray approxArray(env, approx, false);
  IntArray valueArray(env, values, true);
  if (!idArray.ok || !approxArray.ok || !valueArray.ok) return;
  const int lengths[] = {idArray.length, approxArray.length, valueArray.length};
  int n = Exports_Count(count, lengths, 3);
  if (n > 0)
    Exports_GetApproxValuesById(n, idArray.data(), approxArray.data(), valueArray.data(), clamp ? 1 : 0);
}

// The settings in pieces of 512 bytes: the bytes written, 0 on failure (also
// for an array too short to hold every piece).
JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeStorageToBuffer(JNIEnv* env, jobject, jint,
                                                                             jbyteArray buffer) {
  int total = 0;
  {
    ByteArray bytes(env, buffer, true);
    if (!bytes.ok || bytes.length == 0) return 0;
    total = Exports_StorageToBuffer(bytes.data(), bytes.length);
  }
  return Tvm_Jni_ClearException(env) ? 0 : total;
}

// The settings from the first length bytes of the array: 0, or a failure code
// (-1018 for a length outside the array or an empty buffer, the codec's code
// for a buffer it refuses, -1024 when the host failed); on failure the
// settings stay as they were.
JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeBufferToStorage(JNIEnv* env, jobject, jint length,
                                                                             jbyteArray buffer) {
  int result = 0;
  {
    ByteArray bytes(env, buffer, false);
    if (!bytes.ok) return TVM_ERR_FATAL;
    if (length <= 0 || length > bytes.length) return TVM_ERR_BAD_ARGUMENT;
    result = Exports_BufferToStorage(bytes.data(), length);
  }
  return Tvm_Jni_ClearException(env) ? TVM_ERR_FATAL : result;
}

}  // extern "C"

// The controller's value and storage exports over JNI. The work is done in
// Tvm_Exports.cpp and Tvm_Exports_Storage.cpp on plain arrays; this layer takes the host's arrays with
// their real lengths (a null array is empty), copies changes back, and never
// leaves a host exception pending.
#include "Tvm_Exports.h"
#include "Tvm_Jni.h"
#include "Tvm_Result.h"

namespace {

// Describes and clears a pending host exception: true when there was one.
bool TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

// The elements of a host int array for the length of one call. A null array
// has length 0 and no elements; a failed pin leaves ok false.
struct IntArray {
  JNIEnv* env;
  jintArray array;
  jint* elements = nullptr;
  int length = 0;
  bool ok = true;
  jint mode;  // 0 copies changes back, JNI_ABORT for arrays only read

  IntArray(JNIEnv* e, jintArray a, bool write) : env(e), array(a), mode(write ? 0 : JNI_ABORT) {
    if (array == nullptr) return;
    length = env->GetArrayLength(array);
    if (length == 0) return;
    elements = env->GetIntArrayElements(array, nullptr);
    if (elements == nullptr) {
      TakeException(env);
      ok = false;
      length = 0;
    }
  }
  ~IntArray() {
    if (elements != nullptr) env->ReleaseIntArrayElements(array, elements, mode);
  }
  IntArray(const IntArray&) = delete;
  IntArray& operator=(const IntArray&) = delete;
  int32_t* data() { return reinterpret_cast<int32_t*>(elements); }
};

struct DoubleArray {
  JNIEnv* env;
  jdoubleArray array;
  jdouble* elements = nullptr;
  int length = 0;
  bool ok = true;

  DoubleArray(JNIEnv* e, jdoubleArray a) : env(e), array(a) {
    if (array == nullptr) return;
    length = env->GetArrayLength(array);
    if (length == 0) return;
    elements = env->GetDoubleArrayElements(array, nullptr);
    if (elements == nullptr) {
      TakeException(env);
      ok = false;
      length = 0;
    }
  }
  ~DoubleArray() {
    if (elements != nullptr) env->ReleaseDoubleArrayElements(array, elements, JNI_ABORT);
  }
  DoubleArray(const DoubleArray&) = delete;
  DoubleArray& operator=(const DoubleArray&) = delete;
};

// The bytes of a host byte array for the length of one call.
struct ByteArray {
  JNIEnv* env;
  jbyteArray array;
  jbyte* elements = nullptr;
  int length = 0;
  bool ok = true;
  jint mode;

  ByteArray(JNIEnv* e, jbyteArray a, bool write) : env(e), array(a), mode(write ? 0 : JNI_ABORT) {
    if (array == nullptr) return;
    length = env->GetArrayLength(array);
    if (length == 0) return;
    elements = env->GetByteArrayElements(array, nullptr);
    if (elements == nullptr) {
      TakeException(env);
      ok = false;
      length = 0;
    }
  }
  ~ByteArray() {
    if (elements != nullptr) env->ReleaseByteArrayElements(array, elements, mode);
  }
  ByteArray(const ByteArray&) = delete;
  ByteArray& operator=(const ByteArray&) = delete;
  uint8_t* data() { return reinterpret_cast<uint8_t*>(elements); }
};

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
    TakeException(env);
    target->failed = true;
    return;
  }
  env->SetObjectArrayElement(target->texts, index, s);
  // An array of another element type refuses the string.
  if (TakeException(env)) target->failed = true;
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
  DoubleArray approxArray(env, approx);
  IntArray valueArray(env, values, true);
  if (!idArray.ok || !approxArray.ok || !valueArray.ok) return;
  const int lengths[] = {idArray.length, approxArray.length, valueArray.length};
  int n = Exports_Count(count, lengths, 3);
  if (n > 0)
    Exports_GetApproxValuesById(n, idArray.data(), approxArray.elements, valueArray.data(), clamp ? 1 : 0);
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
  return TakeException(env) ? 0 : total;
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
  return TakeException(env) ? TVM_ERR_FATAL : result;
}

}  // extern "C"

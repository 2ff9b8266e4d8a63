// The controller's export that hands a configuration blob to the library.
#include "Tvm_Config.h"
#include "Tvm_Jni.h"
#include "Tvm_Result.h"

namespace {
// Describes and clears a pending host exception: -1024 when there was one.
int PendingException(JNIEnv* env) { return Tvm_Jni_ClearException(env) ? TVM_ERR_FATAL : 0; }
}  // namespace

extern "C" {

// Stores a copy of the array under the key pair. 0, -1023 for a null array
// (nothing is stored), -1024 when the host failed or no memory is left.
JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeSetConfiguration(JNIEnv* env, jobject, jint key1,
                                                                              jint key2, jbyteArray data) {
  if (data == nullptr) return TVM_ERR_MISSING;
  jsize length = env->GetArrayLength(data);
  void* bytes = env->GetPrimitiveArrayCritical(data, nullptr);
  if (bytes == nullptr) {
    PendingException(env);
    return TVM_ERR_FATAL;
  }
  int r = Tvm_SetConfiguration(key1, key2, static_cast<const uint8_t*>(bytes), length);
  env->ReleasePrimitiveArrayCritical(data, bytes, 0);
  int status = PendingException(env);
  return status < 0 ? status : r;
}

}  // extern "C"

// Stand-ins for the controller's storage exports until the settings store's
// buffer codec provides them. They are weak, so the real exports replace them
// wherever they are defined; each leaves the host's array as it is and
// reports nothing done.
#include <jni.h>

#include "Tvm_Result.h"

extern "C" {

__attribute__((weak)) JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeStorageToBuffer(
    JNIEnv*, jobject, jint, jbyteArray) {
  return 0;
}

__attribute__((weak)) JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeBufferToStorage(
    JNIEnv*, jobject, jint, jbyteArray) {
  return TVM_ERR_NOT_AVAILABLE;
}

}  // extern "C"

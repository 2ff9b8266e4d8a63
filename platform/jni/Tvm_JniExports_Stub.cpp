// Stand-ins for the controller's value, storage and configuration exports
// until the registry, the settings store and the configuration blobs provide
// them. They are weak, so the real exports replace them wherever they are
// defined; each leaves the host's arrays as they are and reports nothing done.
#include <jni.h>

extern "C" {

__attribute__((weak)) JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeSetConfiguration(
    JNIEnv*, jobject, jint, jint, jbyteArray) {
  return -1;  // no such blob
}

__attribute__((weak)) JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeGetValuesById(
    JNIEnv*, jobject, jint, jintArray, jintArray) {}

__attribute__((weak)) JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeSetValuesById(
    JNIEnv*, jobject, jint, jintArray, jintArray) {}

__attribute__((weak)) JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeDisplayValuesById(
    JNIEnv*, jobject, jint, jintArray, jintArray, jobjectArray, jboolean) {}

__attribute__((weak)) JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeGetApproxValuesById(
    JNIEnv*, jobject, jint, jintArray, jdoubleArray, jintArray, jboolean) {}

__attribute__((weak)) JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeStorageToBuffer(
    JNIEnv*, jobject, jint, jbyteArray) {
  return 0;
}

__attribute__((weak)) JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeBufferToStorage(
    JNIEnv*, jobject, jint, jbyteArray) {
  return 0;
}

}  // extern "C"

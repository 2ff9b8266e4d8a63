// The real-time clock over JNI: the host's Rtc object with getTime and setTime.
#include "Tvm_Devices.h"
#include "Tvm_Jni.h"
#include "Tvm_Result.h"

namespace {

jobject rtcObject;
jmethodID rtcGetTime;
jmethodID rtcSetTime;

// Every reading the host delivers without failure has this quality.
constexpr int kHostQuality = 6;

// A host exception is described on the host's error output and cleared: it
// never stays pending, and the operation reports it as a failure.
int HostFailed(JNIEnv* env) { return Tvm_Jni_ClearException(env) ? TVM_ERR_FATAL : 0; }

}  // namespace

int Rtc_Create() {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return 0;
  const Tvm_JniMethod methods[] = {{&rtcGetTime, "getTime", "()I"}, {&rtcSetTime, "setTime", "(I)V"}};
  rtcObject = Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Rtc", methods, 2, "()V", nullptr);
  // A missing class fails the start at its final exception check, not here.
  Tvm_Jni_TakeException(env);
  return 0;
}

int Rtc_GetTime(int* time, int* quality) {
  if (quality != nullptr) *quality = 0;
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || rtcObject == nullptr || rtcGetTime == nullptr) return TVM_ERR_MISSING;
  jint t = env->CallIntMethod(rtcObject, rtcGetTime);
  int r = HostFailed(env);
  if (r < 0) return r;  // no time: the quality stays 0
  if (time != nullptr) *time = t;
  if (quality != nullptr) *quality = kHostQuality;
  return 0;
}

int Rtc_SetTime(int time) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || rtcObject == nullptr || rtcSetTime == nullptr) return TVM_ERR_MISSING;
  env->CallVoidMethod(rtcObject, rtcSetTime, static_cast<jint>(time));
  return HostFailed(env);
}

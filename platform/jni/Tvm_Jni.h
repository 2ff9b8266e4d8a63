#pragma once
// The JNI binding: the cached virtual machine, the controller object, its
// methods and the host threading object. Only this folder includes <jni.h>.
#include <jni.h>

#include <cstdint>

struct Tvm_JniBinding {
  JavaVM* vm;
  jint version;
  jobject controller;       // global reference
  jclass controllerClass;   // global reference
  jmethodID getPrecisionTimer;
  jmethodID getPrecisionInterval;
  jmethodID getTicksTimer;
  jmethodID setInterruptsEnabled;
  jmethodID print;
  // Optional, in virtual time: the host's clock cells (see Controller.getClockCells),
  // read here instead of calling getPrecisionTimer and getTicksTimer; null otherwise.
  jobject clockCells;  // global reference keeping the cells' buffer
  int64_t* clockCell;  // microseconds; each read moves it on by one; then the
                       // stop and the passes passed over (see Host_Idle, Host_SkipPasses)
  int64_t* ticksCell;  // 20 ms ticks
  jmethodID getThreading;
  jobject threading;        // global reference
  jclass threadingClass;    // global reference
  jmethodID startThreadInternal;
  jmethodID resumeThreadInternal;
  jmethodID enterIdleModeInternal;
  jmethodID skipPassesInternal;  // optional: null when the host has none
  // Optional: the host lets the tasks take turns on one thread (see Tvm_Jni.cpp).
  bool tasksShareThread;
  jmethodID taskOnThisThread;
  jclass outOfMemoryClass;  // global reference
  jclass deviceFailureClass;  // global reference; null for a host without it
  jmethodID addPlatformComponent;
  jmethodID processTimers;
  jmethodID reportFatalError;
};

extern Tvm_JniBinding tvmJni;

// Caches the virtual machine, the controller and its methods. Stops at the
// first failing look-up and leaves that exception for the start's check.
void Tvm_Jni_Setup(JNIEnv* env, jobject controller);
// The JNI environment of the calling thread.
JNIEnv* Tvm_Jni_GetEnv();
// Clears a pending exception, describing it on the host's error output unless
// it is a device's own failure (the host's DeviceException), which the caller
// turns into its failure code;
// true when there was one.
bool Tvm_Jni_ClearException(JNIEnv* env);
// Describes and clears a pending exception: -1024 when there was one, else 0.
int Tvm_Jni_ExceptionStatus(JNIEnv* env);
// Describes and clears a pending exception and keeps it for the next status
// check; true when there was one. No host exception ever stays pending.
bool Tvm_Jni_TakeException(JNIEnv* env);
// Records a host failure to be reported by the next exception check.
void Tvm_Jni_DeferFailure();
// Throws OutOfMemoryError with the message (and clears it again after describing it).
void Tvm_Jni_ThrowOutOfMemory(JNIEnv* env, const char* message);
// Registers a device object with the host controller.
void Tvm_Jni_AddPlatformComponent(JNIEnv* env, jobject component);
// A Java string from UTF-8 text; bytes that are not valid UTF-8 are taken as Latin-1.
jstring Tvm_Jni_NewString(JNIEnv* env, const char* text);

// One method of a device class to look up at creation.
struct Tvm_JniMethod {
  jmethodID* id;
  const char* name;
  const char* signature;
};

// The creation pattern every device shares: find the class, look up its
// methods, construct it with the arguments and hand it to the controller.
// Returns a global reference, or null (method ids null) when the class, a
// method or the constructor is missing; the exception is left to the caller.
jobject Tvm_Jni_CreateDevice(JNIEnv* env, const char* className, const Tvm_JniMethod* methods,
                             int methodCount, const char* constructorSignature, const jvalue* args);
// A new int array holding the values (null for a negative count).
jintArray Tvm_Jni_NewIntArray(JNIEnv* env, int count, const int* values);

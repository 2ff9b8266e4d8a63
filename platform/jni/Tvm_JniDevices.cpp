// Device bindings over JNI. Each device is a host object of the platform
// package, created once at start-up and handed to the controller.
#include "Tvm_Devices.h"
#include "Tvm_Jni.h"
#include "Tvm_Kernel.h"
#include "Tvm_Result.h"

jobject Tvm_Jni_CreateDevice(JNIEnv* env, const char* className, const Tvm_JniMethod* methods,
                             int methodCount, const char* constructorSignature, const jvalue* args) {
  for (int i = 0; i < methodCount; ++i) *methods[i].id = nullptr;
  if (env == nullptr) return nullptr;
  jclass cls = env->FindClass(className);
  if (cls == nullptr) return nullptr;
  for (int i = 0; i < methodCount; ++i) {
    *methods[i].id = env->GetMethodID(cls, methods[i].name, methods[i].signature);
    if (*methods[i].id == nullptr) {
      for (int j = 0; j < methodCount; ++j) *methods[j].id = nullptr;
      env->DeleteLocalRef(cls);
      return nullptr;
    }
  }
  jmethodID constructor = env->GetMethodID(cls, "<init>", constructorSignature);
  jobject object = constructor != nullptr ? env->NewObjectA(cls, constructor, args) : nullptr;
  env->DeleteLocalRef(cls);
  if (object == nullptr) return nullptr;
  jobject global = env->NewGlobalRef(object);
  env->DeleteLocalRef(object);
  Tvm_Jni_AddPlatformComponent(env, global);
  return global;
}

jintArray Tvm_Jni_NewIntArray(JNIEnv* env, int count, const int* values) {
  if (count < 0) return nullptr;
  jintArray array = env->NewIntArray(count);
  if (array == nullptr || count == 0) return array;
  void* elements = env->GetPrimitiveArrayCritical(array, nullptr);
  if (elements != nullptr) {
    jint* out = static_cast<jint*>(elements);
    for (int i = 0; i < count; ++i) out[i] = values[i];
    env->ReleasePrimitiveArrayCritical(array, elements, 0);
  }
  return array;
}

namespace {

struct Device {
  jobject object;
};

Device uart, led, display, buttons, input, output, storage, file;
jmethodID uartFlushTxBuffer, ledSetLedState, displayInvalidate, displaySetBacklightDuty,
    buttonsGetButtonState, inputGetValueForType, outputSetValueForType,
    storageRead, storageWrite;

int CreateWithIntArray(Device& device, const char* className, const Tvm_JniMethod* methods,
                       int methodCount, int count, const int* values) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return TVM_ERR_FATAL;
  jvalue args[1];
  args[0].l = Tvm_Jni_NewIntArray(env, count, values);
  device.object = Tvm_Jni_CreateDevice(env, className, methods, methodCount, "([I)V", args);
  if (args[0].l != nullptr) env->DeleteLocalRef(args[0].l);
  return Tvm_Jni_ExceptionStatus(env);
}

}  // namespace

int Uart_Create(int count, const int* baudRates, Fifo** txFifos) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return TVM_ERR_FATAL;
  int capacities[10] = {};
  for (int i = 0; i < count && i < 10; ++i) capacities[i] = static_cast<int>(Tvm_Fifo_GetFree(txFifos[i]));
  const Tvm_JniMethod methods[] = {{&uartFlushTxBuffer, "flushTxBuffer", "(I[BII)V"}};
  jvalue args[2];
  args[0].l = Tvm_Jni_NewIntArray(env, count, baudRates);
  args[1].l = Tvm_Jni_NewIntArray(env, count, capacities);
  uart.object = Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Uart", methods, 1, "([I[I)V", args);
  return Tvm_Jni_ExceptionStatus(env);
}

int Led_Create(int count, const int* params) {
  const Tvm_JniMethod methods[] = {{&ledSetLedState, "setLedState", "(II)V"}};
  return CreateWithIntArray(led, "de/tavex/tavexvm/platform/Led", methods, 1, count, params);
}

int Display_Create(int kind, int width, int height) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return TVM_ERR_FATAL;
  const Tvm_JniMethod methods[] = {{&displayInvalidate, "invalidate", "()V"},
                                   {&displaySetBacklightDuty, "setBacklightDuty", "(I)V"}};
  jvalue args[4];
  args[0].i = kind;
  args[1].i = width;
  args[2].i = height;
  args[3].l = env->NewByteArray(kind == 2 ? width * height / 8 : 32);
  display.object = Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Display", methods, 2, "(III[B)V", args);
  return Tvm_Jni_ExceptionStatus(env);
}

int Buttons_Create(int count, const int* ids) {
  const Tvm_JniMethod methods[] = {{&buttonsGetButtonState, "getButtonState", "(I)I"}};
  return CreateWithIntArray(buttons, "de/tavex/tavexvm/platform/Buttons", methods, 1, count, ids);
}

int Input_Create(int count, const int* typeMasks) {
  const Tvm_JniMethod methods[] = {{&inputGetValueForType, "getInputValueForType", "(II)I"}};
  return CreateWithIntArray(input, "de/tavex/tavexvm/platform/Input", methods, 1, count, typeMasks);
}

int Output_Create(int count, const int* typeMasks) {
  const Tvm_JniMethod methods[] = {{&outputSetValueForType, "setOutputValueForType", "(III)V"}};
  return CreateWithIntArray(output, "de/tavex/tavexvm/platform/Output", methods, 1, count, typeMasks);
}

int Storage_Create(int count, const int* sizeCodes) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return 0;
  int sizes[16] = {};
  int budget = 2097152;
  for (int i = 0; i < count && i < 16; ++i) {
    int size = sizeCodes[i];
    if (size == -1024) {
      size = budget / 4;
      if (size > 524288) size = 524288;
    } else if (size == -1025) {
      size = budget;
    }
    sizes[i] = size;
    budget -= size;
  }
  const Tvm_JniMethod methods[] = {{&storageRead, "readStorage", "(II[BII)V"},
                                   {&storageWrite, "writeStorage", "(II[BII)V"}};
  jvalue args[1];
  args[0].l = Tvm_Jni_NewIntArray(env, count < 16 ? count : 16, sizes);
  storage.object = Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Storage", methods, 2, "([I)V", args);
  Tvm_Jni_TakeException(env);
  return 0;
}

int File_Create(int a, int b) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return 0;
  static jmethodID ids[17];
  const Tvm_JniMethod methods[] = {
      {&ids[0], "getState", "()I"},
      {&ids[1], "mount", "()V"},
      {&ids[2], "unmount", "()V"},
      {&ids[3], "open", "(Ljava/lang/String;I)I"},
      {&ids[4], "close", "(I)V"},
      {&ids[5], "seek", "(III)I"},
      {&ids[6], "read", "(I[BII)I"},
      {&ids[7], "write", "(I[BII)I"},
      {&ids[8], "sync", "(I)V"},
      {&ids[9], "truncate", "(I)V"},
      {&ids[10], "unlink", "(Ljava/lang/String;)V"},
      {&ids[11], "mkDir", "(Ljava/lang/String;)V"},
      {&ids[12], "openDir", "(Ljava/lang/String;)I"},
      {&ids[13], "closeDir", "(I)V"},
      {&ids[14], "readDir", "(I)Ljava/lang/String;"},
      {&ids[15], "mkFs", "()V"},
      {&ids[16], "getFree", "()I"},
  };
  jvalue args[2];
  args[0].i = a;
  args[1].i = b;
  file.object = Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/File", methods, 17, "(II)V", args);
  Tvm_Jni_TakeException(env);
  return 0;
}

int Input_GetValueForType(int index, int type, int* value) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || input.object == nullptr || inputGetValueForType == nullptr) return TVM_ERR_MISSING;
  jint v = env->CallIntMethod(input.object, inputGetValueForType, index, type);
  if (value != nullptr) *value = v;
  return Tvm_Jni_ExceptionStatus(env);
}

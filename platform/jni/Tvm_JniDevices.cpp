// Device bindings over JNI. Each device is a host object of the platform
// package, created once at start-up and handed to the controller. No host
// exception outlives the call that met it: it is described on the host's error
// output, cleared and reported as -1024.
#include <cstring>

#include "Tvm_AppEntries.h"
#include "Tvm_Buttons.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Devices.h"
#include "Tvm_Jni.h"
#include "Tvm_Kernel.h"
#include "Tvm_Result.h"

// Works in fixed steps and stops at the first one that fails, because JNI allows hardly any call
// while an exception is pending; DeleteLocalRef is among the few it does allow, so clean-up still
// runs. The object comes back even when handing it to the controller threw, so a non-null result
// does not mean that no exception is pending. Callers go through an exception check before their
// next ordinary JNI call.
jobject Tvm_Jni_CreateDevice(JNIEnv* env, const char* className, const Tvm_JniMethod* methods,
                             int methodCount, const char* constructorSignature, const jvalue* args) {
  // The ids are cleared before anything can fail, even before the environment is looked at, so a
  // device whose creation stops early has no method that Bound would accept.
  for (int i = 0; i < methodCount; ++i) *methods[i].id = nullptr;
  if (env == nullptr) return nullptr;
  jclass cls = env->FindClass(className);
  if (cls == nullptr) return nullptr;
  for (int i = 0; i < methodCount; ++i) {
    *methods[i].id = env->GetMethodID(cls, methods[i].name, methods[i].signature);
    // GetMethodID returns null with NoSuchMethodError pending. The ids found so far are taken back
    // as well: a device is bound with its whole table or not at all.
    if (*methods[i].id == nullptr) {
      for (int j = 0; j < methodCount; ++j) *methods[j].id = nullptr;
      env->DeleteLocalRef(cls);
      return nullptr;
    }
  }
  jmethodID constructor = env->GetMethodID(cls, "<init>", constructorSignature);
  // NewObjectA reads its arguments from the jvalue array by the constructor's signature and checks
  // neither their number nor their kind, so args must match constructorSignature entry for entry.
  // Null serves for "()V".
  jobject object = constructor != nullptr ? env->NewObjectA(cls, constructor, args) : nullptr;
  env->DeleteLocalRef(cls);
  if (object == nullptr) {
    for (int j = 0; j < methodCount; ++j) *methods[j].id = nullptr;
    return nullptr;
  }
  // A local reference is valid just on this thread and until the native call returns or its frame
  // is popped. The device is used from later calls and possibly other threads, so it is held by a
  // global one.
  jobject global = env->NewGlobalRef(object);
  env->DeleteLocalRef(object);
  Tvm_Jni_AddPlatformComponent(env, global);
  return global;
}

// Returns a local reference that the caller deletes. Null also comes back when the host has no
// memory, then with its exception pending, whereas a count of 0 gives a real array of length 0 and
// does not touch values.
jintArray Tvm_Jni_NewIntArray(JNIEnv* env, int count, const int* values) {
  if (count < 0) return nullptr;
  jintArray array = env->NewIntArray(count);
  if (array == nullptr || count == 0) return array;
  // Between this call and the release no other JNI function may be called and nothing may block,
  // so the region holds just the copy loop. Mode 0 at the release writes the elements back if the
  // virtual machine handed out a copy.
  void* elements = env->GetPrimitiveArrayCritical(array, nullptr);
  if (elements != nullptr) {
    jint* out = static_cast<jint*>(elements);
    for (int i = 0; i < count; ++i) out[i] = values[i];
    env->ReleasePrimitiveArrayCritical(array, elements, 0);
  }
  return array;
}

namespace {

// Holds the global reference from Tvm_Jni_CreateDevice. Null means not created or failed to
// create, and calls on the device then end in Bound without reaching the host.
struct Device {
  jobject object;
};

// Static storage starts these as null, so a device function called before its create function
// finds the device unbound instead of reading an undefined reference.
Device uart, led, display, buttons, input, output, storage, file, stage2;
// Filled by the create functions through the pointers in their method tables and read by the calls
// below. An id stays usable while its class is loaded, which the global reference to the device
// object ensures.
jmethodID uartFlushTxBuffer, ledSetLedState, displayInvalidate, displaySetBacklightDuty,
    buttonsGetButtonState, buttonsGetButtonStates, inputGetValueForType, outputSetValueForType, storageRead, storageWrite,
    stage2GetMagicNumber;
jbyteArray displayArray;  // global reference: the host reads the picture from it

// One id for each host method of the file store, named as in the table of File_Create. Since that
// look-up is all or nothing, these are set together or null together.
struct FileMethods {
  jmethodID getState, mount, unmount, open, close, seek, read, write, sync, truncate, unlink, mkDir, openDir,
      closeDir, readDir, mkFs, getFree;
};
FileMethods fileMethods;

// Describes and clears an exception of a call whose caller takes no status.
void DropException(JNIEnv* env) { Tvm_Jni_ClearException(env); }

// The environment of the calling thread when the device and its method are bound, else null.
JNIEnv* Bound(const Device& device, jmethodID method) {
  // Both are needed: an optional method can be missing on a device that exists, as with
  // getButtonStates, and an object can be null while ids are still set.
  if (device.object == nullptr || method == nullptr) return nullptr;
  return Tvm_Jni_GetEnv();
}

// Shared by the devices whose constructor takes a single int array. A negative count, or a
// positive one with null values, becomes 0, so the host object is still created, with an empty
// array. A missing class or method leaves the device unbound and gives -1024.
int CreateWithIntArray(Device& device, const char* className, const Tvm_JniMethod* methods, int methodCount,
                       int count, const int* values) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return TVM_ERR_FATAL;
  if (count < 0 || (count > 0 && values == nullptr)) count = 0;
  jvalue args[1];
  args[0].l = Tvm_Jni_NewIntArray(env, count, values);
  // Without the array an exception is pending, and looking up the class would not be allowed then.
  // Creation is skipped and the status below reports the failure.
  device.object = args[0].l != nullptr
                      ? Tvm_Jni_CreateDevice(env, className, methods, methodCount, "([I)V", args)
                      : nullptr;
  if (args[0].l != nullptr) env->DeleteLocalRef(args[0].l);
  // This check also takes up a failure deferred by an earlier call, so -1024 here can stem from a
  // step before this one, for instance a storage or file creation that answered 0.
  return Tvm_Jni_ExceptionStatus(env);
}


}  // namespace

// ---- UARTs -----------------------------------------------------------------

int Uart_Create(int count, const int* baudRates, Fifo** txFifos) {
  // The count that comes back replaces the caller's and sets the length of both arrays below, so
  // it has to stay within UART_MAX_PORTS. The FIFOs are registered before the environment is asked
  // for and stay so if the host side fails.
  count = Uart_SetTxFifos(baudRates != nullptr ? count : 0, txFifos);
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return TVM_ERR_FATAL;
  int capacities[UART_MAX_PORTS] = {};
  // The free space at creation is handed to the host as each port's capacity, which equals the
  // full size just when the FIFO is still empty.
  for (int i = 0; i < count; ++i) capacities[i] = static_cast<int>(Tvm_Fifo_GetFree(txFifos[i]));
  const Tvm_JniMethod methods[] = {{&uartFlushTxBuffer, "flushTxBuffer", "(I[BII)V"}};
  jvalue args[2];
  args[0].l = Tvm_Jni_NewIntArray(env, count, baudRates);
  // The second array is made only if the first one was, and the device only if the second was. A
  // failure anywhere in the chain thus leaves one pending exception for the status check at the
  // end.
  args[1].l = args[0].l != nullptr ? Tvm_Jni_NewIntArray(env, count, capacities) : nullptr;
  uart.object = args[1].l != nullptr
                    ? Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Uart", methods, 1, "([I[I)V", args)
                    : nullptr;
  for (jvalue& a : args)
    if (a.l != nullptr) env->DeleteLocalRef(a.l);
  return Tvm_Jni_ExceptionStatus(env);
}

// Moves what the port's transmit FIFO holds into a new Java array and passes it to the host in one
// call. An empty FIFO still leads to a call, with length 0. If the array cannot be made or
// accessed, the FIFO is not read.
int Uart_FlushTxBuffer(int port) {
  if (port < 0 || port >= UART_MAX_PORTS) return TVM_ERR_BAD_ARGUMENT;
  Fifo* fifo = Uart_GetTxFifo(port);
  JNIEnv* env = Bound(uart, uartFlushTxBuffer);
  if (env == nullptr || fifo == nullptr) return TVM_ERR_MISSING;
  // The frame frees the array and any other local reference in one step at PopLocalFrame. This
  // matters for a task that runs on for long without returning to Java, where local references
  // would otherwise pile up.
  if (env->PushLocalFrame(16) != 0) {
    Tvm_Jni_ThrowOutOfMemory(env, "Uart_FlushTxBuffer()");
    return TVM_ERR_FATAL;
  }
  // The count is taken once and used for the array, the read and the host call, so bytes added to
  // the FIFO meanwhile wait for the next flush.
  uint32_t n = Tvm_Fifo_GetCount(fifo);
  jbyteArray array = env->NewByteArray(static_cast<jsize>(n));
  if (array != nullptr) {
    void* bytes = env->GetPrimitiveArrayCritical(array, nullptr);
    if (bytes != nullptr) {
      Tvm_Fifo_Read(fifo, static_cast<uint8_t*>(bytes), n);
      env->ReleasePrimitiveArrayCritical(array, bytes, 0);
      env->CallVoidMethod(uart.object, uartFlushTxBuffer, port, array, 0, static_cast<jint>(n));
    }
  }
  // The status is taken before the frame is popped, so that the exception is cleared first; this
  // order is kept in StorageTransfer too.
  int status = Tvm_Jni_ExceptionStatus(env);
  env->PopLocalFrame(nullptr);
  return status;
}

// ---- LED -------------------------------------------------------------------

int Led_Create(int count, const int* params) {
  // The table itself ends with this call, but the id it points to is a file-level variable, so the
  // result of the look-up stays for Led_SetLedState.
  const Tvm_JniMethod methods[] = {{&ledSetLedState, "setLedState", "(II)V"}};
  return CreateWithIntArray(led, "de/tavex/tavexvm/platform/Led", methods, 1, count, params);
}

int Led_SetLedState(int index, int pattern) {
  JNIEnv* env = Bound(led, ledSetLedState);
  if (env == nullptr) return TVM_ERR_MISSING;
  env->CallVoidMethod(led.object, ledSetLedState, index, pattern);
  return Tvm_Jni_ExceptionStatus(env);
}

// ---- Display ---------------------------------------------------------------

int Display_Create(int kind, int width, int height) {
  // The firmware's frame buffer is chosen first, and its size in bytes becomes the length of the
  // Java array. A negative size is an error code and is returned before the host is involved.
  int size = Display_SelectFrameBuffer(kind, width, height);
  if (size < 0) return size;
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return TVM_ERR_FATAL;
  const Tvm_JniMethod methods[] = {{&displayInvalidate, "invalidate", "()V"},
                                   {&displaySetBacklightDuty, "setBacklightDuty", "(I)V"}};
  jvalue args[4];
  args[0].i = kind;
  args[1].i = width;
  args[2].i = height;
  jbyteArray array = env->NewByteArray(size);
  // The same array goes to the constructor and into displayArray, so host and firmware share one
  // picture buffer. Display_Invalidate refills it in place and allocates nothing.
  args[3].l = array;
  display.object = array != nullptr
                       ? Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Display", methods, 2, "(III[B)V", args)
                       : nullptr;
  // The host's addPlatformComponent may have thrown: check before the next call.
  if (display.object != nullptr && !env->ExceptionCheck())
    displayArray = static_cast<jbyteArray>(env->NewGlobalRef(array));
  if (array != nullptr) env->DeleteLocalRef(array);
  return Tvm_Jni_ExceptionStatus(env);
}

// Copies the frame buffer into the shared array and then tells the host to redraw. The order
// matters: the host reads the picture from that array, so a call before the copy would show the
// previous one.
int Display_Invalidate() {
  JNIEnv* env = Bound(display, displayInvalidate);
  if (env == nullptr || displayArray == nullptr) return TVM_ERR_MISSING;
  jsize length = env->GetArrayLength(displayArray);
  int n = Display_GetFrameBufferSize();
  // The array keeps the length it had at creation, so the smaller size wins. With a frame buffer
  // of 2,048 bytes and an array of 1,024, the first 1,024 bytes are copied.
  if (n > length) n = length;
  void* bytes = env->GetPrimitiveArrayCritical(displayArray, nullptr);
  if (bytes != nullptr) {
    if (n > 0) std::memcpy(bytes, Display_GetFrameBuffer(), static_cast<size_t>(n));
    env->ReleasePrimitiveArrayCritical(displayArray, bytes, 0);
    // Calling Java is forbidden inside the critical region, so the redraw comes after the release.
    env->CallVoidMethod(display.object, displayInvalidate);
  }
  return Tvm_Jni_ExceptionStatus(env);
}

int Display_SetBacklightDuty(int duty) {
  JNIEnv* env = Bound(display, displaySetBacklightDuty);
  if (env == nullptr) return TVM_ERR_MISSING;
  env->CallVoidMethod(display.object, displaySetBacklightDuty, duty);
  return Tvm_Jni_ExceptionStatus(env);
}

// ---- Buttons ---------------------------------------------------------------

int Buttons_Create(int count, const int* ids) {
  const Tvm_JniMethod methods[] = {{&buttonsGetButtonState, "getButtonState", "(I)I"}};
  int status = CreateWithIntArray(buttons, "de/tavex/tavexvm/platform/Buttons", methods, 1, count, ids);
  // The read of all buttons at once is optional: a host without it is read button by button.
  buttonsGetButtonStates = nullptr;
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env != nullptr && buttons.object != nullptr) {
    jclass cls = env->GetObjectClass(buttons.object);
    // The exception of the creation has already been cleared by CreateWithIntArray, so this
    // look-up may run. Its own NoSuchMethodError is cleared without being described or counted as
    // a failure, and status keeps the result of the creation.
    buttonsGetButtonStates = env->GetMethodID(cls, "getButtonStates", "()I");
    if (buttonsGetButtonStates == nullptr) env->ExceptionClear();
    env->DeleteLocalRef(cls);
  }
  // The scanner runs whether or not the host has buttons: unbound they read released.
  Buttons_SetupScanner(count);
  return status;
}

// Has no way to report an error: an unbound device and a host exception both read as 0. The
// exception goes through DropException, which leaves a deferred failure in place for the next
// status check.
int Buttons_GetButtonState(uint16_t button) {
  JNIEnv* env = Bound(buttons, buttonsGetButtonState);
  if (env == nullptr) return 0;
  jint state = env->CallIntMethod(buttons.object, buttonsGetButtonState, static_cast<jint>(button));
  if (env->ExceptionCheck()) {
    DropException(env);
    return 0;
  }
  return state;
}

// Hands back the host's answer for the buttons as one 32-bit word. On an error *pressed keeps its
// old value, so the caller must look at the result before using it. TVM_ERR_MISSING also covers a
// host without this optional method.
int Buttons_GetButtonStates(uint32_t* pressed) {
  JNIEnv* env = Bound(buttons, buttonsGetButtonStates);
  if (env == nullptr || pressed == nullptr) return TVM_ERR_MISSING;
  jint states = env->CallIntMethod(buttons.object, buttonsGetButtonStates);
  if (env->ExceptionCheck()) {
    DropException(env);
    return TVM_ERR_FATAL;
  }
  *pressed = static_cast<uint32_t>(states);
  return 0;
}

// ---- Inputs and outputs ----------------------------------------------------

int Input_Create(int count, const int* typeMasks) {
  const Tvm_JniMethod methods[] = {{&inputGetValueForType, "getInputValueForType", "(II)I"}};
  return CreateWithIntArray(input, "de/tavex/tavexvm/platform/Input", methods, 1, count, typeMasks);
}

// The value is stored before the exception check, so it counts only when the returned status is 0.
int Input_GetValueForType(int index, int type, int* value) {
  JNIEnv* env = Bound(input, inputGetValueForType);
  if (env == nullptr) return TVM_ERR_MISSING;
  jint v = env->CallIntMethod(input.object, inputGetValueForType, index, type);
  if (value != nullptr) *value = v;
  return Tvm_Jni_ExceptionStatus(env);
}

int Input_GetValue(int index, int* value) { return Input_GetValueForType(index, 0, value); }

int Output_Create(int count, const int* typeMasks) {
  const Tvm_JniMethod methods[] = {{&outputSetValueForType, "setOutputValueForType", "(III)V"}};
  return CreateWithIntArray(output, "de/tavex/tavexvm/platform/Output", methods, 1, count, typeMasks);
}

int Output_SetValueForType(int index, int type, int value) {
  JNIEnv* env = Bound(output, outputSetValueForType);
  if (env == nullptr) return TVM_ERR_MISSING;
  env->CallVoidMethod(output.object, outputSetValueForType, index, type, value);
  return Tvm_Jni_ExceptionStatus(env);
}

int Output_SetValue(int index, int value) { return Output_SetValueForType(index, 0, value); }

// ---- Storage areas ---------------------------------------------------------

int Storage_Create(int count, const int* sizeCodes) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return 0;
  if (count < 0 || sizeCodes == nullptr) count = 0;
  // The limit protects the fixed array sizes below. With a count of 0 the host still gets its
  // object, with an empty list of areas.
  if (count > STORAGE_MAX_AREAS) count = STORAGE_MAX_AREAS;
  int sizes[STORAGE_MAX_AREAS] = {};
  Storage_ComputeSizes(count, sizeCodes, sizes);
  const Tvm_JniMethod methods[] = {{&storageRead, "readStorage", "(II[BII)V"},
                                   {&storageWrite, "writeStorage", "(II[BII)V"}};
  jvalue args[1];
  args[0].l = Tvm_Jni_NewIntArray(env, count, sizes);
  storage.object = args[0].l != nullptr
                       ? Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Storage", methods, 2, "([I)V", args)
                       : nullptr;
  if (args[0].l != nullptr) env->DeleteLocalRef(args[0].l);
  // The sizes exist only for a host that has the storage areas.
  if (storage.object != nullptr) Storage_SetAreaSizes(count, sizes);
  // A missing class fails the start at its final exception check, not here.
  Tvm_Jni_TakeException(env);
  return 0;
}

namespace {
// One transfer between the firmware and a storage area. A host exception is
// reported as -1024 and nothing is copied into the caller's memory.
int StorageTransfer(jmethodID method, const char* name, int area, int offset, void* in, const void* out,
                    int length) {
  // The direction lies in the pointers: a read passes in and leaves out null, a write the reverse.
  // The name is used just as the message when the local frame cannot be made.
  JNIEnv* env = Bound(storage, method);
  if (env == nullptr) return TVM_ERR_MISSING;
  if (length < 0 || (length > 0 && in == nullptr && out == nullptr)) return TVM_ERR_BAD_ARGUMENT;
  // Checked before the array is allocated, so an area, offset or length that Storage_CheckRange
  // refuses costs no memory and never reaches the host.
  int range = Storage_CheckRange(area, offset, length);
  if (range < 0) return range;
  if (env->PushLocalFrame(16) != 0) {
    Tvm_Jni_ThrowOutOfMemory(env, name);
    return TVM_ERR_FATAL;
  }
  jbyteArray array = env->NewByteArray(length);
  if (array != nullptr) {
    if (out != nullptr) env->SetByteArrayRegion(array, 0, length, static_cast<const jbyte*>(out));
    // Each step runs only if the one before left no exception. A read that throws halfway may have
    // filled part of the Java array, but the caller's memory stays as it was.
    if (!env->ExceptionCheck()) env->CallVoidMethod(storage.object, method, area, offset, array, 0, length);
    if (in != nullptr && !env->ExceptionCheck())
      env->GetByteArrayRegion(array, 0, length, static_cast<jbyte*>(in));
  }
  int status = Tvm_Jni_ExceptionStatus(env);
  env->PopLocalFrame(nullptr);
  return status;
}
}  // namespace

int Storage_ReadStorage(int area, int offset, void* data, int length) {
  return StorageTransfer(storageRead, "Storage_ReadStorage()", area, offset, data, nullptr, length);
}

int Storage_WriteStorage(int area, int offset, const void* data, int length) {
  return StorageTransfer(storageWrite, "Storage_WriteStorage()", area, offset, nullptr, data, length);
}

// ---- File store ------------------------------------------------------------

int File_Create(int a, int b) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return 0;
  FileMethods& m = fileMethods;
  const Tvm_JniMethod methods[] = {
      {&m.getState, "getState", "()I"},
      {&m.mount, "mount", "()V"},
      {&m.unmount, "unmount", "()V"},
      {&m.open, "open", "(Ljava/lang/String;I)I"},
      {&m.close, "close", "(I)V"},
      {&m.seek, "seek", "(III)I"},
      {&m.read, "read", "(I[BII)I"},
      {&m.write, "write", "(I[BII)I"},
      {&m.sync, "sync", "(I)V"},
      {&m.truncate, "truncate", "(I)V"},
      {&m.unlink, "unlink", "(Ljava/lang/String;)V"},
      {&m.mkDir, "mkDir", "(Ljava/lang/String;)V"},
      {&m.openDir, "openDir", "(Ljava/lang/String;)I"},
      {&m.closeDir, "closeDir", "(I)V"},
      {&m.readDir, "readDir", "(I)Ljava/lang/String;"},
      {&m.mkFs, "mkFs", "()V"},
      {&m.getFree, "getFree", "()I"},
  };
  jvalue args[2];
  args[0].i = a;
  args[1].i = b;
  // The number 17 must equal the entries of the table above. A smaller one would leave the last
  // ids null, and a larger one would read past the table's end.
  file.object = Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/File", methods, 17, "(II)V", args);
  // A missing class fails the start at its final exception check, not here.
  Tvm_Jni_TakeException(env);
  return 0;
}

namespace {
// Calls a file method that takes a path (and, for open, a mode) and answers
// an integer (or nothing). The path goes to the host as a Java string.
int FilePathCall(jmethodID method, const char* path, const jint* mode, bool returnsInt, int* result) {
  JNIEnv* env = Bound(file, method);
  if (env == nullptr) return TVM_ERR_MISSING;
  if (path == nullptr) return TVM_ERR_BAD_ARGUMENT;
  jstring text = Tvm_Jni_NewString(env, path);
  if (text != nullptr) {
    jint v = 0;
    // JNI has a call function for each return type and does not check the choice, so returnsInt
    // must agree with the signature in File_Create. A non-null mode selects the form with two
    // arguments.
    if (returnsInt)
      v = mode != nullptr ? env->CallIntMethod(file.object, method, text, *mode)
                          : env->CallIntMethod(file.object, method, text);
    else
      env->CallVoidMethod(file.object, method, text);
    if (result != nullptr) *result = v;
    env->DeleteLocalRef(text);
  }
  return Tvm_Jni_ExceptionStatus(env);
}

// Calls a file method with up to three integer arguments.
int FileIntCall(jmethodID method, int argc, jint a, jint b, jint c, bool returnsInt, int* result) {
  // Three integers are always accepted, and argc says how many of them reach the host; the rest
  // are fillers.
  JNIEnv* env = Bound(file, method);
  if (env == nullptr) return TVM_ERR_MISSING;
  jint v = 0;
  switch (argc) {
    case 0:
      if (returnsInt) v = env->CallIntMethod(file.object, method);
      else env->CallVoidMethod(file.object, method);
      break;
    case 1:
      if (returnsInt) v = env->CallIntMethod(file.object, method, a);
      else env->CallVoidMethod(file.object, method, a);
      break;
    default:
      // Taken for an argc other than 0 or 1. It passes all three integers and expects an int
      // whatever returnsInt says, which fits seek, its one user here.
      v = env->CallIntMethod(file.object, method, a, b, c);
      break;
  }
  if (result != nullptr) *result = v;
  return Tvm_Jni_ExceptionStatus(env);
}
}  // namespace

// The argument count and the return kind given in these wrappers must match the signatures in
// File_Create. When one of them changes, the other has to follow.
int File_GetState(int* state) { return FileIntCall(fileMethods.getState, 0, 0, 0, 0, true, state); }
int File_Mount() { return FileIntCall(fileMethods.mount, 0, 0, 0, 0, false, nullptr); }
// The worker's unmount never reaches the host: the card is simply no longer used.
int File_Unmount() { return 0; }
int File_MkFs() { return FileIntCall(fileMethods.mkFs, 0, 0, 0, 0, false, nullptr); }
int File_GetFree(int* freeKiB) { return FileIntCall(fileMethods.getFree, 0, 0, 0, 0, true, freeKiB); }
int File_Close(int handle) { return FileIntCall(fileMethods.close, 1, handle, 0, 0, false, nullptr); }
int File_Sync(int handle) { return FileIntCall(fileMethods.sync, 1, handle, 0, 0, false, nullptr); }
int File_Truncate(int handle) { return FileIntCall(fileMethods.truncate, 1, handle, 0, 0, false, nullptr); }
int File_CloseDir(int handle) { return FileIntCall(fileMethods.closeDir, 1, handle, 0, 0, false, nullptr); }
int File_Seek(int handle, int offset, int whence, int* position) {
  return FileIntCall(fileMethods.seek, 3, handle, offset, whence, true, position);
}

int File_Open(const char* path, int mode, int* handle) {
  jint m = mode;
  return FilePathCall(fileMethods.open, path, &m, true, handle);
}
int File_Unlink(const char* path) { return FilePathCall(fileMethods.unlink, path, nullptr, false, nullptr); }
int File_MkDir(const char* path) { return FilePathCall(fileMethods.mkDir, path, nullptr, false, nullptr); }
int File_OpenDir(const char* path, int* handle) {
  return FilePathCall(fileMethods.openDir, path, nullptr, true, handle);
}

// Reads through a temporary Java array, so the caller's buffer is touched only after the host has
// answered without an exception. A negative answer copies nothing but is still handed on in
// *count.
int File_Read(int handle, void* buffer, int size, int* count) {
  JNIEnv* env = Bound(file, fileMethods.read);
  if (env == nullptr) return TVM_ERR_MISSING;
  if (size < 0 || (size > 0 && buffer == nullptr)) return TVM_ERR_BAD_ARGUMENT;
  jint n = 0;
  jbyteArray array = env->NewByteArray(size);
  if (array != nullptr) {
    n = env->CallIntMethod(file.object, fileMethods.read, handle, array, 0, size);
    // The result of a call that threw has no meaning. Setting it to 0 also skips the copy below,
    // which may not be called while the exception is pending.
    if (env->ExceptionCheck()) n = 0;
    // Whatever the host claims, never more than the caller's buffer holds.
    if (n > size) n = size;
    if (n > 0) env->GetByteArrayRegion(array, 0, n, static_cast<jbyte*>(buffer));
    env->DeleteLocalRef(array);
  }
  if (count != nullptr) *count = n;
  return Tvm_Jni_ExceptionStatus(env);
}

int File_Write(int handle, const void* data, int length, int* written) {
  JNIEnv* env = Bound(file, fileMethods.write);
  if (env == nullptr) return TVM_ERR_MISSING;
  if (length < 0 || (length > 0 && data == nullptr)) return TVM_ERR_BAD_ARGUMENT;
  jint n = 0;
  jbyteArray array = env->NewByteArray(length);
  if (array != nullptr) {
    // With length 0 the data pointer may be null, so the copy is left out, yet the host is still
    // called with an empty array.
    if (length > 0) env->SetByteArrayRegion(array, 0, length, static_cast<const jbyte*>(data));
    n = env->CallIntMethod(file.object, fileMethods.write, handle, array, 0, length);
    env->DeleteLocalRef(array);
  }
  if (written != nullptr) *written = n;
  return Tvm_Jni_ExceptionStatus(env);
}

int File_ReadDir(int handle, char* name, int size) {
  JNIEnv* env = Bound(file, fileMethods.readDir);
  if (env == nullptr) return TVM_ERR_MISSING;
  // Without room for the terminating NUL no name can be handed back: the
  // entry is left for a call with a buffer.
  if (name == nullptr || size < 1) return TVM_ERR_BUFFER;
  jstring entry = static_cast<jstring>(env->CallObjectMethod(file.object, fileMethods.readDir, handle));
  if (!env->ExceptionCheck()) {
    if (entry == nullptr) {
      // A null entry from the host becomes an empty name with status 0, so the caller tells it
      // from a real entry by the first character.
      name[0] = '\0';
    } else {
      const char* chars = env->GetStringUTFChars(entry, nullptr);
      if (chars != nullptr) {
        size_t n = std::strlen(chars);
        // One byte is kept for the NUL. With size 8 and the entry "report.txt", n goes from 10 to
        // 7 and the caller gets "report." followed by the NUL; the cut is not reported.
        if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
        std::memcpy(name, chars, n);
        name[n] = '\0';
        env->ReleaseStringUTFChars(entry, chars);
      }
    }
  }
  if (entry != nullptr) env->DeleteLocalRef(entry);
  return Tvm_Jni_ExceptionStatus(env);
}

// ---- Boot stage ------------------------------------------------------------

int Stage2_Create() {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr) return 0;
  const Tvm_JniMethod methods[] = {{&stage2GetMagicNumber, "Stage2_GetMagicNumber", "()I"}};
  stage2.object = Tvm_Jni_CreateDevice(env, "de/tavex/tavexvm/platform/Stage2", methods, 1, "()V", nullptr);
  // A host without a boot stage is no failure: the platform number reads 0.
  DropException(env);
  return 0;
}

bool Stage2_IsBound() { return stage2.object != nullptr; }

// An unbound device gives 0 as both value and status, so a caller that must tell this from a host
// answering 0 needs Stage2_IsBound.
int Stage2_Query(int* out) {
  JNIEnv* env = Bound(stage2, stage2GetMagicNumber);
  if (env == nullptr) {
    if (out != nullptr) *out = 0;
    return 0;
  }
  jint v = env->CallIntMethod(stage2.object, stage2GetMagicNumber);
  if (out != nullptr) *out = v;
  return Tvm_Jni_ExceptionStatus(env);
}

// ---- Export of the UART receive path ---------------------------------------

extern "C" JNIEXPORT void JNICALL Java_de_tavex_tavexvm_platform_Uart_nativeDidReceive(JNIEnv*, jobject, jint port,
                                                                                      jint value) {
  // The host passes the byte as an int that may be sign-extended. The mask keeps the low eight
  // bits, so -1 arrives as 255.
  Tvm_App_Entries.Bus_OnReceiveByte(port, static_cast<uint8_t>(value & 0xFF));
}

// Test-only JNI exports that call the firmware's device bindings directly, so
// end-to-end tests can drive each binding against the real Java host before
// the subsystems that use them exist. Built into a separate test library only.
#include <jni.h>

#include <cstring>
#include <vector>

#include "bus/Bus.h"
#include "menu/Menu_Engine.h"
#include "Tvm_Bitmap.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Stage2.h"

namespace {

// Buffers are filled with this before a read, so a test sees which bytes the binding wrote and
// which it left alone. A data byte that happens to be 0xAA looks the same as an untouched one.
constexpr uint8_t kGuard = 0xAA;

// Holds a Java string's characters for as long as the object lives. A null string gives null
// chars, which lets a test pass a null path down to a binding. The object must not be copied,
// because both copies would release the same characters.
struct Utf {
  JNIEnv* env;
  jstring s;
  const char* chars;
  Utf(JNIEnv* e, jstring str) : env(e), s(str), chars(str != nullptr ? e->GetStringUTFChars(str, nullptr) : nullptr) {}
  ~Utf() {
    if (chars != nullptr) env->ReleaseStringUTFChars(s, chars);
  }
};

// A null array means the caller does not want the number, which is then dropped.
void Out(JNIEnv* env, jintArray out, int value) {
  if (out != nullptr) env->SetIntArrayRegion(out, 0, 1, &value);
}

// Calls a binding that answers a number through a pointer: the number, still
// `start` when the binding left it alone, goes to out[0].
template <typename Call>
jint WithOut(JNIEnv* env, jintArray out, int start, Call call) {
  // The number is handed over whatever the status is, so a test can also check what a failing call
  // did to it.
  int value = start;
  const int r = call(&value);
  Out(env, out, value);
  return r;
}

}  // namespace

// The pasted name must match the native method in the Java class DeviceProbe letter for letter,
// and extern "C" keeps C++ from altering it. JNI escapes an underscore in a Java method name as
// _1, so names without underscores can be used here as they are.
#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_de_tavex_tavexvm_DeviceProbe_##name

PROBE(jint, ledSetLedState)(JNIEnv*, jclass, jint led, jint pattern) { return Led_SetLedState(led, pattern); }
// The cast keeps the low 16 bits: -1 asks for button 65535.
PROBE(jint, buttonsGetState)(JNIEnv*, jclass, jint button) {
  return Buttons_GetButtonState(static_cast<uint16_t>(button));
}

PROBE(jint, displayInvalidate)(JNIEnv*, jclass) { return Display_Invalidate(); }
PROBE(jint, displaySetBacklight)(JNIEnv*, jclass, jint duty) { return Display_SetBacklightDuty(duty); }
// Does nothing while there is no frame buffer. The probes that write to the frame buffer do not
// call Display_Invalidate; that is left to displayInvalidate.
PROBE(void, displayClear)(JNIEnv*, jclass) {
  if (Display_GetFrameBuffer() != nullptr)
    std::memset(Display_GetFrameBuffer(), 0, static_cast<size_t>(Display_GetFrameBufferSize()));
}
// Sets the pixel in the page layout; returns the byte index.
PROBE(jint, displaySetPixel)(JNIEnv*, jclass, jint x, jint y) {
  // A byte holds eight pixels one above the other, lowest bit on top. With a width of 128, the
  // pixel (5, 19) is in byte 5 + 2 * 128 = 261, bit 3.
  int index = x + (y / 8) * Display_GetWidth();
  if (index < 0 || index >= Display_GetFrameBufferSize()) return -1;
  Display_GetFrameBuffer()[index] |= static_cast<uint8_t>(1u << (y % 8));
  return index;
}
// Draws the boot picture at (0, 0) as the graphics code's run-length decoder does.
PROBE(void, displayDrawBootImage)(JNIEnv*, jclass) {
  const Bitmap* image = Bios_GetBootImage();
  const uint8_t* p = image->data;
  uint8_t* fb = Display_GetFrameBuffer();
  int width = Display_GetWidth();
  for (uint32_t y = 0; y < image->height; ++y) {
    uint32_t x = 0;
    while (x < image->width) {
      // The data is pairs of run length and colour. x starts again at 0 in each row, so a run does
      // not carry over into the next one.
      uint8_t n = *p++;
      uint8_t colour = *p++;
      for (uint8_t i = 0; i < n; ++i, ++x) {
        int index = static_cast<int>(x) + static_cast<int>(y / 8) * width;
        uint8_t bit = static_cast<uint8_t>(1u << (y % 8));
        // A low nibble of 0 leaves the pixel as it is, but x still advances. Pixels past the end
        // of the frame buffer are skipped the same way.
        if ((colour & 0x0F) == 0 || index >= Display_GetFrameBufferSize()) continue;
        // Of the colours left, those from 0x80 up clear the bit and the others set it: 0xFF
        // clears, 0x0F sets, and 0xF0 was already skipped above.
        if (colour >= 0x80) fb[index] &= static_cast<uint8_t>(~bit);
        else fb[index] |= bit;
      }
    }
  }
}

// The start value is 0 here, so a 0 in out[0] may be a reading or an untouched number; the
// returned status has to tell them apart.
PROBE(jint, inputGet)(JNIEnv* env, jclass, jint input, jint type, jintArray out) {
  return WithOut(env, out, 0, [&](int* value) { return Input_GetValueForType(input, type, value); });
}
PROBE(jint, outputSet)(JNIEnv*, jclass, jint output, jint type, jint value) {
  return Output_SetValueForType(output, type, value);
}

// Only puts the bytes into the transmit FIFO. Flushing is a call of its own, so a test can look at
// uartWaiting in between.
PROBE(jint, uartQueue)(JNIEnv* env, jclass, jint port, jbyteArray data) {
  std::vector<uint8_t> bytes(static_cast<size_t>(env->GetArrayLength(data)));
  env->GetByteArrayRegion(data, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
  return Tvm_Fifo_Write(Uart_GetTxFifo(port), bytes.data(), static_cast<uint32_t>(bytes.size()));
}
PROBE(jint, uartFlush)(JNIEnv*, jclass, jint port) { return Uart_FlushTxBuffer(port); }
PROBE(jint, uartWaiting)(JNIEnv*, jclass, jint port) {
  Fifo* fifo = Uart_GetTxFifo(port);
  // -1 stands for a port without a FIFO, as opposed to 0 for an empty one.
  return fifo != nullptr ? static_cast<jint>(Tvm_Fifo_GetCount(fifo)) : -1;
}
PROBE(jbyteArray, busReceived)(JNIEnv* env, jclass, jint channel) {
  Fifo* fifo = Bus_GetReceiveFifo(channel);
  // The buffer gets its size from the count taken first, so bytes arriving between the count and
  // the read are not part of this answer.
  std::vector<uint8_t> bytes(Tvm_Fifo_GetCount(fifo));
  Tvm_Fifo_Read(fifo, bytes.data(), static_cast<uint32_t>(bytes.size()));
  jbyteArray out = env->NewByteArray(static_cast<jsize>(bytes.size()));
  env->SetByteArrayRegion(out, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
  return out;
}

// Reads into a buffer of out's length (filled with guard bytes first) and hands all of it back.
PROBE(jint, storageRead)(JNIEnv* env, jclass, jint area, jint offset, jint length, jbyteArray out) {
  // The array's length sets the buffer and length sets the request, so an array longer than the
  // request shows whether the binding wrote past it. With an array of 8 and a length of 3, bytes 3
  // to 7 should still be guard bytes.
  std::vector<uint8_t> buffer(static_cast<size_t>(env->GetArrayLength(out)), kGuard);
  int r = Storage_ReadStorage(area, offset, buffer.data(), length);
  env->SetByteArrayRegion(out, 0, static_cast<jsize>(buffer.size()), reinterpret_cast<jbyte*>(buffer.data()));
  return r;
}
PROBE(jint, storageWrite)(JNIEnv* env, jclass, jint area, jint offset, jbyteArray data) {
  std::vector<uint8_t> bytes(static_cast<size_t>(env->GetArrayLength(data)));
  env->GetByteArrayRegion(data, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
  return Storage_WriteStorage(area, offset, bytes.data(), static_cast<int>(bytes.size()));
}
PROBE(jint, storageAreaInfo)(JNIEnv* env, jclass, jint area, jintArray out) {
  // Zeroed first, so fields the binding does not fill come back as 0 and not as chance values.
  StorageAreaInfo info{};
  int size = 0;
  int r = Storage_GetAreaInfo(area, &info, sizeof info, &size);
  // The third value is the area's size from the structure, the fifth the size the binding reports
  // through its own pointer. The Java array needs room for all five, or SetIntArrayRegion throws.
  const jint values[5] = {static_cast<jint>(info.start), static_cast<jint>(info.eraseUnit),
                          static_cast<jint>(info.size), static_cast<jint>(info.flags), size};
  env->SetIntArrayRegion(out, 0, 5, values);
  return r;
}

PROBE(jint, fileGetState)(JNIEnv* env, jclass, jintArray out) { return WithOut(env, out, -1, File_GetState); }
PROBE(jint, fileMount)(JNIEnv*, jclass) { return File_Mount(); }
PROBE(jint, fileUnmount)(JNIEnv*, jclass) { return File_Unmount(); }
PROBE(jint, fileOpen)(JNIEnv* env, jclass, jstring path, jint mode, jintArray handle) {
  Utf p(env, path);
  // Without a handle array the binding itself gets a null pointer, so a test can try that case
  // too; the other probes pass a real pointer even then.
  return WithOut(env, handle, -1, [&](int* h) { return File_Open(p.chars, mode, handle != nullptr ? h : nullptr); });
}
PROBE(jint, fileClose)(JNIEnv*, jclass, jint h) { return File_Close(h); }
PROBE(jint, fileSeek)(JNIEnv* env, jclass, jint h, jint offset, jint whence, jintArray position) {
  return WithOut(env, position, -1, [&](int* p) { return File_Seek(h, offset, whence, p); });
}
PROBE(jint, fileRead)(JNIEnv* env, jclass, jint h, jint size, jbyteArray out, jintArray count) {
  std::vector<uint8_t> buffer(static_cast<size_t>(env->GetArrayLength(out)), kGuard);
  return WithOut(env, count, -1, [&](int* n) {
    int r = File_Read(h, buffer.data(), size, n);
    // Copied back inside the call, where the buffer has just been filled, and also after a failed
    // read, so the guard bytes can be checked then as well.
    env->SetByteArrayRegion(out, 0, static_cast<jsize>(buffer.size()), reinterpret_cast<jbyte*>(buffer.data()));
    return r;
  });
}
PROBE(jint, fileWrite)(JNIEnv* env, jclass, jint h, jbyteArray data, jintArray written) {
  std::vector<uint8_t> bytes(static_cast<size_t>(env->GetArrayLength(data)));
  env->GetByteArrayRegion(data, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
  return WithOut(env, written, -1,
                 [&](int* n) { return File_Write(h, bytes.data(), static_cast<int>(bytes.size()), n); });
}
PROBE(jint, fileTruncate)(JNIEnv*, jclass, jint h) { return File_Truncate(h); }
PROBE(jint, fileSync)(JNIEnv*, jclass, jint h) { return File_Sync(h); }
// The temporary Utf lives until the end of the full expression, so the characters stay valid
// during the call and are released right after it. Keeping the chars pointer in a variable would
// leave it dangling.
PROBE(jint, fileUnlink)(JNIEnv* env, jclass, jstring path) { return File_Unlink(Utf(env, path).chars); }
PROBE(jint, fileMkDir)(JNIEnv* env, jclass, jstring path) { return File_MkDir(Utf(env, path).chars); }
PROBE(jint, fileOpenDir)(JNIEnv* env, jclass, jstring path, jintArray handle) {
  return WithOut(env, handle, -1, [&](int* h) { return File_OpenDir(Utf(env, path).chars, h); });
}
PROBE(jint, fileCloseDir)(JNIEnv*, jclass, jint h) { return File_CloseDir(h); }
PROBE(jint, fileReadDir)(JNIEnv* env, jclass, jint h, jint size, jbyteArray out) {
  std::vector<char> buffer(static_cast<size_t>(env->GetArrayLength(out)), static_cast<char>(kGuard));
  // The whole buffer goes back as raw bytes, guard bytes included, and is not cut at the end of a
  // name.
  int r = File_ReadDir(h, buffer.data(), size);
  env->SetByteArrayRegion(out, 0, static_cast<jsize>(buffer.size()), reinterpret_cast<jbyte*>(buffer.data()));
  return r;
}
PROBE(jint, fileGetFree)(JNIEnv* env, jclass, jintArray out) { return WithOut(env, out, -1, File_GetFree); }

PROBE(jint, stage2Query)(JNIEnv*, jclass) { return Stage2_QueryMagicNumber(); }

// The clock's time in out[0]; the binding's status.
PROBE(jint, rtcGet)(JNIEnv* env, jclass, jintArray out) {
  // Stays 0 if the binding sets no time, so only the status tells a failure from a time of 0. The
  // quality is read but not passed on.
  int time = 0;
  int quality = 0;
  const int r = Rtc_GetTime(&time, &quality);
  jint v = time;
  if (out != nullptr && env->GetArrayLength(out) >= 1) env->SetIntArrayRegion(out, 0, 1, &v);
  return r;
}

// Drains the menu event queue: code, param and value of each record in turn.
PROBE(jintArray, menuEvents)(JNIEnv* env, jclass) {
  std::vector<jint> values;
  uint16_t code, param;
  uint32_t value;
  // Each record adds three numbers, so the array's length is a multiple of three, and an empty
  // queue gives an empty array. Taking the records removes them: the next call returns only newer
  // ones.
  while (Tvm_EventQueue_Get(Menu_GetEventQueue(), &code, &param, &value)) {
    values.push_back(code);
    values.push_back(param);
    // A value above 0x7FFFFFFF arrives in Java as a negative number with the same bits.
    values.push_back(static_cast<jint>(value));
  }
  jintArray out = env->NewIntArray(static_cast<jsize>(values.size()));
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
  return out;
}

// Host binding over JNI: the seam functions of Tvm_Host.h, the threading and
// timer exports and the controller's start exports.
#include "Tvm_Jni.h"

#include <alloca.h>
#include <ucontext.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Tvm_App.h"
#include "Tvm_Host.h"
#include "Tvm_Kernel.h"
#include "Tvm_Result.h"

Tvm_JniBinding tvmJni;

namespace {
// The TvmThread object of the host thread that runs library code for a task now.
std::atomic<jobject> runningThread{nullptr};
std::atomic<bool> deferredFailure{false};

jobject MakeGlobal(JNIEnv* env, jobject local) {
  if (local == nullptr) return nullptr;
  jobject global = env->NewGlobalRef(local);
  env->DeleteLocalRef(local);
  return global;
}

// A failed look-up is described, cleared and reported by the start's exception check.
bool Failed(JNIEnv* env) { return Tvm_Jni_TakeException(env); }
}  // namespace

void Tvm_Jni_Setup(JNIEnv* env, jobject controller) {
  Tvm_JniBinding& b = tvmJni;
  env->GetJavaVM(&b.vm);
  b.version = env->GetVersion();
  runningThread = nullptr;
  if (b.controller != nullptr) env->DeleteGlobalRef(b.controller);
  b.controller = env->NewGlobalRef(controller);
  if (b.controllerClass == nullptr)
    b.controllerClass = static_cast<jclass>(MakeGlobal(env, env->GetObjectClass(controller)));

  struct Lookup {
    jmethodID* id;
    const char* name;
    const char* signature;
  };
  const Lookup controllerMethods[] = {
      {&b.getPrecisionTimer, "getPrecisionTimer", "()J"},
      {&b.getPrecisionInterval, "getPrecisionInterval", "(J)J"},
      {&b.getTicksTimer, "getTicksTimer", "()J"},
      {&b.setInterruptsEnabled, "setInterruptsEnabled", "(Z)V"},
      {&b.print, "print", "(IILjava/lang/String;)V"},
      {&b.getThreading, "getThreading", "()Lde/tavex/tavexvm/platform/Threading;"},
  };
  for (const Lookup& l : controllerMethods) {
    *l.id = env->GetMethodID(b.controllerClass, l.name, l.signature);
    if (Failed(env)) return;
  }
  // Optional: a host without the cells is called for the clock and the ticks.
  if (b.clockCells != nullptr) env->DeleteGlobalRef(b.clockCells);
  b.clockCells = nullptr;
  b.clockCell = nullptr;
  b.ticksCell = nullptr;
  jmethodID getClockCells = env->GetMethodID(b.controllerClass, "getClockCells", "()Ljava/nio/ByteBuffer;");
  if (getClockCells == nullptr) {
    env->ExceptionClear();
  } else {
    jobject cells = env->CallObjectMethod(b.controller, getClockCells);
    if (Failed(env)) return;
    void* address = cells != nullptr ? env->GetDirectBufferAddress(cells) : nullptr;
    // Four aligned 64-bit words, or the calls.
    if (address != nullptr && env->GetDirectBufferCapacity(cells) >= 4 * static_cast<jlong>(sizeof(int64_t)) &&
        reinterpret_cast<uintptr_t>(address) % alignof(int64_t) == 0) {
      b.clockCells = env->NewGlobalRef(cells);
      b.clockCell = static_cast<int64_t*>(address);
      b.ticksCell = b.clockCell + 1;
    }
    if (cells != nullptr) env->DeleteLocalRef(cells);
  }
  jobject threading = env->CallObjectMethod(b.controller, b.getThreading);
  if (Failed(env) || threading == nullptr) return;
  if (b.threading != nullptr) env->DeleteGlobalRef(b.threading);
  b.threading = MakeGlobal(env, threading);
  if (b.threadingClass == nullptr)
    b.threadingClass = static_cast<jclass>(MakeGlobal(env, env->GetObjectClass(b.threading)));
  const Lookup threadingMethods[] = {
      {&b.startThreadInternal, "startThreadInternal",
       "(Lde/tavex/tavexvm/platform/Threading$TvmThread;J)V"},
      {&b.resumeThreadInternal, "resumeThreadInternal",
       "(Lde/tavex/tavexvm/platform/Threading$TvmThread;Lde/tavex/tavexvm/platform/"
       "Threading$TvmThread;)V"},
      {&b.enterIdleModeInternal, "enterIdleModeInternal",
       "(Lde/tavex/tavexvm/platform/Threading$TvmThread;J)V"},
  };
  for (const Lookup& l : threadingMethods) {
    *l.id = env->GetMethodID(b.threadingClass, l.name, l.signature);
    if (Failed(env)) return;
  }
  // Optional: a host without it runs every pass.
  b.skipPassesInternal = env->GetMethodID(b.threadingClass, "skipPassesInternal",
                                          "(Lde/tavex/tavexvm/platform/Threading$TvmThread;JJJ)J");
  if (b.skipPassesInternal == nullptr) env->ExceptionClear();
  // Optional: a host without it gives every task a thread of its own.
  b.tasksShareThread = false;
  b.taskOnThisThread = nullptr;
  jmethodID share = env->GetMethodID(b.threadingClass, "tasksShareThread", "()Z");
  if (share == nullptr) {
    env->ExceptionClear();
  } else {
    const bool on = env->CallBooleanMethod(b.threading, share) == JNI_TRUE;
    if (Failed(env)) return;
    if (on) {
      b.taskOnThisThread = env->GetMethodID(b.threadingClass, "taskOnThisThread",
                                            "(J)Lde/tavex/tavexvm/platform/Threading$TvmThread;");
      if (b.taskOnThisThread == nullptr) env->ExceptionClear();
      else b.tasksShareThread = true;
    }
  }
  if (b.outOfMemoryClass == nullptr)
    b.outOfMemoryClass = static_cast<jclass>(MakeGlobal(env, env->FindClass("java/lang/OutOfMemoryError")));
  if (b.deviceFailureClass == nullptr) {
    jclass device = env->FindClass("de/tavex/tavexvm/platform/DeviceException");
    // A host without the class: every exception is described.
    if (device == nullptr) env->ExceptionClear();
    else b.deviceFailureClass = static_cast<jclass>(MakeGlobal(env, device));
  }
}

JNIEnv* Tvm_Jni_GetEnv() {
  // A thread's environment stays the same while the thread lives, and every
  // thread that runs library code is a host thread: each thread keeps the one
  // it got from the cached virtual machine instead of asking on every call.
  thread_local JavaVM* envVm = nullptr;
  thread_local JNIEnv* envOfThread = nullptr;
  JavaVM* vm = tvmJni.vm;
  if (vm == nullptr) return nullptr;
  if (vm == envVm && envOfThread != nullptr) return envOfThread;
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), tvmJni.version) != JNI_OK) return nullptr;
  envVm = vm;
  envOfThread = env;
  return env;
}

bool Tvm_Jni_ClearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  // A device's failure reaches the firmware as its failure code; anything
  // else is a fault of the host and is shown on its error output.
  const bool device = thrown != nullptr && tvmJni.deviceFailureClass != nullptr &&
                      env->IsInstanceOf(thrown, tvmJni.deviceFailureClass);
  if (thrown != nullptr && !device && env->Throw(thrown) == 0) {
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
  if (thrown != nullptr) env->DeleteLocalRef(thrown);
  return true;
}

int Tvm_Jni_ExceptionStatus(JNIEnv* env) {
  bool failed = deferredFailure.exchange(false);
  if (env != nullptr && Tvm_Jni_ClearException(env)) failed = true;
  return failed ? TVM_ERR_FATAL : 0;
}

void Tvm_Jni_DeferFailure() { deferredFailure = true; }

bool Tvm_Jni_TakeException(JNIEnv* env) {
  if (env == nullptr || !Tvm_Jni_ClearException(env)) return false;
  deferredFailure = true;
  return true;
}

void Tvm_Jni_ThrowOutOfMemory(JNIEnv* env, const char* message) {
  if (env == nullptr) return;
  if (!env->ExceptionCheck() && tvmJni.outOfMemoryClass != nullptr)
    env->ThrowNew(tvmJni.outOfMemoryClass, message);
  // The host sees the error on its error output; it never stays pending.
  Tvm_Jni_ClearException(env);
}

void Tvm_Jni_AddPlatformComponent(JNIEnv* env, jobject component) {
  if (env == nullptr || component == nullptr || tvmJni.addPlatformComponent == nullptr) return;
  env->CallVoidMethod(tvmJni.controller, tvmJni.addPlatformComponent, component);
}

jstring Tvm_Jni_NewString(JNIEnv* env, const char* text) {
  // Converted on the stack: no heap after start-up. Every byte gives at most
  // one UTF-16 unit (a 4-byte sequence gives two), so the host print's
  // 9,999 characters always fit; a longer text is cut.
  constexpr size_t kMaxUnits = 10000;
  jchar chars[kMaxUnits];
  size_t count = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  size_t n = text != nullptr ? std::strlen(text) : 0;
  for (size_t i = 0; i < n;) {
    unsigned c = p[i];
    unsigned cp = c;
    size_t len = 1;
    if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      cp = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 &&
               (p[i + 2] & 0xC0) == 0x80) {
      cp = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      len = 3;
    } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 &&
               (p[i + 2] & 0xC0) == 0x80 && (p[i + 3] & 0xC0) == 0x80) {
      cp = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
           (p[i + 3] & 0x3F);
      len = 4;
    }
    if (cp >= 0x10000) {
      if (count + 2 > kMaxUnits) break;
      cp -= 0x10000;
      chars[count++] = static_cast<jchar>(0xD800 + (cp >> 10));
      chars[count++] = static_cast<jchar>(0xDC00 + (cp & 0x3FF));
    } else {
      if (count + 1 > kMaxUnits) break;
      chars[count++] = static_cast<jchar>(cp);
    }
    i += len;
  }
  return env->NewString(chars, static_cast<jsize>(count));
}

// ---- Tasks taking turns on one thread -----------------------------------------
//
// Where the host offers it (virtual time, see Threading.tasksShareThread) the
// first task's host thread runs every task: a hand-over switches stacks
// (swapcontext) instead of waking another thread and putting this one to
// sleep in the system's kernel. The further tasks' stacks are carved from
// that thread's own stack, below the frame that starts the first task, so
// that every frame stays within the stack the virtual machine knows for the
// thread. Exactly one task runs at a time either way.

namespace {
struct Turn {
  Task* task;
  int region;  // the carved stack it runs on, -1 for the thread's own
  ucontext_t context;
};
constexpr size_t kTurnStackBytes = size_t{1} << 20;
constexpr int kCarvedStacks = 3;
constexpr int kTurns = kCarvedStacks + 1;
Turn turns[kTurns];
int turnCount = 0;
uint8_t* carved = nullptr;
int carvedUsed = 0;
Task* turnRunning = nullptr;   // the task running on the shared thread
Task* turnStarting = nullptr;  // the task a new stack starts

void ResetTurns() {
  turnCount = 0;
  carved = nullptr;
  carvedUsed = 0;
  turnRunning = nullptr;
  turnStarting = nullptr;
}

Turn* TurnOf(Task* task) {
  for (int i = 0; i < turnCount; ++i)
    if (turns[i].task == task) return &turns[i];
  if (turnCount == kTurns) return nullptr;
  Turn* t = &turns[turnCount++];
  t->task = task;
  t->region = -1;
  return t;
}

[[noreturn]] void TurnsExhausted() {
  Host_Print("Task hand-over: no stack left for a task on the shared thread\n");
  std::abort();
}

// The first frame on a carved stack.
void TurnEntry() {
  Task* task = turnStarting;
  runningThread = static_cast<jobject>(task->hostThread);
  Tvm_Task_RunEntry(task);
  // A task whose entry returned is never resumed; nothing returns here.
  TurnsExhausted();
}

// From the running task to the task given, which has a context.
void SwitchTurn(Turn* to) {
  Turn* from = TurnOf(turnRunning);
  if (from == nullptr) TurnsExhausted();
  Task* self = turnRunning;
  turnRunning = to->task;
  swapcontext(&from->context, &to->context);
  turnRunning = self;
}

// Makes the context of turnPrepared start TurnEntry on its carved stack. Only
// globals: getcontext returns twice as far as the compiler can tell.
Turn* turnPrepared = nullptr;
__attribute__((noinline)) void PrepareTurn() {
  getcontext(&turnPrepared->context);
  turnPrepared->context.uc_stack.ss_sp =
      carved + kTurnStackBytes * static_cast<size_t>(kCarvedStacks - 1 - turnPrepared->region);
  turnPrepared->context.uc_stack.ss_size = kTurnStackBytes;
  turnPrepared->context.uc_link = nullptr;
  makecontext(&turnPrepared->context, TurnEntry, 0);
}

// Starts the task on a carved stack of the shared thread and switches to it.
void StartTurn(Task* task) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  Turn* to = TurnOf(task);
  if (env == nullptr || to == nullptr) TurnsExhausted();
  // A task started again takes the stack it had: its old frames are never resumed.
  if (to->region < 0) {
    if (carvedUsed == kCarvedStacks) TurnsExhausted();
    to->region = carvedUsed++;
  }
  jobject thread = env->CallObjectMethod(tvmJni.threading, tvmJni.taskOnThisThread,
                                         static_cast<jlong>(reinterpret_cast<intptr_t>(task)));
  if (Tvm_Jni_TakeException(env) || thread == nullptr) TurnsExhausted();
  if (task->hostThread != nullptr) env->DeleteGlobalRef(static_cast<jobject>(task->hostThread));
  task->hostThread = env->NewGlobalRef(thread);
  env->DeleteLocalRef(thread);
  turnPrepared = to;
  turnStarting = task;
  PrepareTurn();
  SwitchTurn(to);
}

bool TakingTurns() { return tvmJni.tasksShareThread && turnRunning != nullptr; }
}  // namespace

// ---- The seam ---------------------------------------------------------------

namespace {
jlong CallLong(jmethodID method, jlong argument, bool withArgument) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || method == nullptr) return 0;
  jlong v = withArgument ? env->CallLongMethod(tvmJni.controller, method, argument)
                         : env->CallLongMethod(tvmJni.controller, method);
  if (Tvm_Jni_ClearException(env)) return 0;
  return v;
}

void CallControllerVoid(jmethodID method) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || method == nullptr) return;
  env->CallVoidMethod(tvmJni.controller, method);
  Tvm_Jni_ClearException(env);
}

void CallThreading(jmethodID method, jobject a, jobject b, jlong value, bool twoThreads) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || method == nullptr) return;
  if (twoThreads)
    env->CallVoidMethod(tvmJni.threading, method, a, b);
  else
    env->CallVoidMethod(tvmJni.threading, method, a, value);
  Tvm_Jni_ClearException(env);
}
}  // namespace

uint64_t Host_GetPrecisionTimer() {
  // The host's virtual clock moves on by one microsecond at each read.
  if (int64_t* cell = tvmJni.clockCell) return static_cast<uint64_t>(std::atomic_ref<int64_t>(*cell).fetch_add(1) + 1);
  return static_cast<uint64_t>(CallLong(tvmJni.getPrecisionTimer, 0, false));
}

uint64_t Host_GetPrecisionInterval(uint64_t us) {
  return static_cast<uint64_t>(CallLong(tvmJni.getPrecisionInterval, static_cast<jlong>(us), true));
}

uint64_t Host_GetTicksTimer() {
  if (int64_t* cell = tvmJni.ticksCell) return static_cast<uint64_t>(std::atomic_ref<int64_t>(*cell).load());
  return static_cast<uint64_t>(CallLong(tvmJni.getTicksTimer, 0, false));
}

void Host_SetInterruptsEnabled(bool enabled) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || tvmJni.setInterruptsEnabled == nullptr) return;
  env->CallVoidMethod(tvmJni.controller, tvmJni.setInterruptsEnabled, enabled ? JNI_TRUE : JNI_FALSE);
  Tvm_Jni_ClearException(env);
}

void Host_Print(const char* text) {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || tvmJni.print == nullptr || text == nullptr) return;
  if (env->PushLocalFrame(16) != 0) {
    Tvm_Jni_ThrowOutOfMemory(env, "Tvm_JniKernel_PrintF");
    return;
  }
  jstring s = Tvm_Jni_NewString(env, text);
  if (s != nullptr) env->CallVoidMethod(tvmJni.controller, tvmJni.print, 0, 0, s);
  Tvm_Jni_ClearException(env);
  env->PopLocalFrame(nullptr);
}

void Host_ThrowOutOfMemory(const char* message) { Tvm_Jni_ThrowOutOfMemory(Tvm_Jni_GetEnv(), message); }

int Host_CheckException() { return Tvm_Jni_ExceptionStatus(Tvm_Jni_GetEnv()); }

int Host_LookupControllerMethods() {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || tvmJni.controllerClass == nullptr) return TVM_ERR_FATAL;
  // A failed look-up is reported by the start's exception check.
  tvmJni.addPlatformComponent = env->GetMethodID(tvmJni.controllerClass, "addPlatformComponent",
                                                 "(Lde/tavex/tavexvm/platform/PlatformComponent;)V");
  if (Tvm_Jni_TakeException(env)) return 0;
  tvmJni.processTimers = env->GetMethodID(tvmJni.controllerClass, "processTimers", "()V");
  if (Tvm_Jni_TakeException(env)) return 0;
  tvmJni.reportFatalError = env->GetMethodID(tvmJni.controllerClass, "reportFatalError", "()V");
  Tvm_Jni_TakeException(env);
  return 0;
}

void Host_ProcessTimers() { CallControllerVoid(tvmJni.processTimers); }

void Host_ReportFatalError() { CallControllerVoid(tvmJni.reportFatalError); }

void Host_InitializationCompleted() {
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || tvmJni.controllerClass == nullptr) return;
  jmethodID m = env->GetMethodID(tvmJni.controllerClass, "initializationCompleted", "()V");
  if (m == nullptr) {
    // The method is optional: a host without it is no failure.
    env->ExceptionClear();
    return;
  }
  env->CallVoidMethod(tvmJni.controller, m);
  Tvm_Jni_TakeException(env);
}

void Host_StartThread(Task* task) {
  if (TakingTurns())
    StartTurn(task);
  else
    CallThreading(tvmJni.startThreadInternal, runningThread.load(), nullptr,
                  static_cast<jlong>(reinterpret_cast<intptr_t>(task)), false);
  Task* current = Tvm_Task_GetCurrent();
  runningThread = current != nullptr ? static_cast<jobject>(current->hostThread) : nullptr;
}

void Host_ResumeThread(Task* task) {
  // The running task chosen again goes on: nothing to hand over.
  if (task->hostThread != nullptr && static_cast<jobject>(task->hostThread) == runningThread.load()) return;
  if (TakingTurns()) {
    Turn* to = TurnOf(task);
    if (to == nullptr) TurnsExhausted();
    SwitchTurn(to);
  } else {
    CallThreading(tvmJni.resumeThreadInternal, runningThread.load(), static_cast<jobject>(task->hostThread), 0,
                  true);
  }
  Task* current = Tvm_Task_GetCurrent();
  runningThread = current != nullptr ? static_cast<jobject>(current->hostThread) : nullptr;
}

namespace {
// The host's clock cells (see Controller.getClockCells): the clock, the
// ticks, the stop and the passes passed over here.
std::atomic_ref<int64_t> Cell(int index) { return std::atomic_ref<int64_t>(tvmJni.clockCell[index]); }
constexpr int kClock = 0;
constexpr int kStop = 2;
constexpr int kSkipped = 3;
}  // namespace

void Host_Idle(int64_t ticks) {
  // A wait that ends by its own time before the host's stop (its next
  // interrupt, its time limit) only moves the virtual clock on: done here,
  // as the host would do it, without a call.
  if (tvmJni.clockCell != nullptr && ticks >= 0) {
    const int64_t stop = Cell(kStop).load();
    int64_t now = Cell(kClock).load();
    const int64_t target = now + ticks;
    if (stop > 0 && target < stop) {
      while (now < target && !Cell(kClock).compare_exchange_weak(now, target)) {
      }
      return;
    }
  }
  CallThreading(tvmJni.enterIdleModeInternal, runningThread.load(), nullptr, static_cast<jlong>(ticks),
                false);
}

int64_t Host_SkipPasses(uint32_t from, uint32_t period, uint32_t most) {
  // Before the host's stop the passes are passed over here, as the host would.
  if (tvmJni.clockCell != nullptr && Cell(kStop).load() > 0) {
    const int64_t stop = Cell(kStop).load();
    int64_t now = Cell(kClock).load();
    if (static_cast<uint32_t>(now) != from || period == 0 || most == 0 || stop <= now) return 0;
    const int64_t n = std::min<int64_t>(most, (stop - now) / period);
    if (n <= 0 || !Cell(kClock).compare_exchange_strong(now, now + n * static_cast<int64_t>(period))) return 0;
    Cell(kSkipped).fetch_add(n);
    return n;
  }
  JNIEnv* env = Tvm_Jni_GetEnv();
  if (env == nullptr || tvmJni.skipPassesInternal == nullptr) return -1;
  jlong n = env->CallLongMethod(tvmJni.threading, tvmJni.skipPassesInternal, runningThread.load(),
                                static_cast<jlong>(from), static_cast<jlong>(period), static_cast<jlong>(most));
  if (Tvm_Jni_ClearException(env)) return -1;
  return n;
}

// ---- Exports ----------------------------------------------------------------

extern "C" {

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_platform_Threading_00024TvmThread_nativeStartThread(
    JNIEnv* env, jobject self, jlong handle) {
  Task* task = reinterpret_cast<Task*>(static_cast<intptr_t>(handle));
  if (task == nullptr) return;
  if (task->hostThread != nullptr) env->DeleteGlobalRef(static_cast<jobject>(task->hostThread));
  task->hostThread = env->NewGlobalRef(self);
  runningThread = static_cast<jobject>(task->hostThread);
  if (!tvmJni.tasksShareThread) {
    Tvm_Task_RunEntry(task);
    return;
  }
  // This thread runs every task: the further tasks' stacks lie below this
  // frame, inside the thread's own stack, and the first task runs below them.
  ResetTurns();
  carved = static_cast<uint8_t*>(alloca(kTurnStackBytes * kCarvedStacks));
  turnRunning = task;
  if (TurnOf(task) == nullptr) TurnsExhausted();
  Tvm_Task_RunEntry(task);
  // Keeps the carved stacks alive until here (no tail call).
  static_cast<volatile uint8_t*>(carved)[0] = 0;
}

JNIEXPORT jlong JNICALL Java_de_tavex_tavexvm_platform_Threading_00024TvmThread_nativeGetSwitchCount(
    JNIEnv*, jobject, jlong handle) {
  const Task* task = reinterpret_cast<const Task*>(static_cast<intptr_t>(handle));
  return task != nullptr ? static_cast<jlong>(task->switchCount) : 0;
}

JNIEXPORT jobject JNICALL Java_de_tavex_tavexvm_platform_Threading_00024TvmThread_nativeGetJniObject(
    JNIEnv* env, jobject, jlong handle) {
  Task* task = reinterpret_cast<Task*>(static_cast<intptr_t>(handle));
  if (task == nullptr || task->hostThread == nullptr) return nullptr;
  return env->NewLocalRef(static_cast<jobject>(task->hostThread));
}

JNIEXPORT jlong JNICALL Java_de_tavex_tavexvm_platform_Threading_nativeGetCurrentThread(JNIEnv*, jobject) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(Tvm_Task_GetCurrent()));
}

JNIEXPORT jobject JNICALL Java_de_tavex_tavexvm_platform_Threading_nativeGetJniCurrentThreadObject(JNIEnv* env,
                                                                                                 jobject) {
  jobject t = runningThread.load();
  return t != nullptr ? env->NewLocalRef(t) : nullptr;
}

JNIEXPORT jlong JNICALL Java_de_tavex_tavexvm_platform_Threading_nativeGetEnv(JNIEnv* env, jobject) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(env));
}

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_platform_Platform_nativeTimer5msInterrupt(JNIEnv*, jobject) {
  App_Timer5msInterrupt();
}

JNIEXPORT jboolean JNICALL Java_de_tavex_tavexvm_platform_Platform_nativeUsesTimer5msInterrupt(JNIEnv*, jobject) {
  return App_UsesTimer5msInterrupt() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_platform_Platform_nativeTimer20msInterrupt(JNIEnv*, jobject) {
  App_Timer20msInterrupt();
}

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_platform_Platform_nativeTimer1sInterrupt(JNIEnv*, jobject) {
  App_Timer1sInterrupt();
}

JNIEXPORT jint JNICALL Java_de_tavex_tavexvm_Controller_nativeRun(JNIEnv* env, jobject self) {
  Tvm_Jni_Setup(env, self);
  return App_Run();
}

JNIEXPORT void JNICALL Java_de_tavex_tavexvm_Controller_nativeRunHeadless(JNIEnv* env, jobject self) {
  Tvm_Jni_Setup(env, self);
  App_RunHeadless();
}

}  // extern "C"

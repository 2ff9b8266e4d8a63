#pragma once
// Platform services built on the host seam: time bases, the critical section,
// printing to the host, the debug print and the watchdog hook.
#include <cstdarg>
#include <cstdint>

#include "Tvm_Result.h"

uint32_t Tvm_GetPrecisionTime();
uint32_t Tvm_GetPrecisionInterval(uint32_t us);
uint32_t Tvm_GetTicks();

// The system's only lock: the host's interrupt switch, nesting by a count.
void Tvm_EnterCritical();
void Tvm_LeaveCritical();
uint32_t Tvm_GetCriticalCount();

// Formats with the standard bounded formatter into a 10,000-byte buffer
// (longer output is cut) and hands the text to the host's print.
void Tvm_JniKernel_PrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Tvm_JniKernel_VPrintF(const char* format, va_list args);

int Tvm_DebugPrint(const char* text);
void Tvm_SetDebugPrint(int on);

int Tvm_TriggerWatchdog();

// Size of the host print buffer, terminating zero included.
inline constexpr int TVM_PRINT_BUFFER_SIZE = 10000;

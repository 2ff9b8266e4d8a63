#pragma once
// The one way the system stops: a fixed report to the host, the host's
// reportFatalError, then the process ends.
#include <cstdarg>

[[noreturn]] void Tvm_FatalReport(int code, const char* message, const char* file, int line,
                                  const char* format, va_list args);
[[noreturn]] void Tvm_FatalError(const char* file, int line, const char* format, ...);
[[noreturn]] void Tvm_AssertFailed();

// Assertion of an invariant; a failure never returns.
#define TVM_ASSERT(condition)           \
  do {                                  \
    if (!(condition)) Tvm_AssertFailed(); \
  } while (0)

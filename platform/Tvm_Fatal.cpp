/*
 * Formats the caller's details, prints one fixed report to the host, notifies the host and aborts;
 * the other two entry points supply default arguments and end in the same report.
 */
#include "Tvm_Fatal.h"

#include <cstdlib>

#include "Tvm_Format.h"
#include "Tvm_Host.h"
#include "Tvm_Platform.h"
#include "Tvm_Result.h"

namespace {
// Static, so that a report needs neither heap nor 10000 bytes of stack.
char detail[10000];
}

void Tvm_FatalReport(int code, const char* message, const char* file, int line,
                     const char* format, va_list args) {
  Format_VSnPrintF(detail, sizeof detail, format, args);
  Tvm_JniKernel_PrintF(
      "\n\n==== FATAL ERROR - GURU MEDITATION ====\nError: %d\nMessage: %s\nFile    : %s\nLine    : "
      "%d\n%s\n\n",
      code, message, file, line, detail);
  Host_ReportFatalError();
  // Keeps the promise never to return even when the host call comes back.
  std::abort();
}

void Tvm_FatalError(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Tvm_FatalReport(TVM_ERR_FATAL, "Fatal error occured!", file, line, format, args);
}

void Tvm_AssertFailed() { Tvm_FatalError("???", 0, "Fatal occurred in release mode"); }

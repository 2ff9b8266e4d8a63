#pragma once
// Result codes shared by every subsystem: 0 or a positive count is success,
// a negative code is a failure that is passed up unchanged.

enum : int {
  TVM_OK = 0,
  TVM_ERR_NOT_FOUND = -1,            // configuration blob or timed entry not found
  TVM_ERR_NOT_REMOTE = -1016,        // not in remote mode
  TVM_ERR_BAD_ARGUMENT = -1018,      // bad argument or format
  TVM_ERR_BUFFER = -1020,            // buffer too small or offset out of range
  TVM_ERR_NOT_AVAILABLE = -1021,     // function not available in this system
  TVM_ERR_CARD_FULL = -1022,         // SD card full
  TVM_ERR_MISSING = -1023,           // missing argument, no such value, device not bound
  TVM_ERR_FATAL = -1024,             // fatal error, storage failure, host exception pending
};

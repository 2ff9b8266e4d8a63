#pragma once
// What the start-up chain, the main cycle, the value exports and the settings
// transfer ask of the value registry and the settings store above the
// platform. The platform declares the table and walks it; values/ defines the
// one instance beside its own code, so no file of the platform includes a
// header of values/.
#include <cstdint>

// Receives the display text of entry i: UTF-16 code units, without the zero.
using ExportsTextSink = void (*)(int index, const uint16_t* text, int length, void* context);

struct Tvm_ValuesEntries {
  // Start-up: the configuration image, then the settings store opened,
  // checked and repaired (the result of the check: 0 when found whole).
  int (*Config_Initialize)();
  int (*Settings_Open)();
  // Writes the raw value of the value of that name (no limits, no hook).
  void (*Values_SetRawByName)(const char* name, int32_t raw);

  // The clock values the clock synchronisation keeps in step with the
  // real-time clock, read and written raw: Systemdatum (seconds of the local
  // date and time), Systemzeit (minutes since local midnight) and whether
  // summer time is automatic (1) or not (0).
  uint32_t (*Clock_GetSystemdatum)();
  void (*Clock_SetSystemdatum)(uint32_t seconds);
  uint16_t (*Clock_GetSystemzeit)();
  void (*Clock_SetSystemzeit)(uint16_t minutes);
  int (*Clock_GetAutoSommerWinterzeit)();

  // Main cycle: whether the store has a job now; its step every pass; its
  // 1 s tick with the settings locks' ages (the locks only when the tick
  // succeeded).
  bool (*Settings_HasStepWork)();
  int (*Settings_Step)();
  int (*Settings_Tick1s)();

  // Value exports on plain arrays of n entries (see Tvm_Exports.h).
  void (*Exports_GetValuesById)(int n, const int32_t* ids, int32_t* values);
  void (*Exports_SetValuesById)(int n, const int32_t* ids, const int32_t* values);
  void (*Exports_DisplayValuesById)(int n, const int32_t* ids, const int32_t* values, int editForm,
                                    ExportsTextSink sink, void* context);
  void (*Exports_GetApproxValuesById)(int n, const int32_t* ids, const double* approx, int32_t* values, int clamp);

  // The settings transfer of block A to and from the host's byte buffer (see
  // Tvm_Exports.h).
  int (*Exports_StorageToBuffer)(uint8_t* buffer, int length);
  int (*Exports_BufferToStorage)(const uint8_t* buffer, int length);
};

// Defined by values/.
extern const Tvm_ValuesEntries Tvm_Values_Entries;

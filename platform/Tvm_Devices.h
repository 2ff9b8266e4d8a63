#pragma once
// Device bindings: each device is a host object created at start-up and handed
// to the host controller. The shared library binds them over JNI
// (platform/jni/Tvm_JniDevices.cpp); unit tests link fakes (tests/fake).
//
// Status convention: 0 success; -1023 the device (or the method) is not bound;
// -1024 the host raised an exception, which is described on the host's error
// output and cleared; -1018 or -1020 for arguments the binding refuses before
// it reaches the host.
#include <cstdint>

struct Fifo;

// ---- Creation, in the order of the platform start --------------------------

// Two integer arrays go to the host: the baud rates and each port's transmit
// capacity (the free space of its empty FIFO). The FIFO table takes the FIFOs
// whether or not the host class exists.
int Uart_Create(int count, const int* baudRates, Fifo** txFifos);
int Led_Create(int count, const int* params);
int Display_Create(int kind, int width, int height);
// Sets up the button scanner whether or not the host class exists.
int Buttons_Create(int count, const int* ids);
int Input_Create(int count, const int* typeMasks);
int Output_Create(int count, const int* typeMasks);
int Rtc_Create();
// The real-time clock: seconds since 2001-01-01 00:00 in universal time. A
// reading carries a quality; it is a valid time only above 3, and a failed
// read reports quality 0. Both return 0, or a negative code when the clock is
// not bound (-1023) or the host failed (-1024).
int Rtc_GetTime(int* time, int* quality);
int Rtc_SetTime(int time);
// Returns 0 in every case; a missing class fails the start's final check.
int Storage_Create(int count, const int* sizeCodes);
// Returns 0 in every case; a missing class fails the start's final check.
int File_Create(int a, int b);

// ---- LED -------------------------------------------------------------------

int Led_SetLedState(int led, int pattern);

// ---- Buttons (the scanner itself is in Tvm_Buttons.h) ----------------------

// Non-zero while the button (index 0..6) is pressed; 0 when not bound.
int Buttons_GetButtonState(uint16_t button);
// All buttons in one read: bit i set while button i is pressed. 0 when the
// host offers that read, else negative (the buttons are then read one by one).
int Buttons_GetButtonStates(uint32_t* pressed);

// ---- Display ---------------------------------------------------------------

int Display_Invalidate();
int Display_SetBacklightDuty(int duty);

// ---- Inputs and outputs ----------------------------------------------------

int Input_GetValueForType(int input, int type, int* value);
int Input_GetValue(int input, int* value);
// A direct hardware reading this system does not offer: -1021, *value unchanged.
int Input_GetHardwareValue(int channel, int type, int* value);
int Output_SetValueForType(int output, int type, int value);
int Output_SetValue(int output, int value);

// ---- UARTs -----------------------------------------------------------------

inline constexpr int UART_MAX_PORTS = 10;

Fifo* Uart_GetTxFifo(int port);
// Hands every byte waiting in the port's transmit FIFO to the host in one array.
int Uart_FlushTxBuffer(int port);
// Port controls without effect on this host: each returns 0.
int Uart_SetMode(int port, int mode);
int Uart_Enable(int port, int on);
int Uart_ResetReceiver(int port, int arg);

// ---- Storage areas ---------------------------------------------------------

struct StorageAreaInfo {
  uint32_t start;      // always 0
  uint32_t eraseUnit;  // always 256
  uint32_t size;       // bytes in the area
  uint32_t flags;      // always 0
};
static_assert(sizeof(StorageAreaInfo) == 16, "four 32-bit fields");

inline constexpr int STORAGE_MAX_AREAS = 8;
inline constexpr int STORAGE_BUDGET = 2097152;
inline constexpr int STORAGE_SIZE_QUARTER = -1024;  // a quarter of the remaining budget, at most 512 KiB
inline constexpr int STORAGE_SIZE_REST = -1025;     // all of the remaining budget

int Storage_ReadStorage(int area, int offset, void* data, int length);
int Storage_WriteStorage(int area, int offset, const void* data, int length);
int Storage_GetAreaInfo(int area, StorageAreaInfo* info, int infoCapacity, int* infoSize);
int Storage_EraseStorage(int area, int offset);
int Storage_GetPageSize(int* size);
int Storage_RoundToSector(int area, int size, int* out);

// ---- File store (the SD card) ----------------------------------------------

// Card state bits of File_GetState.
enum : int {
  FILE_STATE_PRESENT = 0x01,
  FILE_STATE_WRITE_PROTECTED = 0x02,
};

// Open modes the SD-card worker passes.
enum : int {
  FILE_MODE_READ_EXISTING = 5,     // existing file, reading from position 0
  FILE_MODE_APPEND_EXISTING = 6,   // existing file, writing at its end
  FILE_MODE_CREATE = 10,           // new (or emptied) file for writing
  FILE_MODE_WRITE_ALWAYS = 34,     // for writing whether or not it exists
};

int File_GetState(int* state);
int File_Mount();
int File_Unmount();
int File_Open(const char* path, int mode, int* handle);
int File_Close(int handle);
int File_Seek(int handle, int offset, int whence, int* position);
int File_Read(int handle, void* buffer, int size, int* count);
int File_Write(int handle, const void* data, int length, int* written);
int File_Sync(int handle);
int File_Truncate(int handle);
int File_Unlink(const char* path);
int File_MkDir(const char* path);
int File_OpenDir(const char* path, int* handle);
int File_CloseDir(int handle);
int File_ReadDir(int handle, char* name, int size);
int File_MkFs();
int File_GetFree(int* freeKiB);

// ---- Boot stage (Stage2_QueryMagicNumber is in Tvm_Stage2.h) ---------------

// Creates the host's boot-stage object; a host without the class leaves it unbound.
int Stage2_Create();
// True once the boot-stage object exists.
bool Stage2_IsBound();
// *out = the host's platform number (0 when unbound); the exception status.
int Stage2_Query(int* out);

#pragma once
// The boot stage: its identity (platform number, magic number, boot picture,
// update folder and file pattern, name), the storage geometry the settings
// store asks for, the update hand-off this host does not offer, and the LCD
// controller hooks, which have no effect on this host.
#include <cstdint>

#include "Tvm_Bitmap.h"

inline constexpr uint32_t BIOS_MAGIC_NUMBER = 0x1337AFFE;
// The platform number of the main product family; the host's boot stage
// answers it unless told otherwise. 0 stands for "no boot stage".
inline constexpr int STAGE2_PLATFORM_MAIN = 0x4B510001;

inline constexpr int STORAGE_PAGE_SIZE = 512;
inline constexpr int STORAGE_SECTOR_SIZE = 4096;

// The host's platform number; the boot-stage object is created on first use.
// 0 when the host has no boot stage or the query failed.
int Stage2_QueryMagicNumber();

uint32_t Bios_GetMagicNumber();
const Bitmap* Bios_GetBootImage();  // 128 x 64, run-length encoded
const char* Bios_GetUpdateFolder();
const char* Bios_GetUpdateFilePattern();
const char* Bios_GetName();
// Handing an update file to the boot stage is not available here: -1021.
int Bios_StartUpdate(const char* fileName, int size, uint32_t magic);

// LCD controller hooks of the display driver: no effect on this host, where
// the display device takes the framebuffer instead. Lcd_WriteCommand answers
// the byte it was given.
void Lcd_InitHardware();
void Lcd_ResetHardware();
void Lcd_Select(int on);
uint8_t Lcd_WriteCommand(uint8_t command);
void Lcd_WriteData(const uint8_t* data, int length);

// What a recording device sees of the hooks: the hook, for LCD_HOOK_SELECT the
// select level and for LCD_HOOK_COMMAND the byte in `value`, for LCD_HOOK_DATA
// the bytes. Tests install one to watch the driver's byte stream; none is
// installed in a run.
enum : int {
  LCD_HOOK_INIT_HARDWARE = 1,
  LCD_HOOK_RESET_HARDWARE = 2,
  LCD_HOOK_SELECT = 3,
  LCD_HOOK_COMMAND = 4,
  LCD_HOOK_DATA = 5,
};
using Lcd_Recorder = void (*)(int hook, int value, const uint8_t* data, int length);
// Installs the recorder (nullptr removes it).
void Lcd_SetRecorder(Lcd_Recorder recorder);

#pragma once
// The SD-card worker: a task of its own that, once a second, follows the card
// in the host's file store, mounts it, keeps free space, writes the day log
// and the support log, saves and loads settings files on request, offers a
// firmware update file to the boot stage and keeps the firmware signature.
// Everything it reports lies in values of the registry (status and request
// bits, progress, remaining logging time, result code), which the menus show.
#include <cstdint>

#include "Values_Directory.h"

struct MenuRecord;
struct PersistentStore;

// ---- Worker (SDKarte_Worker.cpp) ---------------------------------------------

enum SDKarteState : uint8_t {
  SdState_Start,
  SdState_Idle,
  SdState_MountRetry,
  SdState_Mounted,
  SdState_Remount,
  SdState_Ejected,
};

// Start-up step: worker state, its store context and the task. The store
// context's result.
int SDKarte_Start();
// Wakes the worker for one pass. 0.
int SDKarte_Signal();
// One pass of the worker; the last status assigned in the pass.
int SDKarte_Work();
SDKarteState SDKarte_GetState();
// The worker's store context: its page buffer and page size serve every file transfer.
PersistentStore* SDKarte_GetStore();
// Worker state back to the start, without a task, of a controller whose
// start-up delay has long ended (tests).
void SDKarte_ResetForTest();

// ---- Day log and support log (SDKarte_Logs.cpp) ------------------------------

// What the day log asks of the menus, which sit above the card: its columns
// are the rows of a menu of the model, and the menus know which of them their
// conditions show now and what they are called. The card declares the table
// and walks it; the application defines the one instance (App_Karte.cpp).
struct SDKarte_MenuHooks {
  // The menu whose rows are the day log's columns; null without one.
  const MenuRecord* (*Tagesprotokoll)();
  // Whether the menu has rows at all.
  bool (*HatSpalten)(const MenuRecord* spalten);
  uint32_t (*SpaltenAnzahl)(const MenuRecord* spalten);
  // Whether the row's conditions show column i now.
  bool (*IstSpalteSichtbar)(const MenuRecord* spalten, uint32_t i);
  // The label of column i in the text language; "" without one.
  const char* (*SpaltenName)(const MenuRecord* spalten, uint32_t i);
  // Whether the label is the one of column i in any of the languages.
  bool (*IstSpaltenName)(const MenuRecord* spalten, uint32_t i, const char* name);
  // The value column i shows.
  ValueId (*SpaltenWert)(const MenuRecord* spalten, uint32_t i);
};
extern const SDKarte_MenuHooks SDKarte_Menu_Hooks;

// Appends the line of the current interval to the day log of Systemdatum.
int SDKarte_WriteDayLog();
// Appends one line to the log file (and its header when the file is new).
// -1023 when columns is null.
int SDKarte_AppendLogLine(const char* path, const MenuRecord* columns);
// With cyclic logging deletes the oldest days while free space (KiB) stays
// below minFree; estimates the remaining logging time. -1022 when free space
// stays short.
int SDKarte_CheckFreeSpace(int32_t minFree);
// Writes the changes recorded since the last flush to the support log.
int SDKarte_WriteSupportLog();
// 1 while recorded changes wait for the support log.
int SDKarte_IsSupportLogPending();
// The counters of the remaining-time estimate; zeroed while no card is present.
void SDKarte_ResetLogCounters();
int64_t SDKarte_GetLoggedBytes();
int32_t SDKarte_GetLoggedLines();
// Forgets what the worker knows of the card (folders, the column set of the
// day log last written): a card mounted anew.
void SDKarte_ForgetCard();
// Empties the support-log buffer (tests).
void SDKarte_ClearChangeBuffer();

// ---- Settings files and firmware signature (SDKarte_Settings.cpp) -----------

// The build identifier in the firmware signature and the support-log records.
inline constexpr uint32_t SDKARTE_BUILD_ID = 0x20800A01u;
inline constexpr uint16_t SDKARTE_FIRMWARE_VERSION = 208;
inline constexpr uint32_t SDKARTE_ARTICLE_NUMBER = 40231208u;
// Numbers of a variant's settings files: 000 to 999.
inline constexpr int32_t SDKARTE_SETTINGS_MAX_NUMBER = 999;
inline constexpr int32_t SDKARTE_SETTINGS_LIST = 10;
// The magic number the boot stage takes an update file with.
inline constexpr uint32_t SDKARTE_UPDATE_MAGIC = 0x1337AFFEu;

// Lists the ten highest-numbered settings files and names the next free one.
int SDKarte_ListSettingsFiles();
int SDKarte_SaveSettings(const char* fileName);
// Forgets which settings file this run saved last (as a restart does).
void SDKarte_ForgetLastSaved();
// Loads a settings file: the whole file is checked first, as far as its
// format allows; only a file that passes is applied, else the settings stay
// as they were.
int SDKarte_LoadSettings(const char* fileName);
// The number of a name that fits the variant's pattern, else -1.
int32_t SDKarte_MatchSettingsFileName(const char* name);
void SDKarte_FormatSettingsFileName(char* out, int32_t size, int32_t number);
// The variable of SDKarte_Settings_FileName1 .. 10 for k = 0 .. 9, else null.
char* SDKarte_GetSettingsFileNameSlot(int32_t k);
// Checks the bytes of a settings file without applying them; 0 when whole and
// valid, else a negative code.
int SDKarte_CheckSettingsImage(const uint8_t* data, int32_t length);
// 1 when the page is a page of values exactly as the storage codec writes it
// (the check a settings file's value pages pass), else 0.
int SDKarte_IsSettingsValuePage(const uint8_t* page, int size);
// Writes the firmware signature into its stored value when it differs.
void FirmwareSignature_Update();
// The 32-byte signature of this firmware.
void FirmwareSignature_Build(uint8_t out[32]);

// ---- Shared by the worker's files --------------------------------------------

// "0:" and the variant's SD folder.
int SDKarte_BuildRoot(char* out, int32_t size);
// Creates every missing folder of the path after the drive ("0:/"); with
// lastIsFolder the last part is a folder too, else a file name.
int SDKarte_MakeFolders(const char* path, int lastIsFolder);
// *exists = 1 when the folder above the path lists its last part (in any
// letter case). The folder above must exist. A missing entry is no failure.
int SDKarte_Exists(const char* path, int* exists);
// The text variable of a string value (null when the value holds none).
char* SDKarte_TextVariable(ValueId id, uint32_t* size);

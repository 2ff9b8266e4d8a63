// The SD card's day logs (one tab-separated text file per day, a header line
// and one line per logging interval), the free-space keeper with its cyclic
// deletion of the oldest days and the remaining-time estimate, and the
// support log of changed settings.
#include <cstring>
#include <initializer_list>

#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
#include "Tvm_Calendar.h"
#include "Tvm_Devices.h"
#include "Tvm_Format.h"
#include "Tvm_Result.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Variant.h"
#include "sdkarte/SDKarte.h"
#include "sdkarte/SDKarte_Aenderungen.h"

namespace {

constexpr int kPathSize = 64;
// A handle no open gave: every open that succeeds writes its own.
constexpr int kNoHandle = -1;
// The describe kind of a live reading of the sensor chosen by the value two ids below.
constexpr uint16_t kKindSensorLive = 184;
constexpr int32_t kNoValue = 9999;
constexpr uint32_t kMaxColumns = 256;
// File_Seek's origins: the file's start and its end.
constexpr int kSeekSet = 0;
constexpr int kSeekEnd = 2;

// ---- Remaining-time counters -----------------------------------------------
int64_t loggedBytes = 0;
int32_t loggedLines = 0;

// ---- The column set of the day log last written ----------------------------
// A file keeps the columns its header names, whatever the access level or the
// installation shows later in the day.
struct ColumnSet {
  char path[kPathSize];
  uint8_t visible[kMaxColumns / 8];
  bool valid;
};
ColumnSet columnSet;

// The deepest folder known to exist on the card mounted now: folders are
// looked up once, not for every line.
char knownFolder[kPathSize];

bool IsKnownFolder(const char* path, size_t n) {
  return knownFolder[0] != '\0' && std::strncmp(knownFolder, path, n) == 0 &&
         (knownFolder[n] == '\0' || knownFolder[n] == '/');
}

bool SameName(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    const char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

bool ColumnVisible(uint32_t i) { return (columnSet.visible[i >> 3] & (1u << (i & 7))) != 0; }
void SetColumn(uint32_t i) { columnSet.visible[i >> 3] = static_cast<uint8_t>(columnSet.visible[i >> 3] | (1u << (i & 7))); }

uint32_t ColumnCount(const MenuRecord* columns) {
  const uint32_t count = SDKarte_Menu_Hooks.SpaltenAnzahl(columns);
  return count < kMaxColumns ? count : kMaxColumns;
}

// The columns the menu conditions show now.
void TakeVisibleColumns(const char* path, const MenuRecord* columns) {
  std::memset(&columnSet, 0, sizeof columnSet);
  Util_CopyString(columnSet.path, path, kPathSize);
  for (uint32_t i = 0; i < ColumnCount(columns); ++i)
    if (SDKarte_Menu_Hooks.IstSpalteSichtbar(columns, i)) SetColumn(i);
  columnSet.valid = true;
}

// Takes one header label: the next column in order that carries it. False
// when no column further on does.
bool TakeLabel(ColumnSet& found, const MenuRecord* columns, uint32_t& next, const char* label) {
  uint32_t k = next;
  while (k < ColumnCount(columns) && !SDKarte_Menu_Hooks.IstSpaltenName(columns, k, label)) ++k;
  if (k >= ColumnCount(columns)) return false;
  found.visible[k >> 3] = static_cast<uint8_t>(found.visible[k >> 3] | (1u << (k & 7)));
  next = k + 1;
  return true;
}

// Reads the header line of an existing day log and takes its columns. 1 when
// every label of the header named a column in order, 0 for an empty file,
// -1 for a header this firmware does not know (or an unreadable file).
int ReadHeaderColumns(const char* path, const MenuRecord* columns, uint8_t* buffer, int bufferSize) {
  int handle = kNoHandle;
  if (File_Open(path, FILE_MODE_READ_EXISTING, &handle) < 0 || handle < 0) return -1;
  ColumnSet found{};
  Util_CopyString(found.path, path, kPathSize);
  char label[64];
  int labelLength = 0;
  uint32_t next = 0;
  uint32_t total = 0;
  int result = -1;
  bool done = false;
  while (!done) {
    int count = 0;
    if (File_Read(handle, buffer, bufferSize, &count) < 0) break;
    if (count <= 0) {
      // The end of the file: an empty file has no header yet; a header
      // without its line end still names its columns.
      if (total == 0) {
        result = 0;
      } else {
        label[labelLength] = '\0';
        if (labelLength == 0 || TakeLabel(found, columns, next, label)) result = next > 0 ? 1 : -1;
      }
      break;
    }
    total += static_cast<uint32_t>(count);
    for (int i = 0; i < count && !done; ++i) {
      const char c = static_cast<char>(buffer[i]);
      if (c != '\t' && c != '\r' && c != '\n') {
        if (labelLength < static_cast<int>(sizeof label) - 1) label[labelLength++] = c;
        continue;
      }
      label[labelLength] = '\0';
      if (labelLength > 0 && !TakeLabel(found, columns, next, label)) {
        done = true;
        break;
      }
      labelLength = 0;
      if (c != '\t') {
        done = true;
        result = next > 0 ? 1 : -1;
      }
    }
  }
  File_Close(handle);
  if (result == 1) {
    found.valid = true;
    columnSet = found;
  }
  return result;
}

// Where the last whole line of an existing day log ends: every line ends in
// LF, so a file that does not was cut while a line (or its header) was being
// written, by a power cut or a card pulled out. The length up to and with the
// last LF, 0 when not even the header is whole; -1 when the file ends whole,
// is empty or cannot be read (it is then appended to as it is). The file is
// read backwards a page at a time, so only its tail is read.
int WholeLinesLength(const char* path, uint8_t* buffer, int bufferSize) {
  int handle = kNoHandle;
  if (File_Open(path, FILE_MODE_READ_EXISTING, &handle) < 0 || handle < 0) return -1;
  int end = 0;
  int result = -1;
  if (File_Seek(handle, 0, kSeekEnd, &end) >= 0 && end > 0) {
    for (int at = end; at > 0;) {
      const int n = at < bufferSize ? at : bufferSize;
      if (File_Seek(handle, at - n, kSeekSet, nullptr) < 0) break;
      // A read may give fewer bytes than asked: read on until the n bytes are in.
      int count = 0;
      while (count < n) {
        int got = 0;
        if (File_Read(handle, buffer + count, n - count, &got) < 0 || got <= 0) break;
        count += got;
      }
      if (count != n) break;
      int i = n - 1;
      while (i >= 0 && buffer[i] != '\n') --i;
      at -= n;
      if (i >= 0 || at == 0) {
        result = i >= 0 ? at + i + 1 : 0;
        break;
      }
    }
  }
  File_Close(handle);
  return result == end ? -1 : result;
}

// ---- Chunked line output through the page buffer ---------------------------

struct LineWriter {
  int handle;
  uint8_t* buffer;
  int size;      // page size P
  int position;
  int status;
  bool failed;
  bool cut;      // a cell did not fit: no further cells
  bool countBytes;
};

void Flush(LineWriter& w) {
  if (w.failed || w.position == 0) return;
  int written = 0;
  int r = File_Write(w.handle, w.buffer, w.position, &written);
  if (r >= 0 && written != w.position) r = TVM_ERR_FATAL;
  w.status = r;
  if (r < 0) {
    w.failed = true;
    return;
  }
  if (w.countBytes) loggedBytes += w.position;
  w.position = 0;
}

// One cell: a TAB before all but the first, the text as far as the buffer
// allows ("..." when cut), then the buffer written when nearly full or last.
void Cell(LineWriter& w, bool first, const char* text, bool last) {
  if (w.failed || w.cut) return;
  if (!first) w.buffer[w.position++] = '\t';
  const char* p = text;
  while (*p != '\0' && w.position < w.size - 10) w.buffer[w.position++] = static_cast<uint8_t>(*p++);
  if (*p != '\0') {
    std::memcpy(w.buffer + w.position, "...", 3);
    w.position += 3;
    w.cut = true;
  }
  if (w.position >= w.size - 32 || last || w.cut) Flush(w);
}

void EndLine(LineWriter& w) {
  if (w.failed) return;
  w.buffer[w.position++] = '\r';
  w.buffer[w.position++] = '\n';
  Flush(w);
}

// The text of a value cell: number mode without unit; the date with the time.
void ValueText(ValueId id, char* out, int size) {
  if (id == ValueId_Systemdatum) {
    Values_AppendTextById(ValueId_Systemdatum, Values_GetById(ValueId_Systemdatum), VALUE_TEXT_NUMBER);
    Values_AppendUtf8(" ");
    Values_AppendTextById(ValueId_Systemzeit, Values_GetById(ValueId_Systemzeit),
                          VALUE_TEXT_NUMBER | VALUE_TEXT_APPEND);
    Values_GetLineUtf8(out, size);
    return;
  }
  ValueInfo info{};
  Values_DescribeById(id, Values_GetById(id), &info);
  if (info.kind == kKindSensorLive) {
    const int32_t sensor = Values_GetById(static_cast<ValueId>(id - 2));
    int32_t live = kNoValue;
    if (Sensor_Exists(sensor) != 0) {
      const SensorTeilRam* ram = Sensor_TeilRam(Sensor_GetRecord(sensor));
      if (ram != nullptr) live = ram->Wert_C;
    }
    Format_SnPrintF(out, size, "%d", static_cast<int>(live));
    return;
  }
  Values_AppendTextById(id, Values_GetById(id), VALUE_TEXT_NUMBER);
  Values_GetLineUtf8(out, size);
}

int BuildDatedPath(char* out, const char* format, bool withDay) {
  char root[32];
  SDKarte_BuildRoot(root, sizeof root);
  int year = 0;
  int month = 0;
  int day = 0;
  Time_SplitSeconds(static_cast<uint32_t>(Values_GetById(ValueId_Systemdatum)), &year, &month, &day, nullptr, nullptr,
                    nullptr, nullptr);
  if (withDay) return Format_SnPrintF(out, kPathSize - 1, format, root, year, month, year, month, day);
  return Format_SnPrintF(out, kPathSize - 1, format, root, year);
}

// ---- Free space ---------------------------------------------------------------

enum NameKind { kYear, kMonth, kDay };

bool Digits(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

int32_t Number(const char* s, int n) {
  int32_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

bool ExtensionIs(const char* s, const char* ext) {
  for (int i = 0; i < 3; ++i)
    if ((s[i] & ~0x20) != ext[i]) return false;
  return true;
}

// The number a name of the kind carries, or -1 for any other name.
int32_t ParseName(const char* name, NameKind kind) {
  const size_t n = std::strlen(name);
  switch (kind) {
    case kYear:
      return n == 4 && name[0] == '2' && Digits(name, 4) ? Number(name, 4) : -1;
    case kMonth:
      return n == 2 && (name[0] == '0' || name[0] == '1') && Digits(name, 2) ? Number(name, 2) : -1;
    case kDay:
      if (n != 12 || name[0] != '2' || !Digits(name, 8) || name[8] != '.') return -1;
      return ExtensionIs(name + 9, "TXT") || ExtensionIs(name + 9, "BIN") ? Number(name, 8) : -1;
  }
  return -1;
}

// The smallest number of the kind above `above` among the folder's names; -1
// when there is none. A folder that cannot be opened yields -1024.
int FindSmallest(const char* folder, NameKind kind, int32_t above, int32_t* found) {
  *found = -1;
  int handle = kNoHandle;
  int status = File_OpenDir(folder, &handle);
  if (status < 0 || handle < 0) return TVM_ERR_FATAL;
  char name[32];
  for (;;) {
    status = File_ReadDir(handle, name, sizeof name);
    if (status < 0 || name[0] == '\0') break;
    const int32_t v = ParseName(name, kind);
    if (v > above && (*found < 0 || v < *found)) *found = v;
  }
  const int closed = File_CloseDir(handle);
  return status < 0 ? status : closed;
}

// Deletes the oldest days while free space stays short; the last status.
int DeleteOldestDays(const char* root, int32_t minFree, int* free) {
  int32_t lastYear = 0;
  int32_t lastMonth = 0;
  int32_t lastDay = 0;
  int32_t year = -1;
  int32_t month = -1;
  char path[kPathSize];
  int exists = 0;
  int status = SDKarte_Exists(root, &exists);
  while (status >= 0 && exists != 0 && *free < minFree) {
    if (year < 0) {
      status = FindSmallest(root, kYear, lastYear, &year);
      if (status < 0 || year < 0) break;
      lastMonth = 0;
      month = -1;
    }
    if (month < 0) {
      Format_SnPrintF(path, kPathSize - 1, "%s/%04d", root, year);
      status = FindSmallest(path, kMonth, lastMonth, &month);
      if (status < 0) break;
      if (month < 0) {
        lastYear = year;
        year = -1;
        continue;
      }
    }
    int32_t day = -1;
    Format_SnPrintF(path, kPathSize - 1, "%s/%04d/%02d", root, year, month);
    status = FindSmallest(path, kDay, lastDay, &day);
    if (status < 0) break;
    if (day < 0) {
      lastMonth = month;
      month = -1;
      continue;
    }
    for (const char* extension : {"TXT", "BIN"}) {
      Format_SnPrintF(path, kPathSize - 1, "%s/%04d/%02d/%08d.%s", root, year, month, day, extension);
      int there = 0;
      if (SDKarte_Exists(path, &there) >= 0 && there != 0) File_Unlink(path);
    }
    status = File_GetFree(free);
    lastDay = day;
  }
  return status;
}

// ---- Support log -----------------------------------------------------------

struct Change {
  uint32_t key;
  int32_t value;
};
constexpr int kSlots = 10;
constexpr int kRecordSize = 18;
Change slots[kSlots];
uint8_t slotCount = 0;  // ordinary slots in use; never more than kSlots
Change lastOverflow;
bool lastOverflowHeld = false;
uint32_t overflowCount = 0;  // changes that found every ordinary slot taken
bool pending = false;

bool InBlock(const void* p, const uint8_t* block, uint32_t size) {
  const auto v = reinterpret_cast<uintptr_t>(p);
  const auto b = reinterpret_cast<uintptr_t>(block);
  return v >= b && v - b < size;
}

int WriteRecord(int handle, uint8_t* buffer, uint32_t key, uint32_t build, uint32_t value) {
  const auto datum = static_cast<uint32_t>(Values_GetById(ValueId_Systemdatum));
  Util_PutU32LE(buffer, 0, kRecordSize, datum);
  Util_PutU32LE(buffer, 4, kRecordSize, build);
  Util_PutU32LE(buffer, 8, kRecordSize, key);
  Util_PutU32LE(buffer, 12, kRecordSize, value);
  buffer[16] = '\r';
  buffer[17] = '\n';
  int written = 0;
  int r = File_Write(handle, buffer, kRecordSize, &written);
  if (r >= 0 && written != kRecordSize) r = TVM_ERR_FATAL;
  return r;
}

}  // namespace

// ---- Shared helpers -----------------------------------------------------------

int SDKarte_BuildRoot(char* out, int32_t size) { return Variant_BuildSdPath(out, size, '\0'); }

int SDKarte_Exists(const char* path, int* exists) {
  if (exists == nullptr) return TVM_ERR_MISSING;
  *exists = 0;
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  if (slash == nullptr) return TVM_ERR_BAD_ARGUMENT;
  char parent[kPathSize];
  const auto n = static_cast<size_t>(slash - path);
  if (n >= sizeof parent) return TVM_ERR_BAD_ARGUMENT;
  std::memcpy(parent, path, n);
  parent[n] = '\0';
  int handle = kNoHandle;
  int status = File_OpenDir(parent, &handle);
  if (status < 0) return status;
  if (handle < 0) return TVM_ERR_FATAL;
  char entry[kPathSize];
  for (;;) {
    status = File_ReadDir(handle, entry, sizeof entry);
    if (status < 0 || entry[0] == '\0') break;
    if (SameName(entry, slash + 1)) {
      *exists = 1;
      break;
    }
  }
  const int closed = File_CloseDir(handle);
  return status < 0 ? status : closed;
}

int SDKarte_MakeFolders(const char* path, int lastIsFolder) {
  if (path == nullptr) return TVM_ERR_MISSING;
  char part[kPathSize];
  const size_t n = std::strlen(path);
  if (n >= sizeof part) return TVM_ERR_BAD_ARGUMENT;
  for (size_t i = 3; i <= n; ++i) {
    const bool boundary = (i < n && path[i] == '/') || (i == n && lastIsFolder != 0);
    if (!boundary || IsKnownFolder(path, i)) continue;
    std::memcpy(part, path, i);
    part[i] = '\0';
    // Each level is looked up in the level above, which exists by now.
    int exists = 0;
    int r = SDKarte_Exists(part, &exists);
    if (r >= 0 && exists == 0) r = File_MkDir(part);
    if (r < 0) return r;
    Util_CopyString(knownFolder, part, kPathSize);
  }
  return 0;
}

char* SDKarte_TextVariable(ValueId id, uint32_t* size) {
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr || record->storage.variable == nullptr || record->type <= VALUE_TYPE_TEXT ||
      record->type >= VALUE_TYPE_TEXT + 0x1000)
    return nullptr;
  if (size != nullptr) *size = record->type - VALUE_TYPE_TEXT;
  return static_cast<char*>(record->storage.variable);
}

// ---- Day log -----------------------------------------------------------------

void SDKarte_ResetLogCounters() {
  loggedBytes = 0;
  loggedLines = 0;
}
int64_t SDKarte_GetLoggedBytes() { return loggedBytes; }
int32_t SDKarte_GetLoggedLines() { return loggedLines; }
void SDKarte_ForgetCard() {
  columnSet.valid = false;
  knownFolder[0] = '\0';
}

int SDKarte_WriteDayLog() {
  char path[kPathSize];
  BuildDatedPath(path, "%s/%04d/%02d/%04d%02d%02d.TXT", true);
  return SDKarte_AppendLogLine(path, SDKarte_Menu_Hooks.Tagesprotokoll());
}

int SDKarte_AppendLogLine(const char* path, const MenuRecord* columns) {
  if (columns == nullptr || !SDKarte_Menu_Hooks.HatSpalten(columns)) return TVM_ERR_MISSING;
  int status = SDKarte_MakeFolders(path, 0);
  if (status < 0) return status;

  PersistentStore* store = SDKarte_GetStore();
  uint8_t* buffer = store->page;
  const int size = static_cast<int>(store->pageSize > 0 && store->pageSize <= STORE_PAGE_SIZE ? store->pageSize
                                                                                               : STORE_PAGE_SIZE);
  const bool known = columnSet.valid && std::strcmp(columnSet.path, path) == 0;
  // A file written in this mount exists; any other is looked up first.
  int exists = known ? 1 : 0;
  if (!known) {
    status = SDKarte_Exists(path, &exists);
    if (status < 0) return status;
  }
  bool header = false;
  int handle = kNoHandle;
  status = exists != 0 ? File_Open(path, FILE_MODE_APPEND_EXISTING, &handle) : TVM_ERR_FATAL;
  if (status >= 0 && handle >= 0) {
    if (!known) {
      // After a restart (or another file): a line cut at the end is dropped,
      // so the next line starts a line of its own (a header cut before its
      // line end leaves an empty file, which gets its header anew).
      const int whole = WholeLinesLength(path, buffer, size);
      if (whole >= 0) {
        status = File_Seek(handle, whole, kSeekSet, nullptr);
        if (status >= 0) status = File_Truncate(handle);
        if (status < 0) {
          File_Close(handle);
          return status;
        }
      }
      // The columns of the file's header.
      const int r = ReadHeaderColumns(path, columns, buffer, size);
      if (r <= 0) TakeVisibleColumns(path, columns);
      header = r == 0;
    }
  } else {
    status = File_Open(path, FILE_MODE_CREATE, &handle);
    if (status < 0) return status;
    if (handle < 0) return TVM_ERR_FATAL;
    TakeVisibleColumns(path, columns);
    header = true;
  }

  LineWriter w{handle, buffer, size, 0, 0, false, false, false};
  uint32_t last = 0;
  for (uint32_t i = 0; i < ColumnCount(columns); ++i)
    if (ColumnVisible(i)) last = i;

  if (header) {
    bool first = true;
    for (uint32_t i = 0; i < ColumnCount(columns) && !w.failed && !w.cut; ++i) {
      if (!ColumnVisible(i)) continue;
      Cell(w, first, SDKarte_Menu_Hooks.SpaltenName(columns, i), i == last);
      first = false;
    }
    EndLine(w);
    if (w.failed) {
      File_Close(handle);
      columnSet.valid = false;
      return w.status;
    }
  }

  w.cut = false;
  w.countBytes = true;
  bool first = true;
  char text[4 * VALUES_LINE_CAPACITY + 4];
  for (uint32_t i = 0; i < ColumnCount(columns) && !w.failed && !w.cut; ++i) {
    if (!ColumnVisible(i)) continue;
    ValueText(SDKarte_Menu_Hooks.SpaltenWert(columns, i), text, sizeof text);
    Cell(w, first, text, i == last);
    first = false;
  }
  EndLine(w);
  const int closed = File_Close(handle);
  ++loggedLines;
  // A line that failed, or whose close failed, may have left part of itself:
  // the next line looks at the file again before it writes (the header's
  // failure above alike).
  if (w.failed || closed < 0) columnSet.valid = false;
  if (w.failed) return w.status;
  return closed < 0 ? closed : w.status;
}

int SDKarte_CheckFreeSpace(int32_t minFree) {
  int status = 0;
  int free = 0;
  if (Values_GetById(ValueId_SDKarte_Logging_Methode) == 1) {
    status = File_GetFree(&free);
    if (status >= 0 && free < minFree) {
      char root[32];
      SDKarte_BuildRoot(root, sizeof root);
      status = DeleteOldestDays(root, minFree, &free);
    }
  }
  if (status >= 0) status = File_GetFree(&free);
  if (status >= 0 && loggedLines >= 1) {
    int32_t days = -1;
    if (loggedBytes > 0) {
      int32_t interval = Values_GetById(ValueId_SDKarte_Logging_Intervall);
      if (interval < 1) interval = 1;
      const double estimate = static_cast<double>(interval) * (1024.0 / 86400.0) * static_cast<double>(free) *
                              static_cast<double>(loggedLines) / static_cast<double>(loggedBytes);
      days = estimate >= 9999.0 ? 9999 : estimate <= 0.0 ? 0 : static_cast<int32_t>(estimate);
    }
    Values_SetRawById(ValueId_SDKarte_Status_Restzeit, days);
  }
  if (status >= 0 && free < minFree) return TVM_ERR_CARD_FULL;
  return status;
}

// ---- Support log -------------------------------------------------------------

int SDKarte_RecordValueChange(ValueId id, const ValueRecord* record, int32_t value) {
  if (record == nullptr || record->storage.variable == nullptr || record->type == VALUE_TYPE_REDIRECT ||
      record->type == VALUE_TYPE_GROUP)
    return 0;
  const void* p = record->storage.variable;
  if (!InBlock(p, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE) &&
      !InBlock(p, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE))
    return 0;
  const uint32_t key = Values_GetStorageKey(id);
  // A value without a storage key could not be named in the log.
  if (key == 0) return 0;
  if (slotCount < kSlots) {
    slots[slotCount++] = {key, value};
  } else {
    if (overflowCount < UINT32_MAX) ++overflowCount;
    lastOverflow = {key, value};
    lastOverflowHeld = true;
  }
  pending = true;
  return 0;
}

int SDKarte_IsSupportLogPending() { return pending ? 1 : 0; }

void SDKarte_ClearChangeBuffer() {
  std::memset(slots, 0, sizeof slots);
  slotCount = 0;
  lastOverflow = {};
  lastOverflowHeld = false;
  overflowCount = 0;
  pending = false;
}

int SDKarte_WriteSupportLog() {
  char path[kPathSize];
  BuildDatedPath(path, "%s/%04d/SUPPORT.LOG", false);
  int status = SDKarte_MakeFolders(path, 0);
  if (status < 0) return status;
  int exists = 0;
  status = SDKarte_Exists(path, &exists);
  if (status < 0) return status;
  int handle = kNoHandle;
  status = exists != 0 ? File_Open(path, FILE_MODE_APPEND_EXISTING, &handle) : TVM_ERR_FATAL;
  if (status < 0 || handle < 0) {
    status = File_Open(path, FILE_MODE_CREATE, &handle);
    if (status < 0) return status;
    if (handle < 0) return TVM_ERR_FATAL;
  }
  uint8_t* buffer = SDKarte_GetStore()->page;
  // A close that fails may leave what was written off the card: everything
  // then stays pending as it was before this flush.
  Change keptSlots[kSlots];
  std::memcpy(keptSlots, slots, sizeof slots);
  const uint8_t keptCount = slotCount;
  const uint32_t keptOverflows = overflowCount;
  const bool keptLast = lastOverflowHeld;

  int done = 0;
  while (done < slotCount) {
    status = WriteRecord(handle, buffer, slots[done].key, SDKARTE_BUILD_ID, static_cast<uint32_t>(slots[done].value));
    if (status < 0) break;
    ++done;
  }
  // What was not written moves to the front and stays pending.
  if (done > 0) {
    std::memmove(slots, slots + done, sizeof(Change) * static_cast<size_t>(slotCount - done));
    slotCount = static_cast<uint8_t>(slotCount - done);
    std::memset(slots + slotCount, 0, sizeof(Change) * static_cast<size_t>(kSlots - slotCount));
  }
  if (status >= 0 && overflowCount > 0) {
    const uint32_t shown = overflowCount < 0xFFFF ? overflowCount : 0xFFFF;
    status = WriteRecord(handle, buffer, 0, 0, shown);
    if (status >= 0) overflowCount = 0;
  }
  if (status >= 0 && lastOverflowHeld) {
    status = WriteRecord(handle, buffer, lastOverflow.key, SDKARTE_BUILD_ID, static_cast<uint32_t>(lastOverflow.value));
    if (status >= 0) lastOverflowHeld = false;
  }
  const int closed = File_Close(handle);
  if (closed < 0) {
    std::memcpy(slots, keptSlots, sizeof slots);
    slotCount = keptCount;
    overflowCount = keptOverflows;
    lastOverflowHeld = keptLast;
  }
  pending = slotCount > 0 || overflowCount > 0 || lastOverflowHeld;
  return status < 0 ? status : closed;
}

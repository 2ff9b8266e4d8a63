/*
 * Stands in for the hardware calls of the firmware, so tests can script what the devices answer
 * and see what was asked of them. A create call goes through Creation, which logs it and marks the
 * device bound unless a negative result was scripted; later calls such as Led_SetLedState check
 * that mark and return TVM_ERR_MISSING without it. Scripted settings and recordings share the one
 * DeviceState behind Devices(), while open files, open folders and the boot stage flag are kept
 * beside it. ResetDevices clears these together, after which devices must be created again. The
 * file calls work on in-memory maps, with countdowns that make a chosen call fail.
 */
#include "fake/FakeDevices.h"

#include <algorithm>
#include <cstring>

#include "Tvm_Buttons.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Result.h"
#include "fake/FakePlatform.h"
#include "fake/FakeStorageArea.h"

// The boot-stage object the firmware created.
static bool stage2Bound = false;

namespace fake {

// Built on first use, so no static initialisation order matters. Callers get a reference and their
// changes last until ResetDevices.
DeviceState& Devices() {
  static DeviceState state;
  return state;
}

namespace {
void CloseEverything();
}  // namespace

void ResetDevices() {
  // Assigns into the existing object, so references obtained from Devices() stay valid while their
  // contents return to the defaults.
  Devices() = DeviceState{};
  CloseEverything();
  stage2Bound = false;
  // Nothing the firmware keeps of a former host survives a reset.
  Storage_SetAreaSizes(0, nullptr);
  StorageArea() = StorageAreaState{};
  Uart_SetTxFifos(0, nullptr);
}

namespace {

// Logs the call even when it is scripted to fail, so a test sees the attempt. For device "Led" and
// args "2:5,7" the entry reads "Led_Create(2:5,7)".
int Creation(const std::string& device, const std::string& args) {
  std::string name = device + "_Create";
  Host().creations.push_back(name + "(" + args + ")");
  int result = 0;
  // There is no break, so the last entry for a name wins; a name without an entry gives 0.
  for (auto& [n, r] : Host().creationResults)
    if (n == name) result = r;
  if (result >= 0) Devices().bound.insert(device);
  return result;
}

// Puts the count first, then the values: 5 and 7 become "2:5,7". With a count of 0 the pointer is
// not read and the text is "0:".
std::string Join(int count, const int* values) {
  std::string s = std::to_string(count) + ":";
  for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(values[i]);
  return s;
}

bool Bound(const char* device) { return Devices().bound.count(device) != 0; }

// Holds the path rather than the bytes, so two handles on one file share its content but keep
// separate positions.
struct OpenFile {
  std::string path;
  size_t position;
  bool write;
};
std::map<int, OpenFile>& OpenFiles() {
  static std::map<int, OpenFile> files;
  return files;
}
// Names still to be delivered, stored in reverse order so that File_ReadDir can take the next one
// off the back.
std::map<int, std::vector<std::string>>& OpenDirs() {
  static std::map<int, std::vector<std::string>> dirs;
  return dirs;
}
// Not rewound by ResetDevices, so a handle number from an earlier host is not handed out again by
// this counter.
int nextHandle = 1;

// The card of a new host has no file or folder open.
void CloseEverything() {
  OpenFiles().clear();
  OpenDirs().clear();
}

// A handle for an open file or folder; false when the card's table is full.
bool NewHandle(int* h) {
  // Zero or fewer slots means no limit, with handles counted upwards. Otherwise the first free
  // slot is used, from the bottom or the top: with 3 slots, slot 2 taken and handlesFromTop set,
  // the result is 1. Nothing is reserved here; the slot counts as taken once the caller stores the
  // handle in one of the maps.
  const int slots = Devices().handleSlots;
  if (slots <= 0) {
    *h = nextHandle++;
    return true;
  }
  for (int k = 0; k < slots; ++k) {
    const int c = Devices().handlesFromTop ? slots - 1 - k : k;
    // Files and folders draw on the same slots, so both maps must lack the number.
    if (OpenFiles().count(c) == 0 && OpenDirs().count(c) == 0) {
      *h = c;
      return true;
    }
  }
  return false;
}

}  // namespace

}  // namespace fake

using fake::Devices;

int Uart_Create(int count, const int* baudRates, Fifo** txFifos) {
  Uart_SetTxFifos(count, txFifos);
  return fake::Creation("Uart", fake::Join(count, baudRates));
}
int Led_Create(int count, const int* params) { return fake::Creation("Led", fake::Join(count, params)); }
int Display_Create(int kind, int width, int height) {
  // A negative size ends the call before Creation, so a rejected display is neither logged nor
  // bound.
  int size = Display_SelectFrameBuffer(kind, width, height);
  if (size < 0) return size;
  return fake::Creation("Display", std::to_string(kind) + "," + std::to_string(width) + "," + std::to_string(height));
}
int Buttons_Create(int count, const int* ids) {
  int r = fake::Creation("Buttons", fake::Join(count, ids));
  Buttons_SetupScanner(count);
  return r;
}
int Input_Create(int count, const int* masks) { return fake::Creation("Input", fake::Join(count, masks)); }
int Output_Create(int count, const int* masks) { return fake::Creation("Output", fake::Join(count, masks)); }
int Storage_Create(int count, const int* codes) {
  int r = fake::Creation("Storage", fake::Join(count, codes));
  int sizes[STORAGE_MAX_AREAS] = {};
  // Keeps the sizes within the local array, while the log entry above shows the count as it was
  // passed.
  int n = std::clamp(count, 0, STORAGE_MAX_AREAS);
  Storage_ComputeSizes(n, codes, sizes);
  // Sizes are published only after a successful creation. A scripted failure does not show in the
  // return value but in the missing binding, which StorageTransfer checks.
  if (r >= 0) Storage_SetAreaSizes(n, sizes);
  return 0;
}
int File_Create(int a, int b) {
  fake::Creation("File", std::to_string(a) + "," + std::to_string(b));
  return 0;
}

int Led_SetLedState(int led, int pattern) {
  if (!fake::Bound("Led")) return TVM_ERR_MISSING;
  Devices().ledStates.emplace_back(led, pattern);
  return 0;
}

// Reads of an unbound device are not recorded. Button numbers from 16 up are recorded but answer
// 0.
int Buttons_GetButtonState(uint16_t button) {
  if (!fake::Bound("Buttons")) return 0;
  Devices().buttonReads.push_back(button);
  return button < 16 ? Devices().buttons[button] : 0;
}

// The fake answers button by button, so the tests see every read.
int Buttons_GetButtonStates(uint32_t*) { return TVM_ERR_MISSING; }

int Display_Invalidate() {
  if (!fake::Bound("Display")) return TVM_ERR_MISSING;
  ++Devices().invalidations;
  const uint8_t* fb = Display_GetFrameBuffer();
  // Takes a copy, so drawing after this call does not change shownFrame until the next
  // invalidation.
  Devices().shownFrame.assign(fb, fb + Display_GetFrameBufferSize());
  return 0;
}

int Display_SetBacklightDuty(int duty) {
  if (!fake::Bound("Display")) return TVM_ERR_MISSING;
  Devices().backlightDuties.push_back(duty);
  return 0;
}

int Input_GetValueForType(int input, int type, int* value) {
  if (!fake::Bound("Input")) return TVM_ERR_MISSING;
  // The test's input callback runs even when value is null; without a callback the input reads 0.
  int v = fake::Host().input ? fake::Host().input(input, type) : 0;
  if (value != nullptr) *value = v;
  return 0;
}
int Input_GetValue(int input, int* value) { return Input_GetValueForType(input, 0, value); }

int Output_SetValueForType(int output, int type, int value) {
  if (!fake::Bound("Output")) return TVM_ERR_MISSING;
  Devices().outputs.push_back(std::to_string(output) + "," + std::to_string(type) + "," + std::to_string(value));
  return 0;
}
int Output_SetValue(int output, int value) { return Output_SetValueForType(output, 0, value); }

int Uart_FlushTxBuffer(int port) {
  // The range is checked before the FIFO lookup, so a bad port gives TVM_ERR_BAD_ARGUMENT even
  // when the device is not bound.
  if (port < 0 || port >= UART_MAX_PORTS) return TVM_ERR_BAD_ARGUMENT;
  Fifo* fifo = Uart_GetTxFifo(port);
  if (!fake::Bound("Uart") || fifo == nullptr) return TVM_ERR_MISSING;
  // Sized from the current fill level, so one flush takes the waiting bytes as a single record; an
  // empty FIFO still yields an empty record.
  std::vector<uint8_t> bytes(Tvm_Fifo_GetCount(fifo));
  Tvm_Fifo_Read(fifo, bytes.data(), static_cast<uint32_t>(bytes.size()));
  Devices().uartFlushes.emplace_back(port, std::move(bytes));
  return 0;
}

namespace {
// The direction follows from which pointer is set: reads pass in as the destination, writes pass
// out as the source. Both may be null only when length is 0.
int StorageTransfer(int area, int offset, uint8_t* in, const uint8_t* out, int length) {
  if (!fake::Bound("Storage")) return TVM_ERR_MISSING;
  if (length < 0 || (length > 0 && in == nullptr && out == nullptr)) return TVM_ERR_BAD_ARGUMENT;
  int range = Storage_CheckRange(area, offset, length);
  if (range < 0) return range;
  // The bytes, power cuts and failures are the fake storage area's.
  return fake::StorageAreaTransfer(area, offset, in, out, length);
}
}  // namespace

int Storage_ReadStorage(int area, int offset, void* data, int length) {
  return StorageTransfer(area, offset, static_cast<uint8_t*>(data), nullptr, length);
}
int Storage_WriteStorage(int area, int offset, const void* data, int length) {
  return StorageTransfer(area, offset, nullptr, static_cast<const uint8_t*>(data), length);
}

// ---- File store ------------------------------------------------------------

namespace {
// Write protection matters only when writing is set, so a protected card can still be read.
bool CardUsable(bool writing) {
  int s = Devices().cardState;
  return (s & FILE_STATE_PRESENT) != 0 && !(writing && (s & FILE_STATE_WRITE_PROTECTED) != 0);
}
// Records the call before checking the binding, so attempts without a file store are visible too.
// Callers stop on a negative result.
int Log(const std::string& call) {
  Devices().fileCalls.push_back(call);
  return fake::Bound("File") ? 0 : TVM_ERR_MISSING;
}
}  // namespace

int File_GetState(int* state) {
  if (int r = Log("getState()"); r < 0) return r;
  if (state != nullptr) *state = Devices().cardState;
  return 0;
}
int File_Mount() {
  if (int r = Log("mount()"); r < 0) return r;
  return CardUsable(false) ? 0 : TVM_ERR_FATAL;
}
int File_Unmount() { return 0; }
int File_MkFs() {
  if (int r = Log("mkFs()"); r < 0) return r;
  Devices().files.clear();
  Devices().folders.clear();
  return 0;
}
int File_GetFree(int* freeKiB) {
  if (int r = Log("getFree()"); r < 0) return r;
  if (freeKiB != nullptr) *freeKiB = Devices().freeKiB;
  return 0;
}

int File_Open(const char* path, int mode, int* handle) {
  if (int r = Log("open(" + std::string(path) + "," + std::to_string(mode) + ")"); r < 0) return r;
  // Comes before the card and path checks, so a test can return any status and handle for this
  // mode without a file being opened.
  if (mode == Devices().failingOpenMode) {
    if (handle != nullptr) *handle = Devices().failedOpenHandle;
    return Devices().failedOpenStatus;
  }
  // As used here, bit 2 allows writing, bit 4 demands an existing file and bit 8 empties it. Bits
  // 2 and 4 together start at the end: mode 6 on a 10-byte file starts at position 10, while mode
  // 2 starts at 0 and keeps the content.
  bool writing = (mode & 2) != 0;
  auto& files = Devices().files;
  bool exists = files.count(path) != 0;
  if (!CardUsable(writing) || ((mode & 4) != 0 && !exists)) return TVM_ERR_FATAL;
  int h = 0;
  // The handle is obtained before the file is touched, so a full table neither empties nor creates
  // anything.
  if (!fake::NewHandle(&h)) return TVM_ERR_FATAL;
  if ((mode & 8) != 0) files[path].data.clear();
  // The lookup itself creates an empty file when the path is new.
  if (writing) files[path];
  size_t position = (mode & 4) != 0 && writing ? files[path].data.size() : 0;
  fake::OpenFiles()[h] = {path, position, writing};
  if (handle != nullptr) *handle = h;
  return 0;
}
int File_Close(int handle) {
  if (int r = Log("close(" + std::to_string(handle) + ")"); r < 0) return r;
  // The entry goes before the scripted failure is considered, so a failing close still frees the
  // slot. In closesLeft a negative value means no limit; 2 lets two closes pass and fails the ones
  // after.
  const bool open = fake::OpenFiles().erase(handle) != 0;
  if (Devices().closesLeft == 0) return TVM_ERR_FATAL;
  if (Devices().closesLeft > 0) --Devices().closesLeft;
  return open ? 0 : TVM_ERR_FATAL;
}
int File_Seek(int handle, int offset, int whence, int* position) {
  if (int r = Log("seek(" + std::to_string(handle) + ")"); r < 0) return r;
  auto it = fake::OpenFiles().find(handle);
  if (it == fake::OpenFiles().end()) return TVM_ERR_FATAL;
  size_t size = Devices().files[it->second.path].data.size();
  // Any whence other than 0 or 1 counts from the end: offset -3 in a 10-byte file gives 7. A
  // position past the end is accepted.
  long base = whence == 0 ? 0 : whence == 1 ? static_cast<long>(it->second.position) : static_cast<long>(size);
  if (base + offset < 0) return TVM_ERR_FATAL;
  it->second.position = static_cast<size_t>(base + offset);
  if (position != nullptr) *position = static_cast<int>(it->second.position);
  return 0;
}
int File_Read(int handle, void* buffer, int size, int* count) {
  if (int r = Log("read(" + std::to_string(handle) + ")"); r < 0) return r;
  auto it = fake::OpenFiles().find(handle);
  if (it == fake::OpenFiles().end() || size < 0) return TVM_ERR_FATAL;
  if (Devices().readsLeft == 0) {
    // A negative counter skips both tests, so after one failure the following reads succeed.
    if (Devices().failsOnce) Devices().readsLeft = -1;
    return TVM_ERR_FATAL;
  }
  if (Devices().readsLeft > 0) --Devices().readsLeft;
  const auto& data = Devices().files[it->second.path].data;
  // At or past the end this gives 0 bytes and the read still succeeds. With 100 bytes, position 90
  // and size 20, n is 10; a readLimit of 4 then cuts it to 4.
  size_t n = it->second.position < data.size() ? std::min(data.size() - it->second.position, size_t(size)) : 0;
  if (Devices().readLimit > 0) n = std::min(n, size_t(Devices().readLimit));
  if (n > 0) std::memcpy(buffer, data.data() + it->second.position, n);
  it->second.position += n;
  if (count != nullptr) *count = static_cast<int>(n);
  return 0;
}
int File_Write(int handle, const void* data, int length, int* written) {
  if (int r = Log("write(" + std::to_string(handle) + "," + std::to_string(length) + ")"); r < 0) return r;
  auto it = fake::OpenFiles().find(handle);
  if (it == fake::OpenFiles().end() || !it->second.write || !CardUsable(true) || length < 0) return TVM_ERR_FATAL;
  // With shortWrites set, an exhausted counter does not fail here but leads to the short write
  // below.
  if (Devices().writesLeft == 0 && !Devices().shortWrites) {
    if (Devices().failsOnce) Devices().writesLeft = -1;
    return TVM_ERR_CARD_FULL;
  }
  // A short write reports success with one byte fewer, so 8 requested bytes give a written count
  // of 7. This must precede the next line, which may turn the 0 into -1.
  if (Devices().writesLeft == 0 && length > 0) --length;
  if (Devices().writesLeft == 0 && Devices().failsOnce) Devices().writesLeft = -1;
  if (Devices().writesLeft > 0) --Devices().writesLeft;
  auto& bytes = Devices().files[it->second.path].data;
  // Grows only when needed, so overwriting the middle keeps the tail. 5 bytes at position 8 of a
  // 10-byte file make it 13 bytes; a gap left by seeking past the end is filled with zeros.
  if (bytes.size() < it->second.position + size_t(length)) bytes.resize(it->second.position + size_t(length));
  if (length > 0) std::memcpy(bytes.data() + it->second.position, data, size_t(length));
  it->second.position += size_t(length);
  if (written != nullptr) *written = length;
  return 0;
}
int File_Sync(int handle) { return Log("sync(" + std::to_string(handle) + ")"); }
int File_Truncate(int handle) {
  if (int r = Log("truncate(" + std::to_string(handle) + ")"); r < 0) return r;
  auto it = fake::OpenFiles().find(handle);
  if (it == fake::OpenFiles().end()) return TVM_ERR_FATAL;
  auto& bytes = Devices().files[it->second.path].data;
  // Cuts at the handle's current position and never lengthens the file.
  if (bytes.size() > it->second.position) bytes.resize(it->second.position);
  return 0;
}
int File_Unlink(const char* path) {
  if (int r = Log("unlink(" + std::string(path) + ")"); r < 0) return r;
  if (!CardUsable(true)) return TVM_ERR_FATAL;
  // A deleted file gives its bytes back; the free space counts whole KiB.
  auto& files = Devices().files;
  if (auto file = files.find(path); file != files.end()) {
    // freedBytes carries the remainder between deletions: 1000 carried plus a 1500-byte file make
    // 2500, which adds 2 KiB and leaves 452.
    const size_t freed = Devices().freedBytes + file->second.data.size();
    Devices().freeKiB += static_cast<int>(freed / 1024);
    Devices().freedBytes = freed % 1024;
    files.erase(file);
    return 0;
  }
  return Devices().folders.erase(path) != 0 ? 0 : TVM_ERR_FATAL;
}
int File_MkDir(const char* path) {
  if (int r = Log("mkDir(" + std::string(path) + ")"); r < 0) return r;
  if (!CardUsable(true)) return TVM_ERR_FATAL;
  // Inserting an existing path changes nothing and reports failure.
  return Devices().folders.insert(path).second ? 0 : TVM_ERR_FATAL;
}
int File_OpenDir(const char* path, int* handle) {
  if (int r = Log("openDir(" + std::string(path) + ")"); r < 0) return r;
  // "0:" is the card's own root folder.
  if (!CardUsable(false) || (std::string(path) != "0:" && Devices().folders.count(path) == 0)) return TVM_ERR_FATAL;
  std::string prefix = std::string(path) + "/";
  std::vector<std::string> names;
  auto collect = [&](const std::string& p) {
    // Keeps direct children only: for "0:/A", the path "0:/A/B.TXT" gives "B.TXT", while
    // "0:/A/C/D.TXT" has a further slash and is left out.
    if (p.rfind(prefix, 0) == 0 && p.find('/', prefix.size()) == std::string::npos) names.push_back(p.substr(prefix.size()));
  };
  for (auto& [p, f] : Devices().files) collect(p);
  for (auto& p : Devices().folders) collect(p);
  std::sort(names.begin(), names.end());
  int h = 0;
  if (!fake::NewHandle(&h)) return TVM_ERR_FATAL;
  // Reversed after sorting so that taking names off the back delivers them in ascending order. The
  // list is a snapshot; later changes to the card do not alter it.
  std::reverse(names.begin(), names.end());
  fake::OpenDirs()[h] = names;
  if (handle != nullptr) *handle = h;
  return 0;
}
int File_CloseDir(int handle) {
  if (int r = Log("closeDir(" + std::to_string(handle) + ")"); r < 0) return r;
  // As in File_Close, the handle is released even when closeDirsLeft makes the call fail.
  const bool open = fake::OpenDirs().erase(handle) != 0;
  if (Devices().closeDirsLeft == 0) return TVM_ERR_FATAL;
  if (Devices().closeDirsLeft > 0) --Devices().closeDirsLeft;
  return open ? 0 : TVM_ERR_FATAL;
}
int File_ReadDir(int handle, char* name, int size) {
  if (int r = Log("readDir(" + std::to_string(handle) + ")"); r < 0) return r;
  // Checked before the countdown, so a call with an unusable buffer does not use up readDirsLeft.
  if (name == nullptr || size < 1) return TVM_ERR_BUFFER;
  if (Devices().readDirsLeft == 0) return TVM_ERR_FATAL;
  if (Devices().readDirsLeft > 0) --Devices().readDirsLeft;
  auto it = fake::OpenDirs().find(handle);
  if (it == fake::OpenDirs().end()) return TVM_ERR_FATAL;
  // Stays empty when no names are left; success with an empty name marks the end of the folder.
  std::string next;
  if (!it->second.empty()) {
    next = it->second.back();
    it->second.pop_back();
  }
  // Leaves room for the terminator: with size 5, "README" is delivered as "READ".
  size_t n = std::min(next.size(), size_t(size - 1));
  std::memcpy(name, next.data(), n);
  name[n] = '\0';
  return 0;
}

// ---- Boot stage ------------------------------------------------------------

int Stage2_Create() {
  ++Devices().stage2Creations;
  // Succeeds even when the test has no boot stage; callers learn that from Stage2_IsBound.
  stage2Bound = Devices().hasStage2;
  return 0;
}
// Checks hasStage2 again, so a test that clears it after creation unbinds the stage at once.
bool Stage2_IsBound() { return stage2Bound && Devices().hasStage2; }
int Stage2_Query(int* out) {
  if (out != nullptr) *out = Stage2_IsBound() ? Devices().platformNumber : 0;
  return 0;
}

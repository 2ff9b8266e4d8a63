#pragma once
// The fake devices: what the firmware hands to the host's devices is recorded
// here, and a test sets up what they answer. Creations are logged in
// fake::Host().creations; a device counts as bound once its creation returned
// a non-negative status.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fake {

struct FakeFile {
  std::vector<uint8_t> data;
};

struct DeviceState {
  // "Led", "Display", ...; looked up by name without building a string
  std::set<std::string, std::less<>> bound;

  std::vector<std::pair<int, int>> ledStates;  // (led, pattern)

  int buttons[16] = {};         // level per button index
  std::vector<int> buttonReads;  // indices read, in order

  int invalidations = 0;
  std::vector<uint8_t> shownFrame;  // the framebuffer as of the last invalidate
  std::vector<int> backlightDuties;

  std::vector<std::string> outputs;  // "output,type,value"

  std::vector<std::pair<int, std::vector<uint8_t>>> uartFlushes;  // (port, bytes)

  // Storage areas: see fake/FakeStorageArea.h.

  // Boot stage.
  bool hasStage2 = true;
  int platformNumber = 0;
  int stage2Creations = 0;

  // File store: an in-memory card of files and folders by path.
  int cardState = 1;  // bit 0 present, bit 1 write-protected
  std::map<std::string, FakeFile> files;
  std::set<std::string> folders;
  int freeKiB = 1 << 20;   // File_GetFree's answer; a deleted file adds its bytes to it
  size_t freedBytes = 0;    // bytes deleted that do not make a whole KiB yet
  std::vector<std::string> fileCalls;  // every host call, e.g. "open(A/B.TXT,10)"
  // The card layer's handles, files and folders alike. 0: counted up from 1
  // for ever. n > 0: a table of n handles 0 .. n-1, each open takes the lowest
  // free one (the highest with handlesFromTop) and fails when none is free.
  int handleSlots = 0;
  bool handlesFromTop = false;
  // Writes the card takes whole (-1: no limit); after them it is full: a write
  // fails with -1022, or with shortWrites takes all bytes but the last and says so.
  int writesLeft = -1;
  bool shortWrites = false;
  // The card fails one write only (with shortWrites: takes one short) and
  // takes the ones after it whole again.
  bool failsOnce = false;
  // Folder reads that succeed (-1: no limit); every one after them fails
  // without giving a name.
  int readDirsLeft = -1;
  // Folder closes that succeed (-1: no limit); every one after them fails,
  // the folder closed all the same.
  int closeDirsLeft = -1;
  // File closes that succeed (-1: no limit); every one after them fails,
  // the file closed all the same (what it was written stays in the fake).
  int closesLeft = -1;
  // Opens in this mode fail (-1: none): they answer failedOpenStatus and hand
  // back failedOpenHandle, as a host may give a handle with an error, or an
  // invalid handle without one.
  int failingOpenMode = -1;
  int failedOpenStatus = -1;
  int failedOpenHandle = 0;
  // A read gives at most this many bytes, as a file device may (0: as many as asked).
  int readLimit = 0;
  // File reads that succeed (-1: no limit); every one after them fails (with
  // failsOnce: the first one after them only).
  int readsLeft = -1;
};

DeviceState& Devices();
void ResetDevices();

}  // namespace fake

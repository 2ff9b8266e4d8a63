// Shared parts of the fuzz targets that run over the whole firmware with the
// fake platform: the settings as they stood after set-up are put back before
// every input, so that each input starts from the same state.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Persistents_Blocks.h"
#include "Persistents_Settings.h"
#include "Tvm_App.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"

// The firmware allocates nothing after its start: the heap is the fuzzer's
// and the fake host's. A small quarantine lets the fuzzer's copy of each
// input (up to 128 KB) reuse memory already mapped instead of touching fresh
// pages at every run; freed memory is still poisoned and reused last.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=2"; }

namespace Fuzz_Firmware {

struct Snapshot {
  uint8_t a[PERSISTENTS_BLOCK_A_SIZE];
  uint8_t b[PERSISTENTS_BLOCK_B_SIZE];
  uint8_t ram[PERSISTENTS_RAM_BLOCK_SIZE];
};

inline Snapshot& Saved() {
  static Snapshot s;
  return s;
}

// Takes the settings as they stand now.
inline void Take() {
  std::memcpy(Saved().a, Persistents_BlockA, sizeof Saved().a);
  std::memcpy(Saved().b, Persistents_BlockB, sizeof Saved().b);
  std::memcpy(Saved().ram, Persistents_RamBlock, sizeof Saved().ram);
}

// Puts the settings taken back.
inline void Restore() {
  std::memcpy(Persistents_BlockA, Saved().a, sizeof Saved().a);
  std::memcpy(Persistents_BlockB, Saved().b, sizeof Saved().b);
  std::memcpy(Persistents_RamBlock, Saved().ram, sizeof Saved().ram);
  App_ClearFlags(0xFF);
}

// Empties the fake host's logs of calls and prints when an input ends. Left
// to grow, each input would leave more allocated than it freed, and the
// fuzzer would then scan the whole heap for leaks after every input.
struct LogsEmptied {
  LogsEmptied() = default;
  LogsEmptied(const LogsEmptied&) = delete;
  LogsEmptied& operator=(const LogsEmptied&) = delete;
  ~LogsEmptied() {
    fake::Devices().fileCalls.clear();
    fake::Host().creations.clear();
    fake::Host().threadCalls.clear();
    fake::Host().printed.clear();
  }
};

// Where a target writes its seeds from real data, when asked to
// (TAVEX_FUZZ_WRITE_SEEDS=<folder>); empty otherwise.
inline std::string SeedFolder() {
  const char* d = std::getenv("TAVEX_FUZZ_WRITE_SEEDS");
  return d != nullptr ? std::string(d) : std::string();
}

inline void WriteSeed(const std::string& name, const uint8_t* data, size_t size) {
  const std::string folder = SeedFolder();
  if (folder.empty()) return;
  std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Reads the input as a stream of little-endian fields; past its end every
// field reads 0.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t U8() { return at < size ? data[at++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
  double F64() {
    uint64_t bits = U32() | (static_cast<uint64_t>(U32()) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
};

}  // namespace Fuzz_Firmware

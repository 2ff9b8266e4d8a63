/*
 * Plays the clock device from one shared state, which a test sets through Rtc() and clears with
 * ResetRtc.
 */
#include "fake/FakeRtc.h"

#include "Tvm_Devices.h"
#include "fake/FakePlatform.h"

namespace fake {

RtcState& Rtc() {
  static RtcState state;
  return state;
}

void ResetRtc() { Rtc() = RtcState{}; }

}  // namespace fake

int Rtc_Create() {
  fake::Host().creations.push_back("Rtc_Create()");
  // The first entry with this name decides; later duplicates have no effect.
  for (auto& [name, result] : fake::Host().creationResults)
    if (name == "Rtc_Create") return result;
  return 0;
}

int Rtc_GetTime(int* time, int* quality) {
  fake::RtcState& rtc = fake::Rtc();
  ++rtc.reads;
  if (rtc.getResult < 0) {
    // A failed read still counts and leaves *time untouched.
    if (quality != nullptr) *quality = 0;
    return rtc.getResult;
  }
  if (time != nullptr) *time = rtc.time;
  if (quality != nullptr) *quality = rtc.quality;
  return 0;
}

int Rtc_SetTime(int time) {
  fake::RtcState& rtc = fake::Rtc();
  // Logged before the failure check, so refused values appear too.
  rtc.writes.push_back(time);
  if (rtc.setResult < 0) return rtc.setResult;
  rtc.time = time;
  return 0;
}

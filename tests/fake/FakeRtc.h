#pragma once
// The fake real-time clock: a settable clock value, reading quality and
// failures, and a record of what the firmware wrote.
#include <vector>

namespace fake {

struct RtcState {
  int time = 0;     // seconds since 2001-01-01 00:00, universal time
  int quality = 6;  // reported with every successful reading
  int getResult = 0;  // a negative value makes reads fail with it (quality 0)
  int setResult = 0;  // a negative value makes writes fail with it (clock unchanged)
  int reads = 0;
  std::vector<int> writes;  // every value the firmware wrote, also failed ones
};

RtcState& Rtc();
void ResetRtc();

}  // namespace fake

// The describe function of the solar system number: while the number is
// edited digit by digit, each digit's range follows the layouts the table holds.
#include <cstdint>

#include "Values_Callbacks.h"
#include "Values_Templates.h"
#include "solar/Solar_Layout.h"

namespace {

// Packs the parts as two decimal digits each: 2, 1, 3 becomes 20103.
int32_t SolarId(int32_t a, int32_t b, int32_t c) { return a * 10000 + b * 100 + c; }

}  // namespace

void Values_InfoSolarSystemId(ValueId, int32_t v, ValueInfo* info) {
  Values_BaseInfo(217, info);
  int32_t a = v / 10000 % 100;
  int32_t b = v / 100 % 100;
  int32_t c = v % 100;
  const SolarLayout* row = nullptr;
  switch (info->editDigit) {
    case 0:
      row = Solar_FindLayoutWildcard(-1, -1, -1);
      // -1 leaves a part open, so the row carries the highest first part. With 3 the range ends at
      // 39999.
      Values_TemplateSetRange(info, 0, SolarId(row != nullptr ? row->a : 0, 99, 99));
      info->step = 10000;
      break;
    case 1:
      row = Solar_FindLayoutWildcard(a, -1, -1);
      if (row == nullptr) {
        // No layout starts with this part, so the range shrinks to 0 and the final check rejects
        // any other number.
        Values_TemplateSetRange(info, 0, 0);
        info->step = 0;
      } else if (row->b != 0) {
        // With a = 3 the highest second part is 2, which gives 30100 to 30299.
        Values_TemplateSetRange(info, SolarId(a, 1, 0), SolarId(a, row->b, 99));
        info->step = 100;
      } else {
        Values_TemplateSetRange(info, SolarId(a, 0, 1), SolarId(a, 0, 1));
        info->step = 0;
      }
      break;
    case 2:
      row = Solar_FindLayoutWildcard(a, b, -1);
      if (row == nullptr) {
        Values_TemplateSetRange(info, 0, 0);
        info->step = 0;
        break;
      }
      if (row->c < 2) {
        Values_TemplateSetRange(info, SolarId(a, b, 1), SolarId(a, b, 1));
        info->step = 0;
      } else {
        Values_TemplateSetRange(info, SolarId(a, b, 1), SolarId(a, b, row->c));
        info->step = 1;
      }
      // A number can lie in the range and still have no layout: 2-3 has rows 1, 2, 4 and 5, so
      // 20303 is refused.
      if (Solar_FindLayout(a, b, c) == nullptr) info->notAllowed = 1;
      break;
    default:
      break;
  }
  // Runs for every digit, against whichever range was set above.
  if (v < info->min || v > info->max) info->notAllowed = 1;
}


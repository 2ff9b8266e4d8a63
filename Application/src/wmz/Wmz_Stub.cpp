// Stand-in for the heat meters' slots until the heat meters are built: the
// slots point into the meters' records of the value model.
#include "Values_Model.h"
#include "wmz/Wmz_Slots.h"

namespace {

constexpr WmzSlot kLeer = {nullptr, nullptr, nullptr, nullptr};

}  // namespace

const WmzSlot* Wmz_Get(int32_t n) {
#ifdef VALUES_MODEL_HAS_Wmz
  static WmzSlot slots[8];
  WmzTeilB* b = Wmz_TeilB(Wmz_DescriptorOf(n));
  if (n < 1 || n > 7 || b == nullptr) return &kLeer;
  slots[n] = {b, &b->Status, &b->Impulszaehler_Zaehlerstand, &b->Impulszaehler_Status};
  return &slots[n];
#else
  (void)n;
  return &kLeer;
#endif
}

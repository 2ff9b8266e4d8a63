// Stand-ins of the predicates the menu-row conditions ask (see Menu_PredicateStub.h).
#include "menu/Menu_PredicateStub.h"

#include "menu/Menu_Predicates.h"
#include "Values_Access.h"
#include "Values_Model.h"

namespace {

// Answers menu-row conditions from values set beforehand: capability masks per input, variant flag
// bytes and one common answer. Setters ignore numbers out of range and queries answer 0 for them,
// while the reset restores the starting state.
constexpr int32_t INPUT_COUNT = 65;
constexpr uint32_t VARIANT_BYTES = 32;

int32_t inputCapabilities[INPUT_COUNT + 1];
uint8_t variantFlags[VARIANT_BYTES];
int32_t answer = 1;

}  // namespace

void Menu_SetInputCapabilities(int32_t input, int32_t mask) {
  if (input >= 1 && input <= INPUT_COUNT) {
    inputCapabilities[input] = mask;
  }
}

void Menu_SetVariantFlag(uint32_t byte, uint8_t value) {
  if (byte < VARIANT_BYTES) {
    variantFlags[byte] = value;
  }
}

void Menu_SetPredicateAnswer(int32_t value) { answer = value; }

void Menu_ResetPredicateStandIns() {
  for (int32_t& c : inputCapabilities) {
    c = 0;
  }
  for (uint8_t& f : variantFlags) {
    f = 0;
  }
  answer = 1;
}

int32_t Anzeige_IsInputAvailable(int8_t input, int32_t mask, uint32_t) {
  // Returns the matching bits and not 1: capabilities 0x05 asked with mask 0x04 give 4, so callers
  // should test for non-zero.
  return input >= 1 && input <= INPUT_COUNT ? (inputCapabilities[static_cast<int32_t>(input)] & mask) : 0;
}

uint8_t Menu_GetVariantFlag(uint32_t byte) { return byte < VARIANT_BYTES ? variantFlags[byte] : 0; }

int32_t Heizung_IsRelaisAnforderung(const MenuItem*) { return answer; }

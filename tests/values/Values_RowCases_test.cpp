// Every value that describes or prints through the templates, checked against
// the test table worked out from the model's template rows: kind, quantity,
// range, step at every edit digit, grid and wrap through Values_DescribeById,
// and the text of sample values in the number, unit and number-and-unit modes
// (and at both states of the unit-selector bit a text depends on) through
// Values_AppendTextById and the line buffer.
#include "values/Values_RowCases.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "Values_Rules.h"
#include "Values_Text.h"
#include "anzeige/Anzeige_Hooks.h"

namespace {

constexpr int kReported = 40;

class RowCases : public ::testing::Test {
 protected:
  void SetUp() override {
    Menu_SetLanguageIndex(0);
    selector = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
  }
  void TearDown() override {
    Menu_SetLanguageIndex(0);
    Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = selector;
    Values_ClearLine();
  }

  void Fail(const std::string& what) {
    if (failures++ < kReported) report << what << "\n";
  }

  uint8_t selector = 0;
  int failures = 0;
  std::ostringstream report;
};

TEST_F(RowCases, EveryValueDescribesAsItsRow) {
  ASSERT_GT(Values_InfoCaseCount, 10000);
  for (int i = 0; i < Values_InfoCaseCount; ++i) {
    const ValueInfoCase& c = Values_InfoCases[i];
    for (uint32_t digit = 0; digit < 10; ++digit) {
      ValueInfo info{};
      info.editDigit = digit;
      Values_DescribeById(c.id, 0, &info);
      std::ostringstream got, want;
      got << "kind " << info.kind;
      want << "kind " << c.kind;
      if (c.checkQuantity) {
        got << " quantity " << info.quantityKey;
        want << " quantity " << c.quantityKey;
      }
      if (c.checkRange) {
        // A value with partners narrows min and max by their current values:
        // what the template set is its base range.
        const bool ruled = Values_FindPartnerRule(c.id) != nullptr;
        got << " range " << (ruled ? info.baseMin : info.min) << ".." << (ruled ? info.baseMax : info.max) << " base "
            << info.baseMin << ".." << info.baseMax;
        want << " range " << c.min << ".." << c.max << " base " << c.min << ".." << c.max;
      }
      if (c.checkSteps) {
        got << " step " << info.step << " grid " << info.grid;
        want << " step " << c.steps[digit] << " grid " << c.grid;
      }
      got << " wrap " << info.wrap;
      want << " wrap " << c.wrap;
      if (got.str() != want.str()) {
        Fail(std::string(c.name) + " digit " + std::to_string(digit) + ": " + got.str() + " (wanted " +
             want.str() + ")");
        break;
      }
    }
  }
  EXPECT_EQ(failures, 0) << report.str();
}

TEST_F(RowCases, EveryValuePrintsItsSampleTexts) {
  ASSERT_GT(Values_TextCaseCount, 10000);
  for (int i = 0; i < Values_TextCaseCount; ++i) {
    const ValueTextCase& c = Values_TextCases[i];
    uint8_t sel = selector;
    if (c.selectorBit != 0) {
      sel = static_cast<uint8_t>(c.selectorValue ? (sel | (1u << c.selectorBit)) : (sel & ~(1u << c.selectorBit)));
    }
    Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = sel;
    Values_AppendTextById(c.id, c.value, c.mode);
    char out[128];
    Values_GetLineUtf8(out, sizeof out);
    if (std::string(out) != c.text) {
      Fail(std::string(c.name) + " value " + std::to_string(c.value) + " mode " + std::to_string(c.mode) +
           (c.selectorBit ? " selector bit " + std::to_string(c.selectorBit) + "=" + std::to_string(c.selectorValue)
                          : std::string()) +
           ": \"" + out + "\" (wanted \"" + c.text + "\")");
    }
  }
  EXPECT_EQ(failures, 0) << report.str();
}

}  // namespace

// The variant descriptor and its queries: building from the platform number,
// names and folders by flag, the SD paths and the access levels.
#include "regelung/Variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Tvm_Stage2.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"

namespace {

// Each test starts from a reset fake host with no descriptor set. The next query then builds one
// from the host's platform number, so a test must set that number before its first query.
struct Variant : ::testing::Test {
  void SetUp() override {
    fake::Reset();
    Variant_SetDescriptor(nullptr);
  }
  // The descriptor outlives a test, so one set here would otherwise still answer the queries of
  // whatever test runs next in this process.
  void TearDown() override { Variant_SetDescriptor(nullptr); }

  // The descriptor of the main product with one more flag set.
  static void Mit(uint8_t VariantDescriptor::*flag) {
    // Starts from the descriptor in force, not from an empty one: flags of earlier calls add up
    // unless Variant_SetDescriptor(nullptr) comes between.
    VariantDescriptor d = *Variant_GetDescriptor();
    d.*flag = 1;
    Variant_SetDescriptor(&d);
  }
};

TEST_F(Variant, TheMainPlatformIsTheKqPlusOthersShowNoName) {
  fake::Devices().platformNumber = STAGE2_PLATFORM_MAIN;
  const VariantDescriptor* d = Variant_GetDescriptor();
  EXPECT_EQ(d->plattformNummer, static_cast<uint32_t>(STAGE2_PLATFORM_MAIN));
  EXPECT_EQ(d->ersteFamilie, 1);
  EXPECT_EQ(d->kqPlus, 1);
  // The flags are promoted to int before they are added, so the sum cannot wrap and is 0 only when
  // all seven are 0.
  EXPECT_EQ(d->menuFlagA + d->zn + d->qvzn + d->calvantisPa + d->calvantisPb + d->weitererPartner + d->menuFlagB, 0);
  EXPECT_EQ(d->eigeneBusAdresse, 0x7112);
  EXPECT_EQ(d->partnerBusAdresse[0], 0x7121);
  EXPECT_EQ(d->partnerBusAdresse[1], 0x7131);
  EXPECT_EQ(d->partnerBusAdresse[2], 0x7E61);
  EXPECT_EQ(d->partnerBusAdresse[3], 0x1831);
  EXPECT_STREQ(Variant_GetProductName(), "Vireonix KQ Plus");
  EXPECT_STREQ(Variant_GetSettingsFilePattern(), "KQSET???.SET");
  EXPECT_STREQ(Variant_GetSdFolder(), "/TAVEX");
  EXPECT_EQ(Variant_GetBootImage(), Bios_GetBootImage());
  EXPECT_EQ(Variant_IsCalvantisPB(), 0);
  EXPECT_EQ(Variant_HasWTUmwaelzpumpe(), 0);

  // Built once: a later change of the host's number is not seen.
  fake::Devices().platformNumber = 17;
  EXPECT_EQ(Variant_GetPlatformNumber(), static_cast<uint32_t>(STAGE2_PLATFORM_MAIN));
  // All the queries above shared a single creation of the boot stage.
  EXPECT_EQ(fake::Devices().stage2Creations, 1);

  // Dropping the descriptor makes the next query read the host again, now with 17. That number has
  // no product name but still the KQ pattern, unlike an all-zero descriptor, which gets the ZN
  // one.
  Variant_SetDescriptor(nullptr);
  EXPECT_EQ(Variant_GetPlatformNumber(), 17u);
  EXPECT_EQ(Variant_GetDescriptor()->kqPlus, 0);
  EXPECT_EQ(Variant_GetProductName(), nullptr);
  EXPECT_STREQ(Variant_GetSettingsFilePattern(), "KQSET???.SET");

  // A host without a boot stage reads as platform 0, not the main product.
  fake::Devices().hasStage2 = false;
  Variant_SetDescriptor(nullptr);
  EXPECT_EQ(Variant_GetPlatformNumber(), 0u);
  EXPECT_EQ(Variant_GetProductName(), nullptr);
}

TEST_F(Variant, NamesFoldersAndPatternsByFlag) {
  // Each row's flag comes on top of the main product's own, so kqPlus stays 1. That is why the
  // qvzn row keeps the KQ Plus name and pattern and only its folder changes.
  struct Fall {
    uint8_t VariantDescriptor::*flag;
    const char* name;
    const char* ordner;
    const char* muster;
  };
  const Fall faelle[] = {
      {&VariantDescriptor::weitererPartner, "Vireonix Partner", "/TAVEX/PARTNER", "KQSET???.SET"},
      {&VariantDescriptor::calvantisPa, "Calvantis PA", "/DORNAVEL/PAB", "KQSET???.SET"},
      {&VariantDescriptor::calvantisPb, "Calvantis PB", "/DORNAVEL/PBB", "KQSET???.SET"},
      {&VariantDescriptor::zn, "Vireonix ZN", "/TAVEX", "ZNSET???.SET"},
      {&VariantDescriptor::qvzn, "Vireonix KQ Plus", "/TAVEX/QVZN", "KQSET???.SET"},
  };
  for (const Fall& f : faelle) {
    fake::Devices().platformNumber = STAGE2_PLATFORM_MAIN;
    // Without this the flags would pile up: the second row would hold weitererPartner beside
    // calvantisPa and still be named "Vireonix Partner".
    Variant_SetDescriptor(nullptr);
    Mit(f.flag);
    EXPECT_STREQ(Variant_GetProductName(), f.name) << f.name;
    EXPECT_STREQ(Variant_GetSdFolder(), f.ordner) << f.name;
    EXPECT_STREQ(Variant_GetSettingsFilePattern(), f.muster) << f.name;
  }
  // QVZN's own pattern shows where neither ZN nor KQ Plus is set.
  VariantDescriptor d{};
  // Begins with an all-zero descriptor instead of Mit, because the main product's kqPlus would
  // hide this pattern.
  d.qvzn = 1;
  Variant_SetDescriptor(&d);
  EXPECT_STREQ(Variant_GetSettingsFilePattern(), "QVZN???.SET");
  d.qvzn = 0;
  Variant_SetDescriptor(&d);
  EXPECT_STREQ(Variant_GetSettingsFilePattern(), "ZNSET???.SET");
  EXPECT_EQ(Variant_GetProductName(), nullptr);

  // Adds to the all-zero descriptor set just above, so both answers come from this one flag.
  Mit(&VariantDescriptor::calvantisPb);
  EXPECT_EQ(Variant_IsCalvantisPB(), 1);
  EXPECT_EQ(Variant_HasWTUmwaelzpumpe(), 1);

  // With two flags set, the one tested first wins.
  using F = uint8_t VariantDescriptor::*;
  // The pairs are set in otherwise empty descriptors. Name, folder and pattern are each decided on
  // their own: calvantisPb with qvzn takes the PBB folder but the QVZN pattern.
  struct Zwei {
    F erster, zweiter;
    const char* name;
    const char* ordner;
    const char* muster;
  };
  const Zwei zwei[] = {
      {&VariantDescriptor::weitererPartner, &VariantDescriptor::calvantisPa, "Vireonix Partner", "/TAVEX/PARTNER",
       "ZNSET???.SET"},
      {&VariantDescriptor::calvantisPa, &VariantDescriptor::calvantisPb, "Calvantis PA", "/DORNAVEL/PAB", "ZNSET???.SET"},
      {&VariantDescriptor::calvantisPb, &VariantDescriptor::qvzn, "Calvantis PB", "/DORNAVEL/PBB", "QVZN???.SET"},
      {&VariantDescriptor::calvantisPb, &VariantDescriptor::zn, "Calvantis PB", "/DORNAVEL/PBB", "ZNSET???.SET"},
      {&VariantDescriptor::qvzn, &VariantDescriptor::ersteFamilie, nullptr, "/TAVEX/QVZN", "QVZN???.SET"},
  };
  for (const Zwei& z : zwei) {
    VariantDescriptor beide{};
    beide.*z.erster = 1;
    beide.*z.zweiter = 1;
    Variant_SetDescriptor(&beide);
    const std::string fall = z.ordner;
    if (z.name == nullptr) {
      EXPECT_EQ(Variant_GetProductName(), nullptr) << fall;
    } else {
      EXPECT_STREQ(Variant_GetProductName(), z.name) << fall;
    }
    EXPECT_STREQ(Variant_GetSdFolder(), z.ordner) << fall;
    EXPECT_STREQ(Variant_GetSettingsFilePattern(), z.muster) << fall;
  }
}

TEST_F(Variant, SdPathsAreCutAndAlwaysTerminated) {
  fake::Devices().platformNumber = STAGE2_PLATFORM_MAIN;
  // The folder gets at most size - 7 characters: a size of 12 leaves 5, "/TAVE", while 14 leaves
  // 7, enough for the whole "/TAVEX". A size too small even for "0:" gives an empty string.
  struct Fall {
    int32_t size;
    char suffix;
    const char* text;  // null: nothing written
  };
  const Fall faelle[] = {
      {6, '\0', "0:"},          {14, '/', "0:/TAVEX/"},     {12, '/', "0:/TAVE/"},
      {12, '\0', "0:/TAVE"},    {20, '\0', "0:/TAVEX"},     {9, '/', "0:/T/"},
      {5, '/', ""},             {1, '\0', ""},              {0, '/', nullptr},
      {-3, '/', nullptr},
  };
  for (const Fall& f : faelle) {
    char buffer[32];
    // The fill makes every written byte visible, both past the given size and where nothing may be
    // written at all.
    std::memset(buffer, 'X', sizeof buffer);
    const int32_t n = Variant_BuildSdPath(buffer, f.size, f.suffix);
    if (f.text == nullptr) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(buffer[0], 'X') << f.size;
      continue;
    }
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(f.text))) << f.size << f.suffix;
    EXPECT_STREQ(buffer, f.text) << f.size << f.suffix;
    // n leaves out the terminator, which stands at index n, so n must stay below the size: 12 with
    // '/' gives "0:/TAVE/", n = 8.
    ASSERT_LT(n, f.size);  // terminated inside the buffer
    for (int i = f.size; i < 32; ++i) EXPECT_EQ(buffer[i], 'X') << f.size;  // nothing beyond it
  }
  // A folder that fills the buffer: the longest folder, suffix and terminator end at its last bytes.
  Mit(&VariantDescriptor::calvantisPb);
  char exact[13];
  std::memset(exact, 'X', sizeof exact);
  EXPECT_EQ(Variant_BuildSdPath(exact, 9, '/'), 5);
  EXPECT_STREQ(exact, "0:/D/");
  // Six characters of the folder fit, "/DORNA"; with "0:" and the suffix that makes 2 + 6 + 1 = 9.
  EXPECT_EQ(Variant_BuildSdPath(exact, 13, '/'), 9);
  EXPECT_STREQ(exact, "0:/DORNA/");
  EXPECT_EQ(Variant_BuildSdPath(nullptr, 13, '/'), 0);
}

TEST_F(Variant, OperatorCodesGiveAccessLevels) {
  // basis is the level without a partner flag, partner the level under calvantisPa or calvantisPb.
  // The first row's code opens level 4 in the one case and nothing in the other. The last row
  // negates that code: the sign counts, so it gives 0.
  struct Fall {
    int16_t code;
    int32_t basis;
    int32_t partner;
  };
  const Fall faelle[] = {
      {594, 4, 0}, {8431, 3, 0}, {9517, 3, 3}, {719, 2, 0}, {9283, 2, 0},
      {8752, 2, 2}, {38, 1, 1},  {0, 0, 0},    {1234, 0, 0}, {-594, 0, 0},
  };
  for (const Fall& f : faelle) {
    Variant_SetDescriptor(nullptr);
    EXPECT_EQ(Variant_GetAccessLevel(f.code), f.basis) << f.code;
    Mit(&VariantDescriptor::calvantisPa);
    EXPECT_EQ(Variant_GetAccessLevel(f.code), f.partner) << f.code;
    // Cleared again so that calvantisPb is tested alone and not together with the calvantisPa set
    // before.
    Variant_SetDescriptor(nullptr);
    Mit(&VariantDescriptor::calvantisPb);
    EXPECT_EQ(Variant_GetAccessLevel(f.code), f.partner) << f.code;
    // The further partner and QVZN are no partner variants here.
    Variant_SetDescriptor(nullptr);
    Mit(&VariantDescriptor::weitererPartner);
    EXPECT_EQ(Variant_GetAccessLevel(f.code), f.basis) << f.code;
  }
  EXPECT_EQ(Variant_PassThrough(1), 1);
  EXPECT_EQ(Variant_PassThrough(-7), -7);
}

}  // namespace

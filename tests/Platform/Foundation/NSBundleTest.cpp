// The main bundle's information: the build's version and name, and the
// override tests use.

#include <gtest/gtest.h>

#include "Platform/Foundation/NSBundle.h"

namespace Foundation {
namespace {

// MainBundle is shared, so the test restores the build's information before it ends. Overrides can
// replace the version and add keys, unknown keys give nullopt, and RestoreInfoDictionary brings
// back the build's version and drops the added key.
TEST(NSBundleTest, VersionAndNameComeFromTheBuildAndTestsMayOverrideThem) {
  auto& bundle = NSBundle::MainBundle();
  EXPECT_EQ(bundle.Version(), MELODECK_TEST_PROJECT_VERSION);
  EXPECT_EQ(bundle.Name(), "Melodeck");
  EXPECT_EQ(bundle.ObjectForInfoDictionaryKey(NSBundle::kVersionKey), MELODECK_TEST_PROJECT_VERSION);
  EXPECT_EQ(bundle.ObjectForInfoDictionaryKey("NoSuchKey"), std::nullopt);

  bundle.SetInfoDictionaryValue(NSBundle::kVersionKey, "9.9");
  bundle.SetInfoDictionaryValue("Extra", "x");
  EXPECT_EQ(bundle.Version(), "9.9");
  EXPECT_EQ(bundle.ObjectForInfoDictionaryKey("Extra"), "x");
  bundle.RestoreInfoDictionary();
  EXPECT_EQ(bundle.Version(), MELODECK_TEST_PROJECT_VERSION);
  EXPECT_EQ(bundle.ObjectForInfoDictionaryKey("Extra"), std::nullopt);
}

}  // namespace
}  // namespace Foundation

// Renders the demonstration screen headless and compares it with the stored
// reference picture (made by this code). To accept a deliberate change of
// the drawing, run with MELODECK_UPDATE_REFERENCES=1 and commit the new file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Platform/CoreGraphics/CGImageSource.h"
#include "Platform/UIKit/UIScreen.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"
#include "tools/uikit-demo/DemoScreen.h"

namespace UIKit {
namespace {

const std::filesystem::path kReference =
    std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Platform/UIKit/reference/demo-screen@2x.png";
constexpr double kTolerance = 12.0 / 255;

class ScreenshotTest : public MelodeckTest::MainQueueFixture {
 protected:
  ScreenshotTest() { UIScreen::MainScreen().SetScale(2); }
  ~ScreenshotTest() override { UIScreen::MainScreen().SetScale(1); }
};

TEST_F(ScreenshotTest, DemoScreenMatchesTheReference) {
  auto window = std::make_shared<UIWindow>();
  UIKitDemo::DemoScreen screen(*window);
  window->MakeKeyAndVisible();
  MelodeckTest::UIKitDriver ui(window.get());
  ui.Tap(screen.Switch());
  ui.Tap(screen.Field());
  ui.Type("Hello");
  const auto actual = ui.Render(2);
  ASSERT_TRUE(actual);
  ASSERT_EQ(actual->Width(), 640);
  ASSERT_EQ(actual->Height(), 960);

  const char* update = std::getenv("MELODECK_UPDATE_REFERENCES");
  if (update && *update == '1') {
    std::filesystem::create_directories(kReference.parent_path());
    ASSERT_TRUE(actual->WritePng(kReference));
    GTEST_SKIP() << "reference written to " << kReference;
  }
  const auto expected = CoreGraphics::CGImageSource::CreateImageFromFile(kReference);
  ASSERT_TRUE(expected) << "no reference picture at " << kReference;
  ASSERT_EQ(expected->Width(), actual->Width());
  ASSERT_EQ(expected->Height(), actual->Height());
  int differing = 0;
  for (int y = 0; y < actual->Height(); ++y) {
    for (int x = 0; x < actual->Width(); ++x) {
      const auto a = actual->PixelAt(x, y), e = expected->PixelAt(x, y);
      const double worst = std::max({std::abs(a.Red - e.Red), std::abs(a.Green - e.Green), std::abs(a.Blue - e.Blue),
                                     std::abs(a.Alpha - e.Alpha)});
      differing += worst > kTolerance;
    }
  }
  if (differing > 0) {
    const auto saved = std::filesystem::temp_directory_path() / "demo-screen-actual.png";
    actual->WritePng(saved);
    FAIL() << differing << " pixels differ from the reference; this run's picture is " << saved;
  }
}

}  // namespace
}  // namespace UIKit

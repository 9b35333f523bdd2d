// Renders the demonstration screen headless and compares it with the stored
// reference picture (made by this code). To accept a deliberate change of
// the drawing, run with MELODECK_UPDATE_REFERENCES=1 and commit the new file.

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/UIKit/UIScreen.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"
#include "tools/uikit-demo/DemoScreen.h"

namespace UIKit {
namespace {

const std::filesystem::path kReference =
    std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Platform/UIKit/reference/demo-screen@2x.png";

class ScreenshotTest : public MelodeckTest::MainQueueFixture {
 protected:
  ScreenshotTest() { UIScreen::MainScreen().SetScale(2); }
  ~ScreenshotTest() override { UIScreen::MainScreen().SetScale(1); }
};

TEST_F(ScreenshotTest, DemoScreenMatchesTheReference) {
  auto window = UIKit::MakeView<UIWindow>();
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

  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(actual, kReference));
}

}  // namespace
}  // namespace UIKit

/*
 * Checks that HeadlessPresenter writes the key window to a PNG only once a key window exists, with
 * the window's width, the label's white ground and black behind it. It also checks that raising
 * SIGUSR1 with MELODECK_SCREENSHOT set writes a picture to that path once the manual clock has
 * advanced and the main queue has been pumped.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "Platform/CoreGraphics/CGImageSource.h"
#include "Platform/UIKit/Backends/HeadlessPresenter.h"
#include "Platform/UIKit/UILabel.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"

namespace UIKit::Backends {
namespace {

using namespace std::chrono_literals;

class HeadlessPresenterTest : public MelodeckTest::MainQueueFixture {};

TEST_F(HeadlessPresenterTest, RendersTheKeyWindowOnRequestAndOnSignal) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::ScopedManualClock clock;
  HeadlessPresenter presenter;
  EXPECT_FALSE(presenter.RenderToPng(root.Path() / "none.png"));  // no key window yet

  auto window = UIKit::MakeView<UIWindow>();
  auto label = UIKit::MakeView<UILabel>(CGRect(0, 0, 320, 40));
  label->SetText("Hello");
  window->AddSubview(label);
  window->MakeKeyAndVisible();
  ASSERT_TRUE(presenter.RenderToPng(root.Path() / "screen.png"));
  const auto image = CoreGraphics::CGImageSource::CreateImageFromFile(root.Path() / "screen.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 320);
  EXPECT_EQ(image->PixelAt(300, 20).Red, 1);  // the label's white ground
  EXPECT_EQ(image->PixelAt(300, 300).Red, 0);  // the window shows black behind

  const auto signalled = root.Path() / "signalled.png";
  setenv("MELODECK_SCREENSHOT", signalled.c_str(), 1);
  std::raise(SIGUSR1);
  // The signal alone does not write the file; the test advances the clock and pumps the queue
  // before looking for it.
  clock->Advance(100ms);
  MelodeckTest::PumpUntilIdle();
  unsetenv("MELODECK_SCREENSHOT");
  EXPECT_TRUE(std::filesystem::exists(signalled));
}

}  // namespace
}  // namespace UIKit::Backends

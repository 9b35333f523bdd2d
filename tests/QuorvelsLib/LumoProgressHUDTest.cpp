// The progress HUD on the manual clock: its timeline from Show to the end of
// the fade-out, its layout and turn for the device orientation, and how it
// looks (compared with reference pictures made by this code; see
// tests/support/ReferenceImage.h to accept a deliberate change).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "QuorvelsLib/LumoRoundProgressView.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib {
namespace {

using UIKit::CGRect;
using UIKit::UIDeviceOrientation;

// Tests the progress HUD against a manual clock and a main queue that only runs when pumped. Each
// test gets a white key window, and every HUD made by MakeHud counts its was-hidden callbacks in
// wasHidden_. The timeline tests move the clock to absolute times measured from a start instant
// and pump the queue before they check alpha, window membership and IsFinished. The layout test
// rebuilds the expected frames from the measured text sizes. The remaining tests cover orientation
// turns, a task that throws, and reference images kept under kReferences.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference";

// Rounds to the nearest nanosecond rather than truncating, so a sample time such as 1.399 s
// becomes exactly 1399000000 ns and a boundary like 1.4 s is never missed by one tick.
Foundation::Duration At(double seconds) { return std::chrono::nanoseconds(std::llround(seconds * 1e9)); }

class LumoProgressHUDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The HUD's Show needs a window to attach to; ShowWithoutAWindowShowsNothing drops this one to
    // test the opposite.
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->SetBackgroundColor(UIKit::UIColor::WhiteColor());
    window_->MakeKeyAndVisible();
  }
  // The device orientation belongs to the shared current device, so it is put back to Portrait
  // after every test; otherwise the orientation test would leave later layouts turned.
  void TearDown() override { UIKit::UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::Portrait); }

  std::shared_ptr<LumoProgressHUD> MakeHud() {
    auto hud = UIKit::MakeView<LumoProgressHUD>();
    // The handler captures the fixture, so it counts into wasHidden_ for every HUD made here.
    hud->AddWasHiddenHandler([this](LumoProgressHUD&) { ++wasHidden_; });
    return hud;
  }
  // Compares the superview with the fixture's window by raw pointer; false both before Show and
  // after the HUD has been removed.
  bool InWindow(const LumoProgressHUD& hud) const { return hud.Superview() == window_.get(); }

  MelodeckTest::ScopedMainQueue mainQueue_;
  // Time moves only on Advance, so every alpha and hide in these tests happens at a chosen
  // instant.
  MelodeckTest::ScopedManualClock clock_;
  std::shared_ptr<UIKit::UIWindow> window_;
  // Shared by all HUDs from MakeHud; the table-driven tests reset it at the start of each case.
  int wasHidden_ = 0;
};

TEST_F(LumoProgressHUDTest, ANewHudIsTransparentUntitledAndSpinsALargeWhiteIndicator) {
  auto hud = MakeHud();
  EXPECT_EQ(hud->Alpha(), 0);
  EXPECT_EQ(hud->TitleText(), std::nullopt);
  EXPECT_EQ(hud->DetailText(), std::nullopt);
  EXPECT_EQ(hud->BackgroundColor(), UIKit::UIColor::ClearColor());
  // The frame already matches the window's bounds while the HUD has no superview at all.
  EXPECT_EQ(hud->Frame(), window_->Bounds());
  EXPECT_EQ(hud->Mode(), LumoProgressHUDMode::Spinner);
  ASSERT_EQ(hud->Subviews().size(), 1u);
  auto spinner = std::dynamic_pointer_cast<UIKit::UIActivityIndicatorView>(hud->Subviews()[0]);
  ASSERT_TRUE(spinner);
  EXPECT_EQ(spinner->Style(), UIKit::UIActivityIndicatorViewStyle::WhiteLarge);
  EXPECT_TRUE(spinner->IsAnimating());
  EXPECT_EQ(hud->Superview(), nullptr);

  // Switching mode swaps the single indicator subview rather than adding a second one.
  hud->SetMode(LumoProgressHUDMode::RoundProgress);
  ASSERT_EQ(hud->Subviews().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<LumoRoundProgressView>(hud->Subviews()[0]));
}

// One row: the HUD's settings, when it is hidden, and what it looks like at
// given times after Show(true).
struct Sample {
  double At;
  float Alpha;
  // Expected count of was-hidden callbacks by this time; the loop also expects IsFinished exactly
  // when it is above zero.
  int WasHidden;
  bool InWindow;
};
struct TimelineCase {
  const char* Name;
  float GraceTime;
  float MinimumShowTime;
  double HideAt;  // negative: never hidden
  bool HideAnimated;
  std::vector<Sample> Samples;
};

TEST_F(LumoProgressHUDTest, TimelineFromShowToTheEndOfTheFadeOut) {
  // Traced rows: with no grace time, alpha is 1 at time 0. An animated hide at 1.0 sets 0.02 at
  // once, and the finish comes 0.4 s later, still pending at 1.399. With a minimum show time of 2,
  // a hide at 0.5 waits until 2.0. A grace time with no task leaves alpha 0 while the HUD stays in
  // the window. A hide before the grace time ends finishes at once, and the HUD never becomes
  // visible.
  const TimelineCase cases[] = {
      {"fades in, then out to 0.02 and finishes 0.4 s later", 0, 0, 1.0, true,
       {{0, 1, 0, true}, {1.0, 0.02f, 0, true}, {1.399, 0.02f, 0, true}, {1.4, 0, 1, false}, {5, 0, 1, false}}},
      {"hidden without animation finishes at once", 0, 0, 1.0, false, {{0.5, 1, 0, true}, {1.0, 0, 1, false}}},
      {"a minimum show time holds the fade-out back", 0, 2, 0.5, true,
       {{0.5, 1, 0, true}, {1.999, 1, 0, true}, {2.0, 0.02f, 0, true}, {2.4, 0, 1, false}}},
      {"a grace time without a task stays invisible", 0.5f, 0, -1, true,
       {{0, 0, 0, true}, {0.5, 0, 0, true}, {10, 0, 0, true}}},
      {"hidden before the grace time it never shows", 1, 0, 0.5, true,
       {{0.25, 0, 0, true}, {0.5, 0, 1, false}, {1.0, 0, 1, false}, {3, 0, 1, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    wasHidden_ = 0;
    // The clock is not reset between cases, so all times are offsets from this instant.
    const Foundation::MonoTime start = clock_->Now();
    auto hud = MakeHud();
    hud->SetGraceTime(c.GraceTime);
    hud->SetMinimumShowTime(c.MinimumShowTime);
    hud->Show(true);
    // A negative HideAt marks the hide as already done, so the loop never calls Hide for that row.
    bool hidden = c.HideAt < 0;
    for (const auto& sample : c.Samples) {
      // The hide runs before the first sample at or after HideAt. The clock is moved exactly to
      // HideAt first, so the hide starts at that instant even when the sample is later, for
      // example a hide at 0.5 followed by a sample at 1.999.
      if (!hidden && c.HideAt <= sample.At) {
        // Advances by the gap to the absolute target; the gap is zero when the clock is already
        // there.
        clock_->Advance(start + At(c.HideAt) - clock_->Now());
        MelodeckTest::PumpUntilIdle();
        hud->Hide(c.HideAnimated);
        hidden = true;
      }
      // When the hide and the sample share a time, the gap here is zero and the sample sees the
      // state right after Hide.
      clock_->Advance(start + At(sample.At) - clock_->Now());
      MelodeckTest::PumpUntilIdle();
      SCOPED_TRACE(sample.At);
      EXPECT_NEAR(hud->Alpha(), sample.Alpha, 1e-6);
      EXPECT_EQ(wasHidden_, sample.WasHidden);
      EXPECT_EQ(InWindow(*hud), sample.InWindow);
      EXPECT_EQ(hud->IsFinished(), sample.WasHidden > 0);
    }
    hud->Hide(false);  // a second hide of a finished show does nothing
    MelodeckTest::PumpUntilIdle();
    // The never-hidden row gets its first hide only on the line above, so its count is not
    // checked.
    if (c.HideAt >= 0) {
      EXPECT_EQ(wasHidden_, 1);
    }
  }
}

TEST_F(LumoProgressHUDTest, ShowWithoutAWindowShowsNothing) {
  auto hud = MakeHud();
  // Releases the fixture's handle to the window before Show, so the HUD has no window to join.
  window_.reset();
  hud->Show(true);
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(hud->Superview(), nullptr);
  EXPECT_EQ(hud->Alpha(), 0);
}

TEST_F(LumoProgressHUDTest, AnEqualTitleChangesNothing) {
  auto hud = MakeHud();
  // Runs any work queued while making the HUD, so the queue count below covers only the worker's
  // calls.
  MelodeckTest::PumpUntilIdle();
  // From a worker, each change is one piece of posted view work.
  std::thread worker([&] {
    hud->SetTitleText("Saving");
    hud->SetTitleText("Saving");
    hud->SetDetailText(std::nullopt);  // as it already was
  });
  worker.join();
  // Only the first SetTitleText differs from the current value. The equal title and the detail
  // that was already empty post nothing, so exactly one item is queued.
  EXPECT_EQ(Foundation::NSRunLoop::Main().QueuedCount(), 1u);
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(hud->TitleLabel()->Text(), "Saving");
}

TEST_F(LumoProgressHUDTest, ATaskShowsTheHudAfterTheGraceTimeAndHidesItWhenItEnds) {
  auto hud = MakeHud();
  hud->SetGraceTime(0.5f);
  std::mutex mutex;
  std::condition_variable cv;
  bool release = false;
  // The main thread keeps pumping while the task blocks on the condition variable, so the task
  // runs on another thread.
  hud->ShowForTask(
      [&] {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
        throw std::runtime_error("the task failed");  // still hides the HUD
      },
      false);
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(hud->TaskRunning());
  // Still inside the 0.5 s grace time, so the running task has not made the HUD visible yet.
  EXPECT_EQ(hud->Alpha(), 0);
  clock_->Advance(At(0.5));
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(hud->Alpha(), 1);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  // Pumps until the predicate holds. ASSERT stops the test if it never does, rather than checking
  // the state of a HUD that never hid.
  ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return wasHidden_ == 1; }));
  EXPECT_FALSE(hud->TaskRunning());
  EXPECT_FALSE(InWindow(*hud));
}

// A task that runs until Release(), which its destructor calls too: a test
// that stops early never leaves the HUD joining a task that cannot end.
class GatedTask {
 public:
  ~GatedTask() { Release(); }
  LumoProgressHUD::TaskAction Action() {
    // The action holds its own shared_ptr to the Gate, so the gate outlives this GatedTask if the
    // HUD still holds the action.
    return [gate = gate_] {
      std::unique_lock lock(gate->Mutex);
      // The predicate makes the wait return at once when Release came first, and it survives
      // spurious wakeups.
      gate->Changed.wait(lock, [&] { return gate->Released; });
    };
  }
  void Release() {
    {
      // The flag is set under the mutex before the notify, so a waiter between its check and its
      // wait cannot miss it.
      std::lock_guard lock(gate_->Mutex);
      gate_->Released = true;
    }
    gate_->Changed.notify_all();
  }

 private:
  struct Gate {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Released = false;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// A second show while the first task's hide is under way: the hide stops,
// the box stays at full alpha for as long as the second task runs, and then
// hides as any show does.
TEST_F(LumoProgressHUDTest, AShowDuringTheHideOfAnEndedTaskKeepsTheBoxUntilItsOwnEnd) {
  struct Case {
    const char* Name;
    float GraceTime;
    float MinimumShowTime;
    bool SecondIsTask;  // else a plain Show, hidden by Hide(true)
  };
  const Case cases[] = {
      {"a task while the box fades out", 0, 0, true},
      {"a task while the hide waits out the minimum show time", 0, 2, true},
      {"a task with a grace time while the box fades out", 0.5f, 0, true},
      {"a plain show while the box fades out", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    wasHidden_ = 0;
    auto hud = MakeHud();
    hud->SetGraceTime(c.GraceTime);
    hud->SetMinimumShowTime(c.MinimumShowTime);
    GatedTask first, second;
    hud->ShowForTask(first.Action(), true);
    // Half a second past any grace time, so the first task's box is fully shown in every row.
    clock_->Advance(At(c.GraceTime + 0.5));
    MelodeckTest::PumpUntilIdle();
    ASSERT_EQ(hud->Alpha(), 1);
    first.Release();
    // The hide has begun: a fade to 0.02 or a wait for the minimum show time.
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !hud->TaskRunning(); }));
    MelodeckTest::PumpUntilIdle();
    // With a minimum show time of 2 and only 0.5 s shown, the hide is still waiting at alpha 1;
    // without one, the fade has already set 0.02.
    ASSERT_EQ(hud->Alpha(), c.MinimumShowTime > 0 ? 1 : 0.02f);

    if (c.SecondIsTask) {
      hud->ShowForTask(second.Action(), true);
    } else {
      hud->Show(true);
    }
    MelodeckTest::PumpUntilIdle();
    // The advances add up to 0.2, 0.5 and 5.5 s after the second show. That is past the first
    // hide's pending end and past both the minimum show time and the grace time, yet alpha stays
    // 1.
    for (const double later : {0.2, 0.3, 5.0}) {  // past the old fade's end and the minimum show time
      clock_->Advance(At(later));
      MelodeckTest::PumpUntilIdle();
      SCOPED_TRACE(later);
      EXPECT_EQ(hud->Alpha(), 1);
      EXPECT_TRUE(InWindow(*hud));
      EXPECT_EQ(wasHidden_, 0);
    }

    if (c.SecondIsTask) {
      second.Release();
      ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return !hud->TaskRunning(); }));
    } else {
      hud->Hide(true);
    }
    MelodeckTest::PumpUntilIdle();
    // The hide of the second show starts from full alpha and drops to 0.02 at once, like any
    // animated hide.
    EXPECT_NEAR(hud->Alpha(), 0.02f, 1e-6);
    clock_->Advance(At(LumoProgressHUD::kFadeSeconds));
    MelodeckTest::PumpUntilIdle();
    EXPECT_EQ(hud->Alpha(), 0);
    EXPECT_FALSE(InWindow(*hud));
    // A single callback for both shows: the first hide was cancelled, not finished.
    EXPECT_EQ(wasHidden_, 1);
  }
}

// One row of the layout table: the texts and what the layout makes of them,
// written with the measured sizes of the texts (w, h) in their fonts.
struct LayoutCase {
  const char* Name;
  std::optional<std::string> Title;
  std::optional<std::string> Detail;
};

TEST_F(LumoProgressHUDTest, LayoutPlacesIndicatorTitleAndDetailInTheBox) {
  // The too-wide title triggers the clamp in measure. The last row's detail is wider than the box
  // minus 40 but narrower than the box, so it does not widen the box. The checks after the loop
  // confirm both facts.
  const LayoutCase cases[] = {
      {"indicator only", std::nullopt, std::nullopt},
      {"title", "Saving", std::nullopt},
      {"title and detail", "Signing in", "listener@example.test"},
      {"too wide a title", "A title far too wide for any box on this screen", std::nullopt},
      {"a detail a little wider than the box's inside", "Go", "Wait"},
  };
  constexpr double indicator = LumoRoundProgressView::kSide;  // the large spinner is as big
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto hud = MakeHud();
    hud->SetTitleText(c.Title);
    hud->SetDetailText(c.Detail);
    window_->AddSubview(hud);
    hud->LayoutIfNeeded();
    const CGRect b = hud->Bounds();
    // Without texts, the box is the indicator plus 40 each way.
    double boxWidth = indicator + 40, boxHeight = indicator + 40;
    // Centres the indicator vertically, floored to whole points.
    double indicatorY = std::floor((b.Height() - indicator) / 2);
    // On bounds of width W, any text wider than W - 40 is given width W - 80. With W = 320, a
    // 300-wide title becomes 240 wide.
    auto measure = [&](const std::string& text, const UIKit::UIFontPtr& font) {
      UIKit::CGSize size = UIKit::SizeWithFont(text, *font);
      if (b.Width() - 40 < size.Width) size.Width = b.Width() - 80;
      return size;
    };
    std::optional<CGRect> title, detail;
    if (c.Title) {
      const auto t = measure(*c.Title, hud->TitleFont());
      boxWidth = std::max(boxWidth, t.Width + 40);
      // Each text line adds its height plus a 4-point gap to the box.
      boxHeight += t.Height + 4;
      // Moves the indicator up by half the added height (floored), so the stack stays centred.
      indicatorY -= std::floor(t.Height / 2 + 2);
      // The title sits 4 points under the indicator and is centred horizontally.
      title = CGRect{std::floor((b.Width() - t.Width) / 2), std::floor(indicatorY + indicator + 4), t.Width, t.Height};
      if (c.Detail) {
        const auto d = measure(*c.Detail, hud->DetailFont());
        // The detail widens the box only when it is wider than the whole current box, and then to
        // its width plus 40.
        if (boxWidth < d.Width) boxWidth = d.Width + 40;
        boxHeight += d.Height + 4;
        const double up = std::floor(d.Height / 2 + 2);
        indicatorY -= up;
        // The detail lifts the title by the same amount as the indicator, so the gaps between them
        // stay the same.
        title->Origin.Y -= up;
        detail = CGRect{std::floor((b.Width() - d.Width) / 2), title->MaxY() + 4, d.Width, d.Height};
      }
    }
    // BoxWidth and BoxHeight are floats, so the double arithmetic above is narrowed before
    // comparing.
    EXPECT_EQ(hud->BoxWidth(), static_cast<float>(boxWidth));
    EXPECT_EQ(hud->BoxHeight(), static_cast<float>(boxHeight));
    // Subviews()[0] is the indicator in both modes.
    EXPECT_EQ(hud->Subviews()[0]->Frame(),
              (CGRect{std::floor((b.Width() - indicator) / 2), indicatorY, indicator, indicator}));
    if (title) {
      EXPECT_EQ(hud->TitleLabel()->Frame(), *title);
      EXPECT_EQ(hud->TitleLabel()->Superview(), hud.get());
    } else {
      // Without a title, the label is not added to the HUD at all.
      EXPECT_EQ(hud->TitleLabel()->Superview(), nullptr);
    }
    if (detail) {
      EXPECT_EQ(hud->DetailLabel()->Frame(), *detail);
      EXPECT_EQ(hud->DetailLabel()->TextColor(), UIKit::UIColor::WhiteColor());
    }
    // Detached so that the next case adds a fresh HUD to an empty window.
    hud->RemoveFromSuperview();
  }
  // The rows above cover the rules they are named after.
  auto hud = MakeHud();
  // These checks prove each row meets the condition it is named after, using the same fonts the
  // HUD uses.
  EXPECT_GT(UIKit::SizeWithFont(cases[3].Title.value(), *hud->TitleFont()).Width, 280);
  const double wait = UIKit::SizeWithFont(cases[4].Detail.value(), *hud->DetailFont()).Width;
  EXPECT_GT(wait, 77 - 40);
  EXPECT_LT(wait, 77);
  EXPECT_LT(UIKit::SizeWithFont("Go", *hud->TitleFont()).Width + 40, 77);
}

TEST_F(LumoProgressHUDTest, LayoutTurnsTheHudForTheDeviceOrientation) {
  auto hud = MakeHud();
  window_->AddSubview(hud);
  // Degrees to radians, with 0.017453292 being pi / 180.
  const auto turn = [](float degrees) { return UIKit::CGAffineTransform::MakeRotation(degrees * 0.017453292f); };
  struct Row {
    UIDeviceOrientation Orientation;
    UIKit::CGAffineTransform Expected;
  };
  const Row rows[] = {
      {UIDeviceOrientation::LandscapeLeft, turn(90)},
      {UIDeviceOrientation::LandscapeLeft, turn(90)},  // set again, not added
      {UIDeviceOrientation::FaceUp, turn(90)},         // lying flat keeps the turn
      {UIDeviceOrientation::LandscapeRight, turn(-90)},
      {UIDeviceOrientation::PortraitUpsideDown, turn(180)},
      {UIDeviceOrientation::FaceDown, turn(180)},
      {UIDeviceOrientation::Portrait, UIKit::CGAffineTransform::MakeIdentity()},
  };
  for (const auto& row : rows) {
    // Orientation enum values carry no names in the trace, so the integer identifies the failing
    // row.
    SCOPED_TRACE(static_cast<int>(row.Orientation));
    UIKit::UIDevice::CurrentDevice().SetOrientation(row.Orientation);
    // Forces a fresh layout after each change, so the transform is worked out again from the
    // current orientation.
    hud->SetNeedsLayout();
    hud->LayoutIfNeeded();
    EXPECT_EQ(hud->Transform(), row.Expected);
  }
  // Progress in round-progress mode turns it too.
  hud->SetMode(LumoProgressHUDMode::RoundProgress);
  UIKit::UIDevice::CurrentDevice().SetOrientation(UIDeviceOrientation::LandscapeRight);
  // No explicit layout is requested here, so the turn checked below comes from setting the
  // progress itself.
  hud->SetProgress(0.5f);
  EXPECT_EQ(hud->Transform(), turn(-90));
  EXPECT_EQ(std::dynamic_pointer_cast<LumoRoundProgressView>(hud->Subviews()[0])->Progress(), 0.5f);
}

// A window behind the HUD with something to see through the box.
void FillWindow(UIKit::UIWindow& window) {
  // The blue text lies where the centred box is drawn, so the reference image shows what the box
  // lets through.
  auto label = UIKit::MakeView<UIKit::UILabel>(CGRect{20, 200, 280, 60});
  label->SetText("Songs behind the box");
  label->SetFont(UIKit::UIFont::SystemFontOfSize(24));
  label->SetTextColor(UIKit::UIColor::BlueColor());
  window.AddSubview(label);
}

TEST_F(LumoProgressHUDTest, ScreenshotsOfTheSpinnerAndTheRoundProgress) {
  FillWindow(*window_);
  MelodeckTest::UIKitDriver ui(window_.get());
  auto hud = MakeHud();
  hud->SetTitleText("Removing songs");
  hud->SetDetailText("3 of 12");
  // Shown without animation, so the HUD is fully drawn at once without advancing the clock.
  hud->Show(false);
  auto spinner = std::dynamic_pointer_cast<UIKit::UIActivityIndicatorView>(hud->Subviews()[0]);
  // Confirms the default spinner mode before the first picture is taken.
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "hud-spinner@2x.png"));

  hud->SetDetailText(std::nullopt);
  hud->SetTitleText("Downloading");
  hud->SetMode(LumoProgressHUDMode::RoundProgress);
  // Each progress value is rendered to its own reference image, at a quarter and at full.
  for (const float progress : {0.25f, 1.0f}) {
    hud->SetProgress(progress);
    const auto name = progress == 1 ? "hud-round-progress-full@2x.png" : "hud-round-progress-quarter@2x.png";
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / name));
  }
}

}  // namespace
}  // namespace QuorvelsLib

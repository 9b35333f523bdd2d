// Taps on a TapableView through the window: single, double and triple
// taps, a two-finger touch and the one-finger taps after it, and handlers
// that throw; the base touch handling (here: the superview hearing the touch
// end) runs in every case.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIEvent.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/TapableView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LostTouch.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib {
namespace {

using UIKit::CGPoint;
using UIKit::UITouchPhase;

// A superview that counts the touch ends passed up the responder chain.
class EndCountingView : public UIKit::UIView {
 public:
  using UIView::UIView;
  void TouchesEnded(const UIKit::UITouchSet&, const UIKit::UIEvent*) override { ++Ends; }
  int Ends = 0;
};

class TapableViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  void SetUp() override {
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->MakeKeyAndVisible();
    parent_ = UIKit::MakeView<EndCountingView>(window_->Bounds());
    window_->AddSubview(parent_);
    view_ = UIKit::MakeView<TapableView>(UIKit::CGRect{40, 40, 200, 200});
    parent_->AddSubview(view_);
    view_->AddTappedHandler([this](TapableView& view) {
      EXPECT_EQ(&view, view_.get());
      ++taps_;
    });
    view_->SetDoubleTappedHandler([this](TapableView&) { ++doubleTaps_; });
  }

  // Two fingers down on the view and up again, as the window backend sends
  // them: one event per phase carrying both touches.
  void TwoFingerTouch() {
    auto& app = UIKit::UIApplication::SharedApplication();
    UIKit::UITouchSet touches{std::make_shared<UIKit::UITouch>(window_.get(), CGPoint{100, 100}, 1, 1.0),
                              std::make_shared<UIKit::UITouch>(window_.get(), CGPoint{150, 150}, 1, 1.0)};
    app.SendEvent(UIKit::UIEvent(UIKit::UIEventType::Touches, UIKit::UIEventSubtype::None, 1.0, touches));
    for (const auto& touch : touches) touch->Update(UITouchPhase::Ended, touch->LocationInView(nullptr), 1.1);
    app.SendEvent(UIKit::UIEvent(UIKit::UIEventType::Touches, UIKit::UIEventSubtype::None, 1.1, touches));
    ui_.Settle();
  }

  std::shared_ptr<UIKit::UIWindow> window_;
  std::shared_ptr<EndCountingView> parent_;
  std::shared_ptr<TapableView> view_;
  MelodeckTest::UIKitDriver ui_;
  int taps_ = 0;
  int doubleTaps_ = 0;
};

TEST_F(TapableViewTest, ATouchLostWhileTheFingerIsDownNeverTaps) {
  MelodeckTest::ExpectNoActionOnceTheTouchIsLost(*window_, "tapable view", [](UIKit::UIView& holder) {
    auto view = UIKit::MakeView<TapableView>(UIKit::CGRect{40, 40, 200, 200});
    auto taps = std::make_shared<int>(0);
    view->AddTappedHandler([taps](TapableView&) { ++*taps; });
    holder.AddSubview(view);
    return MelodeckTest::TouchedView{view, {100, 100}, {100, 100}, [taps] { return *taps > 0; }};
  });
}

TEST_F(TapableViewTest, OneTwoAndThreeTaps) {
  struct Row {
    int Taps;
    int Tapped;
    int DoubleTapped;
  };
  // Each touch end is reported on its own: the first tap of a double tap
  // reports a tap, and a third tap reports nothing.
  const Row rows[] = {{1, 1, 0}, {2, 1, 1}, {3, 1, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Taps);
    taps_ = doubleTaps_ = parent_->Ends = 0;
    ui_.Tap(*view_, row.Taps);
    EXPECT_EQ(taps_, row.Tapped);
    EXPECT_EQ(doubleTaps_, row.DoubleTapped);
    EXPECT_EQ(parent_->Ends, row.Taps);
  }
}

TEST_F(TapableViewTest, TwoFingersReportNothingAndOneFingerTapsAfterThemDo) {
  TwoFingerTouch();
  EXPECT_EQ(taps_, 0);
  EXPECT_EQ(parent_->Ends, 2);
  EXPECT_FALSE(view_->MultiTouchSeen());  // every finger has lifted
  ui_.Tap(*view_);
  EXPECT_EQ(taps_, 1);
  EXPECT_EQ(parent_->Ends, 3);
}

TEST_F(TapableViewTest, AThrowingHandlerIsLoggedAndStopsNothing) {
  MelodeckTest::LogCapture log;
  view_->AddTappedHandler([](TapableView&) { throw std::runtime_error("handler broke"); });
  int later = 0;
  view_->AddTappedHandler([&later](TapableView&) { ++later; });
  ui_.Tap(*view_);
  EXPECT_EQ(taps_, 1);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(parent_->Ends, 1);
  EXPECT_TRUE(log.Contains("handler broke"));
}

}  // namespace
}  // namespace QuorvelsLib

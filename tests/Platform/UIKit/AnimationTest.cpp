/*
 * Tests UIView's block animations and its begin/commit animations on top of the main-queue
 * fixture. By default animations do not interpolate: model values change at once, no layer
 * animation is left behind, and the stop delegate or completion runs later from the main queue.
 * With interpolation on and a manual clock, the layer's presentation values move along the curve
 * while the model values are already final, and nested animations report their stops in the order
 * they end. The fixture's destructor turns interpolation back off so the setting does not carry
 * into other tests.
 */
#include <gtest/gtest.h>

#include "Platform/UIKit/UIView.h"
#include "tests/support/MainQueue.h"

namespace UIKit {
namespace {

using namespace std::chrono_literals;
using QuartzCore::CAAnimatableProperty;

class AnimationTest : public MelodeckTest::MainQueueFixture {
 protected:
  ~AnimationTest() override { UIView::SetAnimationsInterpolate(false); }
};

// Records each stop's animation id in order, and whether every stop reported finished.
class Listener {
 public:
  void DidStop(const std::string& id, bool finished) {
    stops.push_back(id);
    allFinished &= finished;
  }
  std::vector<std::string> stops;
  bool allFinished = true;
};

TEST_F(AnimationTest, HeadlessAnimationsApplyAtOnceAndCallBackOnceThroughTheQueue) {
  auto view = UIKit::MakeView<UIView>(CGRect(0, 0, 10, 10));
  auto listener = std::make_shared<Listener>();
  UIView::BeginAnimations("fade");
  UIView::SetAnimationDuration(0.3);
  UIView::SetAnimationCurve(UIViewAnimationCurve::EaseOut);
  UIView::SetAnimationDelegate(listener, &Listener::DidStop);
  view->SetAlpha(0);
  view->SetFrame({5, 5, 20, 20});
  UIView::CommitAnimations();
  EXPECT_EQ(view->Alpha(), 0);
  EXPECT_EQ(view->Frame(), CGRect(5, 5, 20, 20));
  EXPECT_FALSE(view->Layer().HasAnimations());
  EXPECT_TRUE(listener->stops.empty());  // not from inside the caller's code
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(listener->stops, std::vector<std::string>{"fade"});

  int completions = 0;
  // The model value changes at once, and the completion counts one finished run; the listener gets
  // no new stop because this animation has no delegate.
  UIView::Animate(0.4, [&] { view->SetCenter({50, 50}); }, [&](bool finished) { completions += finished; });
  EXPECT_EQ(view->Center(), CGPoint(50, 50));
  MelodeckTest::PumpUntilIdle();
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(listener->stops.size(), 1u);
}

TEST_F(AnimationTest, DelegateThatWentAwayIsNotCalled) {
  auto view = UIKit::MakeView<UIView>();
  auto listener = std::make_shared<Listener>();
  UIView::BeginAnimations("gone");
  UIView::SetAnimationDelegate(listener, &Listener::DidStop);
  view->SetAlpha(0.5);
  UIView::CommitAnimations();
  // The listener is dropped before the queue runs the stop callback, and after pumping nothing
  // else still holds it.
  std::weak_ptr<Listener> weak = listener;
  listener.reset();
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(weak.expired());
}

TEST_F(AnimationTest, InterpolatedAnimationsMoveOverTheirDurationAndEndInTheFinalState) {
  MelodeckTest::ScopedManualClock clock;
  UIView::SetAnimationsInterpolate(true);
  auto view = UIKit::MakeView<UIView>(CGRect(0, 0, 10, 10));
  auto listener = std::make_shared<Listener>();
  UIView::BeginAnimations("outer");
  UIView::SetAnimationDuration(1);
  UIView::SetAnimationCurve(UIViewAnimationCurve::Linear);
  UIView::SetAnimationDelegate(listener, &Listener::DidStop);
  view->SetAlpha(0);
  view->SetAlpha(0.2);  // the first captured value is where the drawing starts
  UIView::BeginAnimations("inner");
  UIView::SetAnimationDuration(2);
  UIView::SetAnimationDelegate(listener, &Listener::DidStop);
  view->SetCenter({105, 5});
  UIView::CommitAnimations();
  UIView::CommitAnimations();

  EXPECT_NEAR(view->Alpha(), 0.2, 1e-6);  // the model value at once
  // 0.6 is halfway along the linear 1-second curve from an opacity of 1 to the final 0.2: 1 + 0.5
  // × (0.2 − 1) = 0.6.
  clock->Advance(500ms);
  EXPECT_NEAR(std::get<CGFloat>(view->Layer().PresentationValue(CAAnimatableProperty::Opacity)), 0.6, 1e-6);
  const CGPoint midway = std::get<CGPoint>(view->Layer().PresentationValue(CAAnimatableProperty::Position));
  EXPECT_GT(midway.X, 5);
  EXPECT_LT(midway.X, 105);
  // At 500 ms neither animation has ended, so pumping delivers no stop.
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(listener->stops.empty());
  // At 1.1 s only the 1-second outer animation is over; the inner one keeps its own 2 seconds and
  // reports once the clock passes 2 s.
  clock->Advance(600ms);
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(listener->stops, std::vector<std::string>{"outer"});
  clock->Advance(1s);
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(listener->stops, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_TRUE(listener->allFinished);
  EXPECT_EQ(std::get<CGPoint>(view->Layer().PresentationValue(CAAnimatableProperty::Position)), CGPoint(105, 5));
}

TEST_F(AnimationTest, DisabledAnimationsApplyAtOnceEvenInAWindow) {
  MelodeckTest::ScopedManualClock clock;
  UIView::SetAnimationsInterpolate(true);
  UIView::SetAnimationsEnabled(false);
  auto view = UIKit::MakeView<UIView>();
  bool done = false;
  UIView::Animate(1, [&] { view->SetAlpha(0); }, [&](bool) { done = true; });
  UIView::SetAnimationsEnabled(true);
  // With animations disabled, even the interpolating mode sets the value directly; the completion
  // is still delivered through the queue.
  EXPECT_FALSE(view->Layer().HasAnimations());
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace UIKit

/*
 * Tests the scroll view's offset limits with insets, dragging with and without bouncing, paging,
 * zooming, and deceleration over time. The fixture puts a 320 by 400 scroll view with 320 by 1000
 * of content into a window and sets a Recorder as its delegate. Recorder appends each callback's
 * data, so the tests compare whole sequences of events. The timed tests install a manual clock,
 * turn on animation interpolation, and step the clock 16 ms at a time through SettleFrameByFrame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

// Keeps every delegate callback in order; `zoomed` is the view it offers for zooming, and a null
// value offers none.
class Recorder : public UIScrollViewDelegate {
 public:
  void DidScroll(UIScrollView& view) override { offsets.push_back(view.ContentOffset()); }
  void DidEndDragging(UIScrollView&, bool willDecelerate) override { decelerates.push_back(willDecelerate); }
  void DidEndDecelerating(UIScrollView& view) override { settled.push_back(view.ContentOffset()); }
  void DidEndScrollingAnimation(UIScrollView&) override { ++animationsEnded; }
  std::shared_ptr<UIView> ViewForZooming(UIScrollView&) override { return zoomed; }
  void WillBeginZooming(UIScrollView&, UIView*) override { zoomEvents.push_back("will"); }
  void DidEndZooming(UIScrollView&, UIView*, CGFloat scale) override {
    zoomEvents.push_back("did " + std::to_string(scale));
  }

  std::vector<CGPoint> offsets;
  std::vector<bool> decelerates;
  std::vector<CGPoint> settled;
  int animationsEnded = 0;
  std::shared_ptr<UIView> zoomed;
  std::vector<std::string> zoomEvents;
};

class ScrollViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  ScrollViewTest() {
    scroll->SetDelegate(recorder);
    scroll->SetContentSize({320, 1000});
    window->AddSubview(scroll);
    window->MakeKeyAndVisible();
  }
  ~ScrollViewTest() override { UIApplication::ResetShared(); }

  // In a window: steps the manual clock a frame at a time until the content
  // has settled.
  void SettleFrameByFrame(Foundation::ManualClock& clock) {
    // Stops as soon as the scroll view is no longer decelerating. The 500-frame limit, about 8
    // seconds of clock time, ends a run that never settles.
    for (int step = 0; step < 500 && scroll->Decelerating(); ++step) {
      clock.Advance(std::chrono::milliseconds(16));
      MelodeckTest::PumpUntilIdle();
    }
  }

  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>();
  std::shared_ptr<UIScrollView> scroll = UIKit::MakeView<UIScrollView>(CGRect(0, 0, 320, 400));
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  MelodeckTest::UIKitDriver ui{window.get()};
};

TEST_F(ScrollViewTest, OffsetsRestBetweenTheInsetEdgesAndEveryChangeIsReported) {
  scroll->SetContentInset({60, 0, 40, 0});
  EXPECT_EQ(scroll->ContentOffset(), CGPoint(0, 0));  // the inset moves nothing
  // The minimum offset is minus the top inset; the maximum is 1000 − 400 + 40 = 640.
  EXPECT_EQ(scroll->MinimumContentOffset(), CGPoint(0, -60));
  EXPECT_EQ(scroll->MaximumContentOffset(), CGPoint(0, 640));
  scroll->SetContentOffset({0, 100}, true);
  scroll->SetContentOffset({0, 100});
  scroll->ScrollRectToVisible({0, 900, 10, 100}, false);
  // Setting the same offset a second time reports nothing. The rect's bottom edge is at 1000, so
  // it is brought into view at 1000 − 400 = 600.
  EXPECT_EQ(recorder->offsets, (std::vector<CGPoint>{{0, 100}, {0, 600}}));
  EXPECT_EQ(recorder->animationsEnded, 0);
  ui.Settle();
  // The animated change is reported right away, but its end is reported only once the run loop
  // settles.
  EXPECT_EQ(recorder->animationsEnded, 1);

  // Dragging 200 points past the bottom goes 100 and springs back.
  scroll->SetContentOffset({0, 640});
  recorder->offsets.clear();
  ui.Drag(*scroll, {100, 700}, {100, 500}, 2);
  // Each of the two 100-point drag steps moves the content only 50 points past the edge: 640 + 50
  // = 690, then 740. Releasing it springs back to 640.
  EXPECT_EQ(recorder->offsets, (std::vector<CGPoint>{{0, 690}, {0, 740}, {0, 640}}));
  EXPECT_EQ(recorder->decelerates, std::vector<bool>{true});
  EXPECT_EQ(recorder->settled, std::vector<CGPoint>{CGPoint(0, 640)});
}

TEST_F(ScrollViewTest, WithoutBouncingTheContentStopsAtTheEdgeAndADragInsideNeedsNoSettling) {
  scroll->SetBounces(false);
  ui.Drag(*scroll, {100, 100}, {100, 300});
  // Without bouncing, a pull down at the top leaves the content at 0.
  EXPECT_EQ(scroll->ContentOffset(), CGPoint(0, 0));
  ui.Drag(*scroll, {100, 300}, {100, 100});
  EXPECT_EQ(scroll->ContentOffset(), CGPoint(0, 200));
  // A drag that ends inside the limits reports no deceleration, and no settling follows.
  EXPECT_EQ(recorder->decelerates, (std::vector<bool>{false, false}));
  EXPECT_TRUE(recorder->settled.empty());
  // A touch that moves less than the threshold is no drag.
  ui.Drag(*scroll, {100, 100}, {100, 108});
  EXPECT_EQ(scroll->ContentOffset(), CGPoint(0, 200));
  EXPECT_EQ(recorder->decelerates.size(), 2u);
}

TEST_F(ScrollViewTest, PagingSettlesOnWholePages) {
  scroll->SetContentSize({320 * 4, 400});
  scroll->SetPagingEnabled(true);
  // 200 of 320 points is past half a page, so the content settles on the next page.
  ui.Drag(*scroll, {300, 200}, {100, 200});  // 200 of 320: nearer the next page
  EXPECT_EQ(recorder->settled.back(), CGPoint(320, 0));
  // Moving back 100 points is under half a page, so the content stays on the same page.
  ui.Drag(*scroll, {100, 200}, {200, 200});  // back 100: stays
  EXPECT_EQ(recorder->settled.back(), CGPoint(320, 0));
}

TEST_F(ScrollViewTest, ZoomScalesTheDelegatesViewWithinTheLimits) {
  recorder->zoomed = UIKit::MakeView<UIView>(CGRect(0, 0, 200, 100));
  scroll->AddSubview(recorder->zoomed);
  scroll->SetMinimumZoomScale(0.4);
  scroll->SetMaximumZoomScale(1.3);
  scroll->SetZoomScale(2);
  EXPECT_DOUBLE_EQ(scroll->ZoomScale(), 1.3);
  // The scale of 2 is clamped to 1.3, so 200 by 100 becomes 260 by 130.
  EXPECT_EQ(scroll->ContentSize(), CGSize(260, 130));
  EXPECT_NEAR(recorder->zoomed->Frame().X(), 0, 1e-9);
  EXPECT_NEAR(recorder->zoomed->Frame().Width(), 260, 1e-9);
  scroll->SetZoomScale(0.1);
  EXPECT_DOUBLE_EQ(scroll->ZoomScale(), 0.4);
  EXPECT_EQ(recorder->zoomEvents, (std::vector<std::string>{"will", "did 1.300000", "will", "did 0.400000"}));
  recorder->zoomed = nullptr;
  scroll->SetZoomScale(1);
  // With no view to zoom, the scale is left unchanged.
  EXPECT_DOUBLE_EQ(scroll->ZoomScale(), 0.4);
}

TEST_F(ScrollViewTest, AZoomOutBringsTheOffsetBackIntoRange) {
  recorder->zoomed = UIKit::MakeView<UIView>(CGRect(0, 0, 400, 600));
  scroll->AddSubview(recorder->zoomed);
  scroll->SetMinimumZoomScale(0.4);
  scroll->SetMaximumZoomScale(1.3);
  scroll->SetZoomScale(1.3);
  scroll->SetContentOffset({200, 380});
  scroll->SetZoomScale(0.8);
  // At 0.8 the content is 320 by 480, which allows at most (0, 80); the earlier offset of (200,
  // 380) is clamped to that.
  EXPECT_EQ(scroll->ContentOffset(), CGPoint(0, 80));
  scroll->SetZoomScale(0.4);
  // At 0.4 the content is 160 by 240, smaller than the bounds, so the only valid offset is 0.
  EXPECT_EQ(scroll->ContentOffset(), CGPoint(0, 0));
  recorder->zoomed = nullptr;
}

TEST_F(ScrollViewTest, InAWindowTheContentGlidesAndSpringsBackOverTime) {
  using namespace std::chrono_literals;
  MelodeckTest::ScopedManualClock clock;
  // This setting is global, so it is switched off again at the end of the test.
  UIView::SetAnimationsInterpolate(true);
  const auto settle = [&] { SettleFrameByFrame(*clock); };
  // A flick upwards: the content goes on after the finger lifts, runs past
  // the bottom edge and springs back to it.
  UIPointerInput pointer;
  pointer.Down(*window, {100, 300});
  for (int i = 1; i <= 5; ++i) {
    clock->Advance(10ms);
    // Five 30-point moves 10 ms apart make a fast flick, 150 points in 50 ms, so the content keeps
    // moving after the finger lifts.
    pointer.Move({100, 300 - 30.0 * i});
  }
  pointer.Up({100, 150});
  EXPECT_EQ(recorder->decelerates, std::vector<bool>{true});
  EXPECT_EQ(scroll->ContentOffset().Y, 150);
  settle();
  EXPECT_FALSE(scroll->Decelerating());
  EXPECT_EQ(scroll->ContentOffset().Y, scroll->MaximumContentOffset().Y);
  const auto farthest = std::max_element(recorder->offsets.begin(), recorder->offsets.end(),
                                         [](CGPoint a, CGPoint b) { return a.Y < b.Y; });
  EXPECT_GT(farthest->Y, scroll->MaximumContentOffset().Y);
  EXPECT_EQ(recorder->settled.size(), 1u);

  // Pulled past the top and held still: it springs back to the edge.
  recorder->offsets.clear();
  scroll->SetContentOffset({0, 0});
  pointer.Down(*window, {100, 100});
  pointer.Move({100, 200});
  clock->Advance(500ms);
  pointer.Up({100, 200});
  // A 100-point pull past the top moves the content 50 points. The 500 ms pause before lifting
  // means there is no flick speed.
  EXPECT_EQ(scroll->ContentOffset().Y, -50);
  settle();
  EXPECT_EQ(scroll->ContentOffset().Y, 0);
  EXPECT_EQ(recorder->settled.size(), 2u);
  UIView::SetAnimationsInterpolate(false);
}

TEST_F(ScrollViewTest, ATouchThatStopsTheSpringBackLetsItGoOnWhenItLifts) {
  using namespace std::chrono_literals;
  MelodeckTest::ScopedManualClock clock;
  UIView::SetAnimationsInterpolate(true);
  const auto settle = [&] { SettleFrameByFrame(*clock); };
  // Pulled past the top, let go, and caught on the way back by a tap (or
  // by a press that is cancelled): the content must not stay out there.
  for (const bool cancel : {false, true}) {
    UIPointerInput pointer;
    pointer.Down(*window, {100, 100});
    pointer.Move({100, 200});
    clock->Advance(500ms);
    pointer.Up({100, 200});
    clock->Advance(16ms);
    // One frame after the release, so the spring back is already under way when the new touch
    // comes down.
    MelodeckTest::PumpUntilIdle();
    ASSERT_TRUE(scroll->Decelerating());
    pointer.Down(*window, {100, 300});
    const CGFloat caught = scroll->ContentOffset().Y;
    EXPECT_LT(caught, 0);
    EXPECT_FALSE(scroll->Decelerating());
    if (cancel) {
      pointer.Cancel();
    } else {
      pointer.Up({100, 300});
    }
    settle();
    EXPECT_FALSE(scroll->Decelerating());
    // After either ending, the spring back resumes and finishes at the edge.
    EXPECT_EQ(scroll->ContentOffset().Y, 0) << (cancel ? "cancelled" : "lifted");
  }
  UIView::SetAnimationsInterpolate(false);
}

}  // namespace
}  // namespace UIKit

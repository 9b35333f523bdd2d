/*
 * Tests the view tree: how autoresizing shares a parent's size change among a child's flexible
 * parts, moving and reordering subviews along with their layers and move hooks, tag lookup, hit
 * testing and point conversion through transforms, first-responder changes, deferred layout and
 * cached drawing, and the main-thread contract in checked builds. Small UIView subclasses record
 * hooks, responder notices, and layout and draw calls, so each test can check them by count or
 * order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <thread>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/Foundation/Contracts.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"

namespace UIKit {
namespace {

class ViewTreeTest : public MelodeckTest::MainQueueFixture {};

struct AutoresizeCase {
  const char* name;
  unsigned mask;
  CGRect expected;
};

// The width grows by 50 and the height by 100; the flexible parts split each change in proportion
// to their current sizes, and rigid parts keep their size.
TEST_F(ViewTreeTest, AutoresizingMasksShareTheChangeAmongFlexibleParts) {
  // Parent 100 x 100 grows to 150 x 200; the child starts at (10, 10, 30, 30),
  // so its margins are 10 and 60 on both axes.
  const AutoresizeCase cases[] = {
      {"none", UIViewAutoresizingNone, {10, 10, 30, 30}},
      {"left margin", UIViewAutoresizingFlexibleLeftMargin, {60, 10, 30, 30}},
      {"width", UIViewAutoresizingFlexibleWidth, {10, 10, 80, 30}},
      {"right margin", UIViewAutoresizingFlexibleRightMargin, {10, 10, 30, 30}},
      {"top margin", UIViewAutoresizingFlexibleTopMargin, {10, 110, 30, 30}},
      {"height", UIViewAutoresizingFlexibleHeight, {10, 10, 30, 130}},
      {"bottom margin", UIViewAutoresizingFlexibleBottomMargin, {10, 10, 30, 30}},
      {"width and height", UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, {10, 10, 80, 130}},
      {"both side margins", UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
       {10 + 50.0 * 10 / 70, 10, 30, 30}},
      {"all horizontal",
       UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin,
       {15, 10, 45, 30}},
      {"all four margins",
       UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
           UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin,
       {10 + 50.0 * 10 / 70, 10 + 100.0 * 10 / 70, 30, 30}},
  };
  for (const AutoresizeCase& c : cases) {
    auto parent = UIKit::MakeView<UIView>(CGRect(0, 0, 100, 100));
    auto child = UIKit::MakeView<UIView>(CGRect(10, 10, 30, 30));
    child->SetAutoresizingMask(c.mask);
    parent->AddSubview(child);
    parent->SetFrame({0, 0, 150, 200});
    const CGRect f = child->Frame();
    EXPECT_NEAR(f.X(), c.expected.X(), 1e-9) << c.name;
    EXPECT_NEAR(f.Y(), c.expected.Y(), 1e-9) << c.name;
    EXPECT_NEAR(f.Width(), c.expected.Width(), 1e-9) << c.name;
    EXPECT_NEAR(f.Height(), c.expected.Height(), 1e-9) << c.name;
  }
  auto parent = UIKit::MakeView<UIView>(CGRect(0, 0, 100, 100));
  auto child = UIKit::MakeView<UIView>(CGRect(10, 10, 30, 30));
  child->SetAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  parent->AddSubview(child);
  // With autoresizing turned off on the parent, even a flexible-width child keeps its frame when
  // the parent's bounds change.
  parent->SetAutoresizesSubviews(false);
  parent->SetBounds({0, 0, 300, 300});
  EXPECT_EQ(child->Frame(), CGRect(10, 10, 30, 30));
}

class HookView : public UIView {
 public:
  using UIView::UIView;
  // A null superview means the view is being removed, which is logged as will-leave instead of
  // will-move.
  void WillMoveToSuperview(UIView* view) override { events.push_back(view ? "will-move" : "will-leave"); }
  void DidMoveToSuperview() override { events.push_back("did-move"); }
  void WillMoveToWindow(UIWindow* window) override { events.push_back(window ? "will-window" : "will-unwindow"); }
  void DidMoveToWindow() override { events.push_back("did-window"); }
  std::vector<std::string> events;
};

TEST_F(ViewTreeTest, AddingAViewThatHasAParentMovesItAndReorders) {
  auto window = UIKit::MakeView<UIWindow>();
  auto a = UIKit::MakeView<UIView>(), b = UIKit::MakeView<UIView>();
  auto child = UIKit::MakeView<HookView>();
  auto other = UIKit::MakeView<UIView>();
  window->AddSubview(b);
  a->AddSubview(child);
  a->AddSubview(other);
  EXPECT_EQ(child->Superview(), a.get());
  EXPECT_EQ(child->Window(), nullptr);

  // A move goes straight from a to b with no will-leave; because b is in the window, the window
  // hooks fire here and not on the earlier add to a.
  b->AddSubview(child);  // moves into the window's tree
  EXPECT_TRUE(std::find(a->Subviews().begin(), a->Subviews().end(), child) == a->Subviews().end());
  EXPECT_EQ(child->Superview(), b.get());
  EXPECT_EQ(child->Window(), window.get());
  EXPECT_EQ(child->Layer().Superlayer(), &b->Layer());
  // Only the other view's layer remains under a, so the view's layer moved along with it.
  EXPECT_EQ(a->Layer().Sublayers().size(), 1u);
  EXPECT_EQ(child->events,
            (std::vector<std::string>{"will-move", "did-move", "will-move", "will-window", "did-move", "did-window"}));

  auto front = UIKit::MakeView<UIView>();
  b->AddSubview(front);
  b->AddSubview(child);  // already here: to the front, view and layer alike
  EXPECT_EQ(b->Subviews().back(), child);
  EXPECT_EQ(b->Layer().Sublayers().back().get(), &child->Layer());
  b->SendSubviewToBack(child.get());
  EXPECT_EQ(b->Subviews().front(), child);
  b->BringSubviewToFront(child.get());
  EXPECT_EQ(b->Subviews().back(), child);
  // Inserting below front leaves b with exactly these two subviews, child then front.
  b->InsertSubviewBelow(child, front.get());
  EXPECT_EQ(b->Subviews(), (std::vector<std::shared_ptr<UIView>>{child, front}));

  // Adding an ancestor beneath its own descendant would form a cycle and throws.
  EXPECT_THROW(child->AddSubview(b), std::invalid_argument);
  child->events.clear();
  child->RemoveFromSuperview();
  EXPECT_EQ(child->Superview(), nullptr);
  // Removal runs both will hooks first, then both did hooks.
  EXPECT_EQ(child->events, (std::vector<std::string>{"will-leave", "will-unwindow", "did-move", "did-window"}));
}

TEST_F(ViewTreeTest, ViewWithTagSearchesDepthFirstFromItself) {
  auto root = UIKit::MakeView<UIView>();
  auto left = UIKit::MakeView<UIView>(), right = UIKit::MakeView<UIView>(), deep = UIKit::MakeView<UIView>();
  left->AddSubview(deep);
  root->AddSubview(left);
  root->AddSubview(right);
  deep->SetTag(7);
  right->SetTag(7);
  root->SetTag(1);
  // The search checks the receiver first, so root matches its own tag.
  EXPECT_EQ(root->ViewWithTag(1), root);
  // Left's subtree is searched before right, so deep is found even though right also carries tag
  // 7.
  EXPECT_EQ(root->ViewWithTag(7), deep);
  EXPECT_EQ(right->ViewWithTag(7), right);
  EXPECT_EQ(root->ViewWithTag(99), nullptr);
}

TEST_F(ViewTreeTest, HitTestingSkipsHiddenInertAndTransparentViewsAndFollowsTransforms) {
  auto window = UIKit::MakeView<UIWindow>(CGRect(0, 0, 320, 480));
  EXPECT_EQ(window->HitTest({10, 10}, nullptr), nullptr);  // a window starts hidden
  window->MakeKeyAndVisible();
  auto back = UIKit::MakeView<UIView>(CGRect(0, 0, 320, 480));
  auto covered = UIKit::MakeView<UIView>(CGRect(0, 0, 100, 100));
  auto hidden = UIKit::MakeView<UIView>(CGRect(0, 0, 100, 100));
  auto inert = UIKit::MakeView<UIView>(CGRect(100, 0, 100, 100));
  auto inertChild = UIKit::MakeView<UIView>(CGRect(0, 0, 50, 50));
  auto faint = UIKit::MakeView<UIView>(CGRect(200, 0, 100, 100));
  auto turned = UIKit::MakeView<UIView>(CGRect(0, 200, 100, 20));
  window->AddSubview(back);
  back->AddSubview(covered);
  back->AddSubview(hidden);
  back->AddSubview(inert);
  inert->AddSubview(inertChild);
  back->AddSubview(faint);
  back->AddSubview(turned);
  hidden->SetHidden(true);
  inert->SetUserInteractionEnabled(false);
  // An alpha this low makes the view count as transparent for hit testing.
  faint->SetAlpha(0.005);
  // A quarter turn about its centre (50, 210): it now spans y 160..260, x 40..60.
  turned->SetTransform(CGAffineTransform::MakeRotation(std::numbers::pi / 2));

  EXPECT_EQ(window->HitTest({50, 50}, nullptr), covered);     // the hidden view on top is skipped
  EXPECT_EQ(window->HitTest({110, 10}, nullptr), back);       // neither the inert view nor its child
  EXPECT_EQ(window->HitTest({250, 50}, nullptr), back);       // nearly transparent
  EXPECT_EQ(window->HitTest({50, 170}, nullptr), turned);     // inside the turned bar
  EXPECT_EQ(window->HitTest({90, 210}, nullptr), back);       // where the bar was before turning
  EXPECT_EQ(window->HitTest({400, 10}, nullptr), nullptr);    // outside the window

  // Tracing it: (50, 170) is (0, -40) from the centre (50, 210); undoing the quarter turn gives
  // (-40, 0), and adding the local centre (50, 10) gives (10, 10).
  const CGPoint local = turned->ConvertPointFromView({50, 170}, nullptr);
  EXPECT_NEAR(local.X, 10, 1e-9);
  EXPECT_NEAR(local.Y, 10, 1e-9);
  const CGPoint back2 = turned->ConvertPointToView(local, window.get());
  EXPECT_NEAR(back2.X, 50, 1e-9);
  EXPECT_NEAR(back2.Y, 170, 1e-9);
  // Covered sits at x 0 and faint at x 200 in the same parent, so the rect shifts by -200.
  EXPECT_EQ(covered->ConvertRectToView({0, 0, 10, 10}, faint.get()), CGRect(-200, 0, 10, 10));
}

class FocusView : public UIView {
 public:
  using UIView::UIView;
  bool CanBecomeFirstResponder() const override { return true; }
  bool CanResignFirstResponder() const override { return canResign; }
  void DidBecomeFirstResponder() override { ++became; }
  void DidResignFirstResponder() override { ++resigned; }
  int became = 0, resigned = 0;
  bool canResign = true;
};

TEST_F(ViewTreeTest, FirstResponderChangesNotifyOncePerRealChange) {
  auto window = UIKit::MakeView<UIWindow>();
  auto a = UIKit::MakeView<FocusView>(), b = UIKit::MakeView<FocusView>();
  auto outside = UIKit::MakeView<FocusView>();
  auto plain = UIKit::MakeView<UIView>();
  window->AddSubview(a);
  window->AddSubview(b);
  window->AddSubview(plain);

  // Becoming first responder needs both a window and a view that can become first responder.
  EXPECT_FALSE(outside->BecomeFirstResponder());  // not in a window
  EXPECT_FALSE(plain->BecomeFirstResponder());    // cannot
  EXPECT_TRUE(a->BecomeFirstResponder());
  EXPECT_TRUE(a->BecomeFirstResponder());  // already: no second notice
  EXPECT_EQ(a->became, 1);
  EXPECT_TRUE(b->BecomeFirstResponder());
  EXPECT_EQ(a->resigned, 1);
  EXPECT_FALSE(a->IsFirstResponder());
  EXPECT_EQ(window->FirstResponder(), b);

  b->canResign = false;
  // B refuses to resign, so the switch fails and B keeps first-responder status.
  EXPECT_FALSE(a->BecomeFirstResponder());
  EXPECT_TRUE(b->IsFirstResponder());
  b->canResign = true;
  EXPECT_TRUE(b->ResignFirstResponder());
  EXPECT_TRUE(b->ResignFirstResponder());  // not first any more: nothing happens
  EXPECT_EQ(b->resigned, 1);

  EXPECT_TRUE(a->BecomeFirstResponder());
  a->RemoveFromSuperview();  // leaving the window takes the first responder along
  // Removal counts as a real change, so a gets its second resign notice.
  EXPECT_EQ(a->resigned, 2);
  EXPECT_EQ(window->FirstResponder(), nullptr);
}

class CountingView : public UIView {
 public:
  using UIView::UIView;
  void LayoutSubviews() override { ++layouts; }
  void DrawRect(const CGRect&) override {
    ++draws;
    UIColor::RedColor()->SetFill();
    UIGraphicsGetCurrentContext()->FillRect(Bounds());
  }
  int layouts = 0, draws = 0;
};

TEST_F(ViewTreeTest, LayoutRunsAfterTheCurrentWorkAndDrawingIsCached) {
  auto window = UIKit::MakeView<UIWindow>(CGRect(0, 0, 50, 50));
  window->MakeKeyAndVisible();
  auto view = UIKit::MakeView<CountingView>(CGRect(0, 0, 10, 10));
  window->AddSubview(view);
  // Layout is deferred, and pumping the main queue runs it once after the view joins the window.
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(view->layouts, 1);
  view->SetNeedsLayout();
  // Repeated requests coalesce into one pending layout, and nothing runs until the queue is
  // pumped.
  view->SetNeedsLayout();
  EXPECT_EQ(view->layouts, 1);
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(view->layouts, 2);
  view->SetFrame({0, 0, 20, 20});  // a size change asks for layout
  // LayoutIfNeeded runs a pending layout immediately, without pumping the queue.
  view->LayoutIfNeeded();
  EXPECT_EQ(view->layouts, 3);

  CoreGraphics::CGBitmapContext target(50, 50);
  window->Layer().RenderInContext(target);
  // The second render reuses the cached drawing, so DrawRect is not called again.
  window->Layer().RenderInContext(target);
  EXPECT_EQ(view->draws, 1);
  // Marks the cached drawing stale, so the next render calls DrawRect again.
  view->SetNeedsDisplay();
  window->Layer().RenderInContext(target);
  EXPECT_EQ(view->draws, 2);
}

// The checked builds stop a view change made off the main thread where it is
// made, not in the drawing or layout it would later corrupt.
TEST_F(ViewTreeTest, ViewChangesFromAnotherThreadAbortInTheCheckedBuild) {
  if (!Foundation::kContractsChecked) GTEST_SKIP() << "this build leaves the contract checks out";
  // The threadsafe death-test style runs the test's code in a freshly started child process
  // instead of a forked copy, which suits a test that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto view = UIKit::MakeView<UIView>(CGRect(0, 0, 10, 10));
  // Joins before returning, so any abort happens inside the statement EXPECT_DEATH is watching.
  const auto onOtherThread = [](const std::function<void()>& change) {
    std::thread other(change);
    other.join();
  };
  // The abort message names the method that broke the contract, as the pattern requires.
  EXPECT_DEATH(onOtherThread([&] { view->SetFrame({0, 0, 20, 20}); }), "main-thread contract broken in .*SetFrame");
  EXPECT_DEATH(onOtherThread([&] { view->AddSubview(UIKit::MakeView<UIView>()); }), "main-thread contract broken");
  EXPECT_DEATH(onOtherThread([&] { view->SetNeedsDisplay(); }), "main-thread contract broken in .*SetNeedsDisplay");
  // On the main thread the same changes go through.
  view->SetFrame({0, 0, 20, 20});
  EXPECT_EQ(view->Frame().Size.Width, 20);
}

}  // namespace
}  // namespace UIKit

// How the window delivers a touch to the view it began in, driven as a
// person does: a view that can no longer take part while the finger is down
// hears one cancel and nothing more, so the views that act when a touch
// ends (tab bar, picker, text view, table rows) never act on it; a drag that
// begins on a control in a list row scrolls the list unless the control
// follows drags itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIPageControl.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITabBar.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/LostTouch.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

using MelodeckTest::TouchedView;

// Writes the touch handlers it hears into `events`.
class RecordingView : public UIView {
 public:
  using UIView::UIView;
  // Each handler only appends its name, so the vector shows the exact order in which the window
  // delivered events.
  void TouchesBegan(const UITouchSet&, const UIEvent*) override { events.push_back("began"); }
  void TouchesMoved(const UITouchSet&, const UIEvent*) override { events.push_back("moved"); }
  void TouchesEnded(const UITouchSet&, const UIEvent*) override { events.push_back("ended"); }
  void TouchesCancelled(const UITouchSet&, const UIEvent*) override { events.push_back("cancelled"); }
  std::vector<std::string> events;
};

// One wheel of five rows; picks counts DidSelectRow calls, so any selection shows up.
class OneWheel : public UIPickerViewModel {
 public:
  int NumberOfComponents(UIPickerView&) override { return 1; }
  int NumberOfRowsInComponent(UIPickerView&, int) override { return 5; }
  void DidSelectRow(UIPickerView&, int, int) override { ++picks; }
  int picks = 0;
};

class ThreeRows : public UITableViewSource {
 public:
  int NumberOfRowsInSection(UITableView&, int) override { return 3; }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView&, NSIndexPath) override {
    return UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Default, "");
  }
  // Counts row selections, which is how a test sees whether a tap reached a row.
  void DidSelectRowAtIndexPath(UITableView&, NSIndexPath) override { ++selections; }
  int selections = 0;
};

// Thirty rows; the third holds `control`.
class RowsWithAControl : public UITableViewSource {
 public:
  // Adds the one shared control to row 2's content view each time that cell is made, so the same
  // object moves into the new cell.
  explicit RowsWithAControl(std::shared_ptr<UIControl> control) : control_(std::move(control)) {}
  int NumberOfRowsInSection(UITableView&, int) override { return 30; }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView&, NSIndexPath path) override {
    auto cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Default, "");
    if (path.Row == 2) cell->ContentView()->AddSubview(control_);
    return cell;
  }
  void DidSelectRowAtIndexPath(UITableView&, NSIndexPath) override { ++selections; }
  int selections = 0;

 private:
  std::shared_ptr<UIControl> control_;
};

// The touch events a control sends, by name.
std::shared_ptr<std::vector<std::string>> RecordTouchEvents(UIControl& control) {
  // The vector is shared, so the target lambdas that capture it keep it alive after this function
  // returns.
  auto events = std::make_shared<std::vector<std::string>>();
  const std::pair<unsigned, const char*> names[] = {{UIControlEventTouchDown, "down"},
                                                    {UIControlEventTouchUpInside, "up inside"},
                                                    {UIControlEventTouchUpOutside, "up outside"},
                                                    {UIControlEventTouchCancel, "cancel"}};
  for (const auto& [event, name] : names) {
    control.AddTarget(event, [events, name](UIControl&) { events->push_back(name); });
  }
  return events;
}

// Midpoint of the view's bounds shifted by offset, converted with a null target view into the
// coordinates the tests pass as window points.
CGPoint MiddleInWindow(const UIView& view, CGPoint offset = {}) {
  const CGRect b = view.Bounds();
  return view.ConvertPointToView({b.MidX() + offset.X, b.MidY() + offset.Y}, nullptr);
}

class TouchDeliveryTest : public MelodeckTest::MainQueueFixture {
 protected:
  TouchDeliveryTest() { window_->MakeKeyAndVisible(); }
  // Resets the shared application object so state from one test does not reach the next.
  ~TouchDeliveryTest() override { UIApplication::ResetShared(); }

  // A list over the window with `control` in its third row.
  std::shared_ptr<UITableView> ShowListWith(const std::shared_ptr<UIControl>& control) {
    auto table = UIKit::MakeView<UITableView>(CGRect(0, 20, 320, 460));
    // The fixture keeps the source so tests can read its selection count.
    source_ = std::make_shared<RowsWithAControl>(control);
    table->SetSource(source_);
    window_->AddSubview(table);
    // Settling lets the table lay out its rows, so the control is in the window before a drag
    // begins.
    ui_.Settle();
    return table;
  }

  std::shared_ptr<UIWindow> window_ = UIKit::MakeView<UIWindow>();
  MelodeckTest::UIKitDriver ui_{window_.get()};
  std::shared_ptr<RowsWithAControl> source_;
};

TEST_F(TouchDeliveryTest, AViewThatLosesTheTouchHearsOneCancelAndNothingMore) {
  struct Case {
    const char* name;
    std::function<void(UIView& holder, UIView& view)> lose;  // null: nothing lost
    std::vector<std::string> heard;
  };
  // Two drag steps give two moves when nothing is lost. Removing the view, hiding its holder, or
  // disabling interaction midway each yield a single cancel.
  const Case cases[] = {
      {"kept", nullptr, {"began", "moved", "moved", "ended"}},
      {"removed", [](UIView&, UIView& view) { view.RemoveFromSuperview(); }, {"began", "cancelled"}},
      {"holder hidden", [](UIView& holder, UIView&) { holder.SetHidden(true); }, {"began", "cancelled"}},
      {"closed to touches", [](UIView&, UIView& view) { view.SetUserInteractionEnabled(false); },
       {"began", "cancelled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto holder = UIKit::MakeView<UIView>(CGRect(0, 0, 320, 200));
    auto view = UIKit::MakeView<RecordingView>(CGRect(20, 20, 200, 100));
    holder->AddSubview(view);
    window_->AddSubview(holder);
    // The callback runs while the finger is still down, between the drag's steps.
    ui_.DragInWindow({40, 40}, {60, 60}, 2, [&] {
      if (c.lose) c.lose(*holder, *view);
    });
    EXPECT_EQ(view->events, c.heard);
    // Removing the holder gives each case a clean window.
    holder->RemoveFromSuperview();
  }
}

TEST_F(TouchDeliveryTest, ViewsThatActWhenATouchEndsNeverActOnALostTouch) {
  struct Kind {
    const char* name;
    MelodeckTest::TouchedViewMaker make;
  };
  const Kind kinds[] = {
      {"tab bar",
       [](UIView& holder) {
         // Placed at y 431 with the bar's own height, so it sits at the window's bottom edge.
         auto bar = UIKit::MakeView<UITabBar>(CGRect(0, 431, 320, UITabBar::kHeight));
         bar->SetItems({std::make_shared<UITabBarItem>("One", nullptr, 0),
                        std::make_shared<UITabBarItem>("Two", nullptr, 1)});
         auto switched = std::make_shared<bool>(false);
         bar->SetSelectionHandler([switched](std::size_t) { *switched = true; });
         holder.AddSubview(bar);
         // The touch is on the second slot, so a finished tap would change the selection and set
         // switched.
         const CGRect slot = bar->SlotRect(1);
         const CGPoint at = bar->ConvertPointToView({slot.MidX(), slot.MidY()}, nullptr);
         return TouchedView{bar, at, at, [switched] { return *switched; }};
       }},
      {"picker",
       [](UIView& holder) {
         auto picker = UIKit::MakeView<UIPickerView>(CGRect(0, 100, 320, 216));
         auto model = std::make_shared<OneWheel>();
         picker->SetModel(model);
         holder.AddSubview(picker);
         // One row below the band.
         const CGPoint at = MiddleInWindow(*picker, {0, UIPickerViewDelegate::kRowHeight});
         // The picker's action is any DidSelectRow call, counted by the model.
         return TouchedView{picker, at, at, [model] { return model->picks > 0; }};
       }},
      {"text view",
       [](UIView& holder) {
         auto text = UIKit::MakeView<UITextView>(CGRect(20, 100, 280, 120));
         holder.AddSubview(text);
         const CGPoint at = MiddleInWindow(*text);
         // For a text view the action is becoming first responder.
         return TouchedView{text, at, at, [text] { return text->IsFirstResponder(); }};
       }},
      {"table row",
       [](UIView& holder) {
         auto table = UIKit::MakeView<UITableView>(CGRect(0, 20, 320, 300));
         auto source = std::make_shared<ThreeRows>();
         table->SetSource(source);
         holder.AddSubview(table);
         // Layout runs first so rows exist at the touched point, 22 points down in the table's own
         // coordinates.
         table->LayoutIfNeeded();
         const CGPoint at = table->ConvertPointToView({160, 22}, nullptr);
         return TouchedView{table, at, at, [source] { return source->selections > 0; }};
       }},
  };
  for (const Kind& kind : kinds) MelodeckTest::ExpectNoActionOnceTheTouchIsLost(*window_, kind.name, kind.make);
}

TEST_F(TouchDeliveryTest, ADragFromAControlInARowScrollsTheListUnlessTheControlFollowsDrags) {
  struct Kind {
    const char* name;
    std::function<std::shared_ptr<UIControl>()> make;
    bool listScrolls;
    std::vector<std::string> events;
  };
  // Buttons, text fields and page controls give the drag to the list and get a cancel. Sliders and
  // switches keep it, so the list stays still and they end with up outside.
  const Kind kinds[] = {
      {"button", [] { return UIKit::MakeView<UIButton>(CGRect(20, 7, 200, 30)); }, true, {"down", "cancel"}},
      {"text field", [] { return UIKit::MakeView<UITextField>(CGRect(20, 7, 200, 30)); }, true, {"down", "cancel"}},
      {"page control",
       [] {
         auto pages = UIKit::MakeView<UIPageControl>(CGRect(20, 7, 200, 30));
         pages->SetNumberOfPages(3);
         return pages;
       },
       true,
       {"down", "cancel"}},
      {"slider", [] { return UIKit::MakeView<UISlider>(CGRect(20, 10, 200, 23)); }, false, {"down", "up outside"}},
      {"switch", [] { return UIKit::MakeView<UISwitch>(CGRect(20, 8, 0, 0)); }, false, {"down", "up outside"}},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::shared_ptr<UIControl> control = kind.make();
    const auto events = RecordTouchEvents(*control);
    const auto table = ShowListWith(control);
    // The midpoint is in the control's own coordinates, which is what Drag takes.
    const CGPoint middle{control->Bounds().MidX(), control->Bounds().MidY()};
    // A 100-point upward drag in four steps; when the list takes it, the content offset grows by
    // the full 100.
    ui_.Drag(*control, middle, {middle.X, middle.Y - 100}, 4);
    EXPECT_EQ(table->ContentOffset().Y, kind.listScrolls ? 100 : 0);
    EXPECT_EQ(*events, kind.events);
    // A drag must never select the row that holds the control.
    EXPECT_EQ(source_->selections, 0);
    EXPECT_FALSE(control->Tracking());
    EXPECT_FALSE(table->Tracking());
    // A cancelled touch must not start editing.
    if (auto* field = dynamic_cast<UITextField*>(control.get())) {
      EXPECT_FALSE(field->Editing());
      EXPECT_FALSE(field->IsFirstResponder());
    }
    if (auto* pages = dynamic_cast<UIPageControl*>(control.get())) {
      // A cancelled touch must not change the page.
      EXPECT_EQ(pages->CurrentPage(), 0);
    }
    // Each kind makes a new control and table, so the old table is removed first.
    table->RemoveFromSuperview();
  }
}

TEST_F(TouchDeliveryTest, AButtonInARowStillTapsWhenTheFingerMovesLessThanADrag) {
  // No movement, and a movement two points under the drag threshold, must both still count as a
  // tap.
  const CGFloat moves[] = {0, UIScrollView::kDragThreshold - 2};
  for (const CGFloat moved : moves) {
    SCOPED_TRACE(moved);
    auto button = UIKit::MakeView<UIButton>(CGRect(20, 7, 200, 30));
    const auto events = RecordTouchEvents(*button);
    const auto table = ShowListWith(button);
    const CGPoint middle{button->Bounds().MidX(), button->Bounds().MidY()};
    ui_.Drag(*button, middle, {middle.X, middle.Y - moved}, 2);
    // Below the threshold the button sees down then up inside, and the list does not move.
    EXPECT_EQ(*events, (std::vector<std::string>{"down", "up inside"}));
    EXPECT_EQ(table->ContentOffset().Y, 0);
    table->RemoveFromSuperview();
  }
}

}  // namespace
}  // namespace UIKit

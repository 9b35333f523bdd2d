// A touch whose view leaves the window while the finger is down, driven as a
// person does: the views that held that view when the touch began and are
// still in the window hear the touch cancelled, each once, so a list whose
// pressed row's cell went away (the list reloaded, the row deleted or
// scrolled off) is not left following a finger that has lifted, and a drag
// of the list goes on while the row it began on leaves it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

// Thirty rows, each a fresh cell (no reuse: a cell that leaves the list is
// gone unless someone else keeps it); writes the rows it hears selected.
class FreshRows : public UITableViewSource {
 public:
  int NumberOfRowsInSection(UITableView&, int) override { return rows; }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView&, NSIndexPath path) override {
    auto cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Default, "");
    cell->TextLabel()->SetText("row " + std::to_string(path.Row));
    return cell;
  }
  void DidSelectRowAtIndexPath(UITableView&, NSIndexPath path) override { selected.push_back(path.Row); }
  int rows = 30;
  std::vector<int> selected;
};

// Writes "NAME PHASE" into a shared log for each touch handler it hears,
// then passes the touches on as any view does.
class LoggingView : public UIView {
 public:
  LoggingView(ViewKey key, std::string name, std::shared_ptr<std::vector<std::string>> log, const CGRect& frame)
      : UIView(key, frame), name_(std::move(name)), log_(std::move(log)) {}
  void TouchesBegan(const UITouchSet& touches, const UIEvent* event) override {
    Log("began");
    UIView::TouchesBegan(touches, event);
  }
  void TouchesMoved(const UITouchSet& touches, const UIEvent* event) override {
    Log("moved");
    UIView::TouchesMoved(touches, event);
  }
  void TouchesEnded(const UITouchSet& touches, const UIEvent* event) override {
    Log("ended");
    UIView::TouchesEnded(touches, event);
  }
  void TouchesCancelled(const UITouchSet& touches, const UIEvent* event) override {
    Log("cancelled");
    UIView::TouchesCancelled(touches, event);
  }

 private:
  void Log(const char* phase) { log_->push_back(name_ + " " + phase); }
  std::string name_;
  std::shared_ptr<std::vector<std::string>> log_;
};

class WithdrawnTouchTest : public MelodeckTest::MainQueueFixture {
 protected:
  WithdrawnTouchTest() { window_->MakeKeyAndVisible(); }
  ~WithdrawnTouchTest() override { UIApplication::ResetShared(); }

  std::shared_ptr<UIWindow> window_ = UIKit::MakeView<UIWindow>();
  MelodeckTest::UIKitDriver ui_{window_.get()};
};

TEST_F(WithdrawnTouchTest, AListWhosePressedCellWentAwayTakesTheNextTap) {
  struct Case {
    const char* name;
    std::function<void(UITableView& table, FreshRows& source)> change;
  };
  const NSIndexPath pressed{0, 2};
  const Case cases[] = {
      {"the list reloaded", [](UITableView& table, FreshRows&) { table.ReloadData(); }},
      {"the row's cell taken out",
       [&](UITableView& table, FreshRows&) { table.CellForRowAtIndexPath(pressed)->RemoveFromSuperview(); }},
      {"the row reloaded with a new cell",
       [&](UITableView& table, FreshRows&) { table.ReloadRowsAtIndexPaths({pressed}, UITableViewRowAnimation::None); }},
      {"the row deleted",
       [&](UITableView& table, FreshRows& source) {
         --source.rows;
         table.DeleteRowsAtIndexPaths({pressed}, UITableViewRowAnimation::None);
       }},
      {"the row scrolled out of sight", [](UITableView& table, FreshRows&) { table.SetContentOffset({0, 600}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = UIKit::MakeView<UITableView>(CGRect(0, 20, 320, 460));
    auto source = std::make_shared<FreshRows>();
    table->SetSource(source);
    window_->AddSubview(table);
    ui_.Settle();
    const CGRect row = table->RectForRowAtIndexPath(pressed);
    const CGPoint at = table->ConvertPointToView({row.MidX(), row.MidY()}, nullptr);
    ui_.DragInWindow(at, at, 1, [&] {
      ASSERT_TRUE(table->CellForRowAtIndexPath(pressed)->Highlighted());
      c.change(*table, *source);
    });
    EXPECT_TRUE(source->selected.empty());
    EXPECT_FALSE(table->Tracking());
    for (const auto& cell : table->VisibleCells()) EXPECT_FALSE(cell->Highlighted());

    // Four rows further down the screen, far from where the finger was.
    const CGPoint next{at.X, at.Y + 4 * table->RowHeight()};
    const std::optional<NSIndexPath> nextRow = table->IndexPathForRowAtPoint(table->ConvertPointFromView(next, nullptr));
    ASSERT_TRUE(nextRow);
    ui_.TapAt(next);
    EXPECT_EQ(source->selected, std::vector<int>{nextRow->Row});
    table->RemoveFromSuperview();
  }
}

TEST_F(WithdrawnTouchTest, EachViewAboveARemovedViewHearsTheCancelOnce) {
  struct Views {
    std::shared_ptr<LoggingView> outer, middle, other;
    std::weak_ptr<LoggingView> leaf;  // the touched view, held only by `middle` (and `kept`)
    std::shared_ptr<LoggingView> kept;
  };
  struct Case {
    const char* name;
    std::function<void(Views&)> lose;
    std::vector<std::string> cancels;  // in the order heard
  };
  const Case cases[] = {
      {"the touched view taken out",
       [](Views& v) {
         v.kept = v.leaf.lock();
         v.kept->RemoveFromSuperview();
       },
       {"leaf cancelled", "middle cancelled", "outer cancelled"}},
      {"the touched view taken out and gone",
       [](Views& v) { v.leaf.lock()->RemoveFromSuperview(); },  // nothing else keeps it
       {"middle cancelled", "outer cancelled"}},
      {"its holder taken out",
       [](Views& v) { v.middle->RemoveFromSuperview(); },
       {"leaf cancelled", "middle cancelled", "outer cancelled"}},
      {"the touched view hidden",
       [](Views& v) { v.leaf.lock()->SetHidden(true); },
       {"leaf cancelled", "middle cancelled", "outer cancelled"}},
      {"the touched view taken out, its holder moved under another view",
       [](Views& v) {
         v.kept = v.leaf.lock();
         v.kept->RemoveFromSuperview();
         v.other->AddSubview(v.middle);
       },
       {"leaf cancelled", "middle cancelled", "other cancelled", "outer cancelled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto log = std::make_shared<std::vector<std::string>>();
    Views v{UIKit::MakeView<LoggingView>("outer", log, CGRect(0, 0, 320, 240)),
            UIKit::MakeView<LoggingView>("middle", log, CGRect(20, 20, 200, 200)),
            UIKit::MakeView<LoggingView>("other", log, CGRect(0, 240, 320, 240)),
            {},
            nullptr};
    auto leaf = UIKit::MakeView<LoggingView>("leaf", log, CGRect(20, 20, 100, 100));
    v.leaf = leaf;
    v.middle->AddSubview(std::move(leaf));
    v.outer->AddSubview(v.middle);
    window_->AddSubview(v.outer);
    window_->AddSubview(v.other);
    ui_.DragInWindow({60, 60}, {80, 80}, 2, [&] {
      ASSERT_EQ(*log, (std::vector<std::string>{"leaf began", "middle began", "outer began"}));
      log->clear();
      c.lose(v);
    });
    EXPECT_EQ(*log, c.cancels);
    v.outer->RemoveFromSuperview();
    v.other->RemoveFromSuperview();
  }
}

TEST_F(WithdrawnTouchTest, ADragGoesOnWhenTheRowItBeganOnLeavesTheList) {
  struct Case {
    const char* name;
    std::function<void(UITableView& table)> midway;  // null: nothing changes
  };
  // The finger goes down on the fifth row (content y 180).
  const NSIndexPath touched{0, 4};
  const Case cases[] = {
      {"nothing changed", nullptr},
      {"the list reloaded", [](UITableView& table) { table.ReloadData(); }},
      {"the row's cell taken out",
       [&](UITableView& table) { table.CellForRowAtIndexPath(touched)->RemoveFromSuperview(); }},
      {"the row scrolled out of sight", [](UITableView& table) { table.SetContentOffset({0, 600}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = UIKit::MakeView<UITableView>(CGRect(0, 20, 320, 460));
    auto source = std::make_shared<FreshRows>();
    table->SetSource(source);
    window_->AddSubview(table);
    ui_.Settle();
    UIPointerInput finger;
    finger.Down(*window_, {160, 200});
    finger.Move({160, 150});
    ASSERT_TRUE(table->Dragging());
    if (c.midway) c.midway(*table);
    finger.Move({160, 100});
    EXPECT_EQ(table->ContentOffset().Y, 100);
    finger.Up({160, 100});
    ui_.Settle();
    EXPECT_FALSE(table->Tracking());
    EXPECT_FALSE(table->Dragging());
    EXPECT_TRUE(source->selected.empty());
    table->RemoveFromSuperview();
  }
}

}  // namespace
}  // namespace UIKit

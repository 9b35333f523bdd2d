/*
 * Drives a pull-to-refresh cycle through a real table in a window. A finger drags the table, the
 * table's source forwards the drag callbacks to the cycle, and the cycle flips the header arrow,
 * starts a refresh on a release at or past the trigger point, and opens the top inset while the
 * refresh runs. Complete closes the cycle and stamps the header with the manual clock's time. The
 * fixture builds the window for each test and settles layout before any test touches it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIWindow.h"
#include "TableDialog/PullToRefreshCycle.h"
#include "tests/TableDialog/PinnedTimeZone.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace TableDialog {
namespace {

using UIKit::CGPoint;

// Reference pictures live in the source tree, so the path is built from the directory the build
// passes in.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/TableDialog/reference";

// A list screen's table source: thirty rows, and the scroll callbacks fed to
// the cycle as the list screens do.
class ListSource : public UIKit::UITableViewSource {
 public:
  // Holds the cycle by reference: the fixture declares the cycle before the source, so the cycle
  // is built first and outlives it.
  explicit ListSource(PullToRefreshCycle& cycle) : cycle_(cycle) {}
  int NumberOfRowsInSection(UIKit::UITableView&, int) override { return 30; }
  std::shared_ptr<UIKit::UITableViewCell> CellForRowAtIndexPath(UIKit::UITableView& table,
                                                                UIKit::NSIndexPath path) override {
    // Reuses a cell with the "row" identifier when the table has one, otherwise makes one with
    // that identifier so later rows can reuse it; labels count from one, so row 0 reads "Song 1".
    auto cell = table.DequeueReusableCellWithIdentifier("row");
    if (!cell) cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, "row");
    cell->TextLabel()->SetText("Song " + std::to_string(path.Row + 1));
    return cell;
  }
  void WillBeginDragging(UIKit::UIScrollView&) override { cycle_.DraggingBegan(); }
  void DidScroll(UIKit::UIScrollView& table) override { cycle_.Scrolled(table); }
  // DraggingEnded reports whether the release came at or past the trigger point; only then does a
  // refresh begin, with its status shown, and the callback counts refreshes so a test can tell a
  // release that loaded from one that did not.
  void DidEndDragging(UIKit::UIScrollView& table, bool) override {
    if (cycle_.DraggingEnded(table)) cycle_.Begin(&table, true, [this] { ++refreshes; });
  }

  int refreshes = 0;

 private:
  PullToRefreshCycle& cycle_;
};

class PullToRefreshCycleTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Order matters: the source is set before the table is shown, the header goes to the cycle and
  // sits above the first row (its frame ends at y 0), and Settle runs pending layout so every test
  // starts from a laid-out, still table.
  PullToRefreshCycleTest() {
    table->SetSource(source);
    header = UIKit::MakeView<RefreshTableHeaderView>(UIKit::CGRect(0, -460, 320, 460));
    cycle.SetHeader(header);
    table->AddSubview(header);
    window->AddSubview(table);
    window->MakeKeyAndVisible();
    ui.Settle();
  }
  // The shared application and the screen scale are process-wide, so each test restores them for
  // the next; the picture test changes the scale.
  ~PullToRefreshCycleTest() override {
    UIKit::UIApplication::ResetShared();
    UIKit::UIScreen::MainScreen().SetScale(1);
  }

  // The finger's window point for a pull of `pull` points above the top
  // (the content follows at half the distance past the edge).
  static CGPoint Finger(UIKit::CGFloat pull) { return {160, 100 + 2 * pull}; }

  // Declared first, so the manual clock is in place before the views and the cycle are made and
  // stays until they are gone.
  MelodeckTest::ScopedManualClock clock;
  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
  std::shared_ptr<UIKit::UITableView> table =
      UIKit::MakeView<UIKit::UITableView>(UIKit::CGRect(0, 20, 320, 460), UIKit::UITableViewStyle::Plain);
  // Must come before source: members are built in declaration order and ListSource binds to this
  // one.
  PullToRefreshCycle cycle;
  std::shared_ptr<ListSource> source = std::make_shared<ListSource>(cycle);
  std::shared_ptr<RefreshTableHeaderView> header;
  MelodeckTest::UIKitDriver ui{window.get()};
};

// Worked pull: Finger(64.9) moves the finger 129.8 points, which the table halves to an offset of
// -64.9. The arrow flips only strictly past 65 and flips back when the pull shrinks, yet a release
// at exactly 65 still loads.
TEST_F(PullToRefreshCycleTest, APullFlipsPastTheTriggerPointFlipsBackAndLoadsWhenReleasedThere) {
  UIKit::UIPointerInput finger;
  finger.Down(*window, Finger(0));
  finger.Move(Finger(30));
  finger.Move(Finger(64.9));
  EXPECT_DOUBLE_EQ(table->ContentOffset().Y, -64.9);
  EXPECT_FALSE(header->Flipped());
  EXPECT_EQ(header->StatusLabel()->Text(), "Pull down to update");

  finger.Move(Finger(65.1));
  EXPECT_TRUE(header->Flipped());
  EXPECT_EQ(header->StatusLabel()->Text(), "Release to update");
  finger.Move(Finger(30));
  EXPECT_FALSE(header->Flipped());
  EXPECT_EQ(header->StatusLabel()->Text(), "Pull down to update");

  finger.Move(Finger(65));
  EXPECT_FALSE(header->Flipped()) << "the trigger point itself does not flip";
  finger.Up(Finger(65));
  // Lets the table finish its release so the inset and offset are final before they are checked.
  ui.Settle();
  EXPECT_EQ(source->refreshes, 1);
  EXPECT_TRUE(cycle.Reloading());
  EXPECT_TRUE(header->Loading());
  EXPECT_EQ(header->StatusLabel()->Text(), "Updating\u2026");
  // While loading, the inset is 60, five points short of the trigger point, and the offset comes
  // to rest there.
  EXPECT_EQ(table->ContentInset().Top, 60);
  EXPECT_DOUBLE_EQ(table->ContentOffset().Y, -60) << "the table settles with the header in view";

  // While it loads nothing flips and nothing starts again.
  ui.DragInWindow(Finger(0), Finger(90), 6);
  EXPECT_EQ(source->refreshes, 1);
  EXPECT_FALSE(header->Flipped());
  EXPECT_EQ(header->StatusLabel()->Text(), "Updating\u2026");

  // Three minutes on the manual clock make the time Complete stamps distinct; the label shows it
  // in the pinned zone, one hour ahead of UTC in winter.
  clock->Advance(std::chrono::minutes(3));
  cycle.Complete(table.get());
  ui.Settle();
  EXPECT_FALSE(cycle.Reloading());
  EXPECT_FALSE(header->Loading());
  EXPECT_FALSE(header->Flipped());
  EXPECT_EQ(header->StatusLabel()->Text(), "Pull down to update");
  EXPECT_EQ(header->LastUpdated(), Foundation::DateTime::UtcNow());
  EXPECT_EQ(header->LastUpdateLabel()->Text(), "Last updated: 2023-11-14 23:16");  // 22:16 UTC
  EXPECT_EQ(table->ContentInset().Top, 0);
}

// A pull of 64.9 stays short of the trigger point: no refresh starts, no inset opens, and the
// table springs back to offset 0.
TEST_F(PullToRefreshCycleTest, AReleaseShortOfThePointDoesNothing) {
  ui.DragInWindow(Finger(0), Finger(64.9), 4);
  EXPECT_EQ(source->refreshes, 0);
  EXPECT_FALSE(cycle.Reloading());
  EXPECT_EQ(table->ContentInset().Top, 0);
  EXPECT_DOUBLE_EQ(table->ContentOffset().Y, 0);
}

// A cycle with no header must still clear its dragging flag when a drag ends, and an unpulled
// table never reports a refresh in either case.
TEST_F(PullToRefreshCycleTest, ADragEndsWithOrWithoutAHeader) {
  PullToRefreshCycle bare;
  for (PullToRefreshCycle* each : {&cycle, &bare}) {
    each->DraggingBegan();
    EXPECT_TRUE(each->Dragging());
    EXPECT_FALSE(each->DraggingEnded(*table));
    EXPECT_FALSE(each->Dragging()) << (each == &bare ? "without a header" : "with a header");
  }
}

// With showStatus false the inset stays shut; a second Begin while one runs is refused and its
// callback never runs, and Complete must leave the arrow at the transform it had before.
TEST_F(PullToRefreshCycleTest, ARefreshBegunWithoutAPullEndsWithTheArrowDown) {
  const auto atStart = header->ArrowView()->Layer().Transform();
  EXPECT_TRUE(cycle.Begin(table.get(), false, [] {}));
  EXPECT_FALSE(cycle.Begin(table.get(), true, [] { FAIL() << "a second refresh"; }));
  EXPECT_EQ(table->ContentInset().Top, 0);  // showStatus was off
  cycle.Complete(table.get());
  EXPECT_FALSE(header->Flipped());
  EXPECT_EQ(header->ArrowView()->Layer().Transform(), atStart);
}

TEST_F(PullToRefreshCycleTest, ARefreshTheOwnerFinishesAtOnceLeavesTheInsetClosed) {
  PullToRefreshCycle quick;
  quick.SetHeader(header);
  // Complete called inside the refresh callback finishes before Begin returns, so nothing is left
  // reloading and the inset ends closed.
  EXPECT_TRUE(quick.Begin(table.get(), true, [&] { quick.Complete(table.get()); }));
  EXPECT_FALSE(quick.Reloading());
  EXPECT_EQ(table->ContentInset().Top, 0);
  // A header given while a refresh runs shows it loading.
  PullToRefreshCycle late;
  // A cycle may begin with no table and no callback; a header given afterwards takes up the
  // running refresh.
  late.Begin(nullptr, true, {});
  late.SetHeader(header);
  EXPECT_TRUE(header->Loading());
}

// At each scale the finger pulls to 80, past the trigger point, and the pulled and the loading
// pictures are compared with the stored ones for that scale.
TEST_F(PullToRefreshCycleTest, PulledAndLoadingHeadersLookAsStored) {
  const auto shownDate = Foundation::DateTime::FromParts(2026, 3, 1, 9, 45);
  header->SetLastUpdated(shownDate);
  for (const UIKit::CGFloat scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    UIKit::UIScreen::MainScreen().SetScale(scale);
    const std::string suffix = scale == 2 ? "@2x.png" : ".png";
    UIKit::UIPointerInput finger;
    finger.Down(*window, Finger(0));
    finger.Move(Finger(40));
    finger.Move(Finger(80));
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(scale), kReferences / ("refresh-pulled" + suffix)));
    finger.Up(Finger(80));
    ui.Settle();
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(scale), kReferences / ("refresh-loading" + suffix)));
    // Completing restores the idle header before the next scale's pull.
    cycle.Complete(table.get());
    ui.Settle();
    header->SetLastUpdated(shownDate);  // every picture shows the same date
  }
}

}  // namespace
}  // namespace TableDialog

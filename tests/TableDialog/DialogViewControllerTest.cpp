// The dialog controller on screen: its table, navigation, nested roots,
// pull-to-refresh, rotation and the taps it passes to the rows.

#include <gtest/gtest.h>

#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "TableDialog/DialogViewControllerSizingSource.h"
#include "TableDialog/UIViewElement.h"
#include "tests/TableDialog/DialogFixture.h"

namespace TableDialog {
namespace {

using UIKit::NSIndexPath;

class DialogViewControllerTest : public DialogFixture {};

// The controller keeps the Plain style it was constructed with in UITableViewController::Style,
// yet the table it actually shows is expected to be Grouped. The navigation title is expected to
// be the root's caption, and the root is expected to hold the same table view as the dialog.
TEST_F(DialogViewControllerTest, PlainStyleStillShowsAGroupedTableWithTheRootsTitle) {
  auto dialog = std::make_shared<DialogViewController>(UIKit::UITableViewStyle::Plain, MakeTree({{"Fruit", "Apple"}}));
  Show(dialog);
  EXPECT_EQ(dialog->TableView()->Style(), UIKit::UITableViewStyle::Grouped);
  EXPECT_EQ(dialog->UITableViewController::Style(), UIKit::UITableViewStyle::Plain);
  EXPECT_EQ(dialog->NavigationItem()->Title(), "Tree");
  EXPECT_EQ(dialog->Root()->TableView(), dialog->TableView());
  EXPECT_TRUE(TableShowsTree(*dialog));
  EXPECT_NE(ui->FindByText("Apple"), nullptr);
  // A null root is refused with std::invalid_argument instead of being taken on.
  EXPECT_THROW(dialog->SetRoot(nullptr), std::invalid_argument);
}

TEST_F(DialogViewControllerTest, PushingDecidesWhetherTheBackButtonShows) {
  // Runs once without pushing and once with it; each pass shows a fresh first dialog, so the
  // second controller lands directly above it on the navigation stack.
  for (const bool pushing : {false, true}) {
    auto first = std::make_shared<DialogViewController>(MakeTree({{"A", "a"}}, "First"));
    Show(first);
    auto second = std::make_shared<DialogViewController>(MakeTree({{"B", "b"}}, "Second"), pushing);
    first->ActivateController(second);
    ui->Settle();
    ASSERT_EQ(navigation->TopViewController(), second.get());
    // The back button is expected hidden exactly when the second controller was made with pushing
    // false.
    EXPECT_EQ(second->NavigationItem()->HidesBackButton(), !pushing) << "pushing " << pushing;
  }
}

// Tapping a nested RootElement row opens a new DialogViewController on that root, pushed and
// autorotating with a back button; popping back then reloads the parent exactly once and leaves it
// clean and with no row selected.
TEST_F(DialogViewControllerTest, ANestedRootOpensPushedAndItsParentReloadsOnceOnReturn) {
  auto root = MakeTree({{"Fruit", "Apple"}});
  auto nested = std::make_shared<RootElement>("More");
  nested->Add(std::make_shared<Section>("Inner"));
  (*nested)[0]->Add(Row("Deep"));
  (*root)[0]->Add(nested);
  auto dialog = std::make_shared<DialogViewController>(root);
  Show(dialog);
  const auto apple = std::static_pointer_cast<CountingElement>((*(*root)[0])[0]);
  // The baseline is taken after Show, so only the cell requests caused by the tap and the pop
  // count against it.
  const int asked = apple->cellsAsked;

  ui->Tap(*ui->FindByText("More"));
  auto* opened = dynamic_cast<DialogViewController*>(navigation->TopViewController());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Root(), nested);
  EXPECT_TRUE(opened->Pushing());
  EXPECT_TRUE(opened->Autorotate());
  EXPECT_NE(ui->FindByText("Deep"), nullptr);
  EXPECT_FALSE(opened->NavigationItem()->HidesBackButton());

  navigation->PopViewControllerAnimated(true);
  ui->Settle();
  // Exactly one more request for Apple's cell: the parent is expected to reload once when it
  // reappears, neither skipping the reload nor doing it twice.
  EXPECT_EQ(apple->cellsAsked, asked + 1);
  EXPECT_FALSE(dialog->Dirty());
  // The nested root is still a row of the parent's tree: nothing disposed it.
  EXPECT_EQ((*nested)[0]->Count(), 1);
  EXPECT_EQ(dialog->TableView()->IndexPathForSelectedRow(), std::nullopt);
}

// ActivateController pushes an ordinary controller onto the navigation stack but presents a
// UINavigationController modally, leaving the dialog on top of the stack.
TEST_F(DialogViewControllerTest, ANestedNavigationControllerIsPresentedModallyAnyOtherIsPushed) {
  auto dialog = std::make_shared<DialogViewController>(MakeTree({{"A", "a"}}));
  Show(dialog);
  auto pushed = std::make_shared<UIKit::UIViewController>();
  dialog->ActivateController(pushed);
  ui->Settle();
  EXPECT_EQ(navigation->TopViewController(), pushed.get());
  EXPECT_EQ(dialog->ModalViewController(), nullptr);
  navigation->PopViewControllerAnimated(false);
  ui->Settle();

  auto modal = std::make_shared<UIKit::UINavigationController>(std::make_shared<UIKit::UIViewController>());
  dialog->ActivateController(modal);
  ui->Settle();
  EXPECT_EQ(dialog->ModalViewController(), modal.get());
  EXPECT_EQ(navigation->TopViewController(), dialog.get());
  // With the dialog inside a navigation controller, deactivating goes through the navigation stack
  // and not through the modal, so the modal is still expected afterwards.
  dialog->DeactivateController(false);
  ui->Settle();
  EXPECT_EQ(navigation->TopViewController(), dialog.get());
  EXPECT_NE(dialog->ModalViewController(), nullptr) << "inside a navigation controller, deactivating pops";
}

// Each refresh test builds one dialog with a single RefreshRequested listener that counts how
// often a refresh is asked for.
class RefreshTest : public DialogViewControllerTest {
 protected:
  void ShowRefreshing() {
    dialog = std::make_shared<DialogViewController>(MakeTree({{"A", "a", "b"}}));
    dialog->AddRefreshRequested([this](DialogViewController&) { ++refreshes; });
    Show(dialog);
  }
  // A finger pulling the table down by twice `pull` (the content follows
  // past the top edge at half the distance).
  void Pull(UIKit::CGFloat pull) {
    auto& table = *dialog->TableView();
    const UIKit::CGPoint start{160, table.ContentOffset().Y + 100};
    ui->Drag(table, start, {start.X, start.Y + 2 * pull}, 8);
  }
  // Kept for the whole test, so that LastUpdated can be compared exactly with UtcNow below.
  MelodeckTest::ScopedManualClock clock;
  std::shared_ptr<DialogViewController> dialog;
  int refreshes = 0;
};

// The header is a 480-point view lying directly above the content, at y -480 and 320 wide. The
// threshold is 65 points: a release at 64.9 does nothing, while one at 65 raises RefreshRequested,
// shows Loading and sets the top inset to kRefreshInset.
TEST_F(RefreshTest, AReleaseAtSixtyFivePointsRefreshesAndJustShortOfItDoesNot) {
  ShowRefreshing();
  const auto& header = dialog->RefreshView();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Superview(), dialog->TableView().get());
  EXPECT_EQ(header->Frame(), UIKit::CGRect(0, -480, 320, 480));
  EXPECT_EQ(header->Status(), static_cast<int>(PullRefreshState::PullToRefresh));
  // Only one RefreshRequested listener is accepted; a second one throws.
  EXPECT_THROW(dialog->AddRefreshRequested([](DialogViewController&) {}), std::invalid_argument);

  Pull(64.9);
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(dialog->Reloading());
  EXPECT_FALSE(header->Flipped());

  Pull(65);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(dialog->Reloading());
  EXPECT_TRUE(header->Loading());
  EXPECT_EQ(header->Status(), static_cast<int>(PullRefreshState::Loading));
  EXPECT_EQ(dialog->TableView()->ContentInset().Top, DialogViewController::kRefreshInset);

  // While Reloading is true, another pull past the threshold does not raise RefreshRequested
  // again.
  Pull(80);  // no second refresh while one runs
  EXPECT_EQ(refreshes, 1);

  // ReloadComplete ends the load, puts the top inset back to 0 and stamps LastUpdated with the
  // current time.
  dialog->ReloadComplete();
  ui->Settle();
  EXPECT_FALSE(dialog->Reloading());
  EXPECT_FALSE(header->Loading());
  EXPECT_EQ(header->Status(), static_cast<int>(PullRefreshState::PullToRefresh));
  EXPECT_EQ(dialog->TableView()->ContentInset().Top, 0);
  EXPECT_EQ(header->LastUpdated(), Foundation::DateTime::UtcNow());
}

// The source's drag hooks are called directly here. Between WillBeginDragging and DidEndDragging
// an offset of -70 flips the arrow, and -30 turns it back; an offset of 10 is below the top edge
// and leaves the arrow as it was. Ending the drag at -30 does not refresh.
TEST_F(RefreshTest, TheArrowTurnsPastThePointAndBackOnlyWhileDragging) {
  ShowRefreshing();
  const auto& header = dialog->RefreshView();
  auto& table = *dialog->TableView();
  auto* source = dialog->CurrentSource().get();
  source->WillBeginDragging(table);
  table.SetContentOffset({0, -70});
  EXPECT_TRUE(header->Flipped());
  EXPECT_EQ(header->Status(), static_cast<int>(PullRefreshState::ReleaseToRefresh));
  table.SetContentOffset({0, 10});
  EXPECT_TRUE(header->Flipped()) << "above the top edge nothing turns";
  table.SetContentOffset({0, -30});
  EXPECT_FALSE(header->Flipped());
  EXPECT_EQ(header->Status(), static_cast<int>(PullRefreshState::PullToRefresh));
  source->DidEndDragging(table, false);
  EXPECT_EQ(refreshes, 0);

  // Once DidEndDragging has run, scrolling alone no longer turns the arrow, even past the
  // threshold.
  table.SetContentOffset({0, -70});  // not dragging
  EXPECT_FALSE(header->Flipped());
}

// ReloadComplete without a running refresh only updates the timestamp. TriggerRefresh on a dialog
// with no listener leaves Reloading false, and a dialog without a header accepts ReloadComplete
// and still has no RefreshView.
TEST_F(RefreshTest, ReloadCompleteWithoutARefreshOnlyStampsTheTime) {
  ShowRefreshing();
  const auto& header = dialog->RefreshView();
  dialog->ReloadComplete();
  EXPECT_EQ(header->LastUpdated(), Foundation::DateTime::UtcNow());
  EXPECT_EQ(header->Status(), static_cast<int>(PullRefreshState::PullToRefresh));
  EXPECT_FALSE(header->Flipped());

  auto plain = std::make_shared<DialogViewController>(MakeTree({{"A", "a"}}));
  plain->TriggerRefresh(true);  // nobody listens
  EXPECT_FALSE(plain->Reloading());
  plain->ReloadComplete();  // no header: nothing to touch
  EXPECT_EQ(plain->RefreshView(), nullptr);
}

// Autorotate starts off, so only portrait is accepted. Once it is on, the device's LandscapeLeft
// is expected to become the interface's LandscapeRight, because UIKit's device and interface
// landscape values run opposite, and the turn makes the dialog ask for its cells again.
TEST_F(DialogViewControllerTest, TurningTheDeviceReloadsAnAutorotatingDialog) {
  auto root = MakeTree({{"A", "a"}});
  auto dialog = std::make_shared<DialogViewController>(root);
  EXPECT_TRUE(dialog->ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation::Portrait));
  EXPECT_FALSE(dialog->ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation::LandscapeLeft));
  dialog->SetAutorotate(true);
  Show(dialog);
  const auto a = std::static_pointer_cast<CountingElement>((*(*root)[0])[0]);
  const int asked = a->cellsAsked;
  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::LandscapeLeft);
  ui->Settle();
  EXPECT_EQ(dialog->InterfaceOrientation(), UIKit::UIInterfaceOrientation::LandscapeRight);
  EXPECT_GT(a->cellsAsked, asked);
  // The device orientation belongs to the shared CurrentDevice, so it is set back to portrait
  // before the test ends.
  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::Portrait);
  ui->Settle();
}

// The row's handler runs once on a tap. Index paths outside the tree (row 5 of section 0, section
// 3, section -1, row -1) are expected to be ignored by Selected, AccessoryTapped and Deselected,
// and RowCount is expected to give 0 for the missing section 4.
TEST_F(DialogViewControllerTest, TapsReachTheRowsAndTapsOutsideTheSectionsAreIgnored) {
  auto root = MakeTree({{"A"}});
  int taps = 0;
  (*root)[0]->Add(std::make_shared<StringElement>("Play", [&] { ++taps; }));
  auto dialog = std::make_shared<DialogViewController>(root);
  Show(dialog);
  ui->Tap(*ui->FindByText("Play"));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(dialog->TableView()->IndexPathForSelectedRow(), std::nullopt) << "a string row deselects itself";
  dialog->Selected(NSIndexPath{0, 5});
  dialog->Selected(NSIndexPath{3, 0});
  dialog->AccessoryTapped(NSIndexPath{-1, 0});
  dialog->Deselected(NSIndexPath{0, -1});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(dialog->RowCount(0), 1);
  EXPECT_EQ(dialog->RowCount(4), 0);
}

// When every row uses the table's height, the dialog keeps the plain source. A 120-point view row
// makes UnevenRows true and brings in the SizingSource, which gives that row 120 and leaves the
// string row at the table's RowHeight.
TEST_F(DialogViewControllerTest, RowsOfTheirOwnHeightGetTheSizingSource) {
  auto even = std::make_shared<DialogViewController>(MakeTree({{"A", "a"}}));
  Show(even);
  EXPECT_EQ(dynamic_cast<DialogViewController::SizingSource*>(even->CurrentSource().get()), nullptr);

  auto root = MakeTree({{"A", "a"}});
  (*root)[0]->AddView(UIKit::MakeView<UIKit::UIView>(UIKit::CGRect(0, 0, 300, 120)));
  auto uneven = std::make_shared<DialogViewController>(root);
  Show(uneven);
  EXPECT_TRUE(root->UnevenRows());
  EXPECT_NE(dynamic_cast<DialogViewController::SizingSource*>(uneven->CurrentSource().get()), nullptr);
  EXPECT_EQ(uneven->TableView()->RectForRowAtIndexPath({0, 1}).Height(), 120);
  EXPECT_EQ(uneven->TableView()->RectForRowAtIndexPath({0, 0}).Height(), uneven->TableView()->RowHeight());
}

TEST_F(DialogViewControllerTest, ViewDisappearingIsRaisedAndANewRootDisposesTheOld) {
  auto old = MakeTree({{"A", "a"}});
  auto dialog = std::make_shared<DialogViewController>(old);
  int disappearing = 0;
  // The token returned by Add is what Remove needs later to take this handler off again.
  const auto token = dialog->ViewDisappearing().Add([&](DialogViewController&) { ++disappearing; });
  Show(dialog);
  // Pushing another controller over the dialog raises ViewDisappearing once.
  dialog->ActivateController(std::make_shared<UIKit::UIViewController>());
  ui->Settle();
  EXPECT_EQ(disappearing, 1);
  // The handler is removed before the pop, so nothing after this point is counted.
  dialog->ViewDisappearing().Remove(token);
  navigation->PopViewControllerAnimated(false);
  ui->Settle();

  const auto section = (*old)[0];
  // SetRoot disposes the old root: its sections and their rows are emptied and it lets go of the
  // table. The new tree is then shown.
  dialog->SetRoot(MakeTree({{"B", "b"}}));
  EXPECT_EQ(old->Count(), 0);
  EXPECT_EQ(section->Count(), 0);
  EXPECT_EQ(old->TableView(), nullptr);
  EXPECT_TRUE(TableShowsTree(*dialog));
  EXPECT_NE(ui->FindByText("b"), nullptr);
}

}  // namespace
}  // namespace TableDialog

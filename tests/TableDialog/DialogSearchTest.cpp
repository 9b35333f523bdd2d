// Searching a dialog through its search bar, as a user types: filtered
// copies of the sections, the saved tree put back, and rows that keep
// answering where they stand.

#include <gtest/gtest.h>

#include "Platform/UIKit/UISearchBar.h"
#include "tests/TableDialog/DialogFixture.h"

namespace TableDialog {
namespace {

using UIKit::NSIndexPath;
using Texts = std::vector<std::vector<std::string>>;

class DialogSearchTest : public DialogFixture {
 public:
  // Three sections; the Pop section also gets a row with no caption, so it drops out of every
  // filter, even the empty text.
  void ShowMusic() {
    root = MakeTree({{"Jazz", "Jazz Standards", "Bebop"}, {"Rock", "Abbey Road", "Animals"}, {"Pop", "Thriller"}},
                    "Music");
    (*root)[2]->Add(std::make_shared<Element>(std::nullopt));  // no caption: never matches
    dialog = std::make_shared<DialogViewController>(root);
    dialog->SetEnableSearch(true);
    dialog->SetSearchPlaceholder("Search music");
    // Records the text of each change event, one per keystroke and backspace, so the order of
    // events can be checked.
    dialog->SearchTextChanged().Add(
        [this](DialogViewController&, const SearchChangedEventArgs& args) { typed.push_back(args.Text()); });
    Show(dialog);
  }
  UIKit::UISearchBar& Bar() { return *dialog->SearchBar(); }
  void TapBar() { ui->Tap(*Bar().TextField()); }

  std::shared_ptr<RootElement> root;
  std::shared_ptr<DialogViewController> dialog;
  std::vector<std::string> typed;
};

TEST_F(DialogSearchTest, TypingFiltersFromTheSnapshotAndEndingRestoresAll) {
  ShowMusic();
  const Texts all = TreeTexts(*root);
  ASSERT_NE(ui->FindByText("Search music"), nullptr);
  EXPECT_EQ(dialog->TableView()->TableHeaderView()->Frame().Height(), 100);

  TapBar();
  EXPECT_TRUE(dialog->Searching());
  EXPECT_FALSE(Bar().CancelButton()->Hidden());
  // The match ignores case, and section captions do not count: "jAz" keeps "Jazz Standards" but
  // not "Bebop", although the section is also called "Jazz".
  ui->Type("jAz");
  EXPECT_EQ(TreeTexts(*root), (Texts{{"Jazz", "Jazz Standards"}}));
  EXPECT_TRUE(TableShowsTree(*dialog));
  EXPECT_NE(ui->FindByText("Jazz Standards"), nullptr);

  ui->Backspace();
  ui->Backspace();
  ui->Backspace();  // the empty text keeps every row with a caption
  EXPECT_EQ(TreeTexts(*root), (Texts{{"Jazz", "Jazz Standards", "Bebop"}, {"Rock", "Abbey Road", "Animals"},
                                     {"Pop", "Thriller"}}));
  ui->Type("ab");
  EXPECT_EQ(TreeTexts(*root), (Texts{{"Rock", "Abbey Road"}}));
  ui->Backspace();  // "a": rebuilt from the snapshot, not from "ab"'s result
  EXPECT_EQ(TreeTexts(*root), (Texts{{"Jazz", "Jazz Standards"}, {"Rock", "Abbey Road", "Animals"}}));
  EXPECT_TRUE(TableShowsTree(*dialog));
  // Each of the nine edits raises one event, and the empty text after the third backspace is
  // reported too.
  EXPECT_EQ(typed, (std::vector<std::string>{"j", "jA", "jAz", "jA", "j", "", "a", "ab", "a"}));

  // Ending the edit (the keyboard goes away) restores all, text or not.
  Bar().ResignFirstResponder();
  ui->Settle();
  EXPECT_FALSE(dialog->Searching());
  // The bar keeps the typed "a" even though the whole tree is back.
  EXPECT_EQ(Bar().Text(), "a");
  EXPECT_TRUE(Bar().CancelButton()->Hidden());
  EXPECT_EQ(TreeTexts(*root), all);
  EXPECT_TRUE(TableShowsTree(*dialog));
}

TEST_F(DialogSearchTest, BeginningTwiceKeepsTheFirstSnapshotAndCancelEndsTheSearch) {
  ShowMusic();
  TapBar();
  // "rock" matches only the Rock section caption, which is not searched, so all three sections are
  // left out.
  ui->Type("rock");  // no row holds it: every section is left out
  EXPECT_EQ(root->Count(), 0);
  // A second start must not take a new snapshot of the empty tree; the three original sections are
  // kept.
  dialog->StartSearch();  // a second begin without an end
  EXPECT_EQ(dialog->OriginalSections().size(), 3u);
  ui->Tap(*Bar().CancelButton());
  EXPECT_FALSE(dialog->Searching());
  EXPECT_FALSE(Bar().TextField()->IsFirstResponder());
  EXPECT_EQ(root->Count(), 3);
  EXPECT_TRUE(TableShowsTree(*dialog));
}

TEST_F(DialogSearchTest, RowsAnswerTheirFilteredPlaceDuringASearchAndTheirOwnAfter) {
  ShowMusic();
  const auto animals = (*(*root)[1])[1];
  const auto rock = (*root)[1];
  std::string chosen;
  auto tapped = std::make_shared<StringElement>("Beatles Anthology", [&] { chosen = "Anthology"; });
  (*root)[2]->Add(tapped);
  TapBar();
  // "an" keeps "Jazz Standards", "Animals" and "Beatles Anthology"; "Abbey Road" and "Thriller"
  // drop out.
  ui->Type("an");
  EXPECT_EQ(TreeTexts(*root), (Texts{{"Jazz", "Jazz Standards"}, {"Rock", "Animals"}, {"Pop", "Beatles Anthology"}}));
  // During the search Animals is the first row of the second filtered section.
  EXPECT_EQ(animals->IndexPath(), (NSIndexPath{1, 0}));
  EXPECT_NE(animals->Parent(), rock) << "a row names its filtered copy meanwhile";
  EXPECT_EQ(animals->GetRootElement(), root);
  animals->SetCaption("Animals (remastered)");
  // The reload must use the row's filtered place, or the table check below would see the new
  // caption in the wrong cell.
  animals->ReloadRow();
  ui->Settle();
  EXPECT_TRUE(TableShowsTree(*dialog));

  ui->Tap(*ui->FindByText("Beatles Anthology"));  // selection reads the filtered rows
  EXPECT_EQ(chosen, "Anthology");

  // After the search ends, the row is back in its own section at row 1, and its old caption is put
  // back and checked the same way.
  dialog->FinishSearch();
  EXPECT_EQ(animals->Parent(), rock);
  EXPECT_EQ(animals->IndexPath(), (NSIndexPath{1, 1}));
  animals->SetCaption("Animals");
  animals->ReloadRow();
  ui->Settle();
  EXPECT_TRUE(TableShowsTree(*dialog));
}

TEST_F(DialogSearchTest, ASearchEndsWhenTheViewLeavesOrTheRootChanges) {
  ShowMusic();
  TapBar();
  ui->Type("pop");
  // Pushing another controller takes the dialog off screen, which must end the search and restore
  // all three sections.
  dialog->ActivateController(std::make_shared<UIKit::UIViewController>());
  ui->Settle();
  EXPECT_FALSE(dialog->Searching());
  EXPECT_EQ(root->Count(), 3);
  navigation->PopViewControllerAnimated(false);
  ui->Settle();

  TapBar();
  ui->Type("x");
  // Keeps the saved first section so it can be checked after the root is replaced mid-search.
  const auto jazz = dialog->OriginalSections()[0];
  dialog->SetRoot(MakeTree({{"New", "Row"}}));
  EXPECT_FALSE(dialog->Searching());
  EXPECT_EQ(jazz->Count(), 0) << "the old tree, whole, was disposed";
  EXPECT_TRUE(TableShowsTree(*dialog));
}

TEST_F(DialogSearchTest, TheTintColourReachesTheBarBeforeAndAfterItExists) {
  auto dialog = std::make_shared<DialogViewController>(MakeTree({{"A", "a"}}));
  dialog->SetEnableSearch(true);
  // The tint and auto-hide are set before the bar exists; showing must apply both, and auto-hide
  // scrolls the table down by one bar height.
  dialog->SetSearchBarTintColor(UIKit::UIColor::RedColor());
  dialog->SetAutoHideSearch(true);
  Show(dialog);
  EXPECT_EQ(dialog->SearchBar()->TintColor(), UIKit::UIColor::RedColor());
  EXPECT_EQ(dialog->TableView()->ContentOffset().Y, UIKit::UISearchBar::kHeight) << "scrolled out of sight";
  dialog->SetSearchBarTintColor(UIKit::UIColor::BlueColor());
  EXPECT_EQ(dialog->SearchBar()->TintColor(), UIKit::UIColor::BlueColor());

  // Search is not enabled here, so there is no bar, yet starting, filtering and finishing work
  // directly on the tree.
  auto plain = std::make_shared<DialogViewController>(MakeTree({{"A", "a"}}));
  Show(plain);
  EXPECT_EQ(plain->SearchBar(), nullptr);
  plain->StartSearch();  // without a bar the search still runs
  plain->PerformFilter("zzz");
  EXPECT_EQ(plain->Root()->Count(), 0);
  plain->FinishSearch();
  EXPECT_EQ(plain->Root()->Count(), 1);
}

}  // namespace
}  // namespace TableDialog

// The element tree on a shown dialog: every change of rows and sections
// reaches the table through its checked updates (which throw when counts do
// not follow), and the table then shows what the tree holds.

#include <gtest/gtest.h>

#include "TableDialog/DialogViewControllerSource.h"
#include "TableDialog/RadioGroup.h"
#include "TableDialog/TextMatch.h"
#include "TableDialog/UIViewElement.h"
#include "tests/TableDialog/DialogFixture.h"

namespace TableDialog {
namespace {

using UIKit::NSIndexPath;
using UIKit::UITableViewRowAnimation;
using Texts = std::vector<std::vector<std::string>>;

// Fruit holds five rows, a count the RemoveRange cases below depend on.
const Texts kStart = {{"Fruit", "Apple", "Banana", "Cherry", "Date", "Elder"}, {"Veg", "Kale", "Leek"}, {"Nuts", "Pecan"}};

// ShowStart rebuilds the tree from kStart and shows a new dialog with search enabled, so each case
// starts from the same state. S and R index into whatever root is current.
class ElementTreeTest : public DialogFixture {
 public:
  void ShowStart() {
    root = MakeTree(kStart);
    dialog = std::make_shared<DialogViewController>(root);
    dialog->SetEnableSearch(true);
    Show(dialog);
  }
  Section& S(int index) { return *(*root)[index]; }
  // The cast is unchecked, so R is only valid for rows that really are CountingElement, such as
  // those built from kStart.
  CountingElement& R(int section, int row) { return static_cast<CountingElement&>(*S(section)[row]); }

  std::shared_ptr<RootElement> root;
  std::shared_ptr<DialogViewController> dialog;
};

// A table-driven case: the change made to the shown tree, the texts the tree must then hold (each
// section's caption, then its row captions), and whether the first row's cell must be fetched
// again.
struct TreeCase {
  const char* name;
  std::function<void(ElementTreeTest&)> change;
  Texts expected;
  // Whether the first row's cell is asked for again (a whole reload, or
  // the row coming back into the table).
  bool asksFirstRowAgain = false;
};

// Each case runs on a freshly shown tree. The test checks the tree's texts and that the table
// agrees with the tree, then checks Apple's cell requests: they must rise where a reload is
// expected, and stay the same where Apple is still first and only a targeted update ran.
TEST_F(ElementTreeTest, EveryChangeOfAShownTreeReachesTheTable) {
  const std::vector<TreeCase> cases = {
      {"add to a detached section, then show it",
       [](ElementTreeTest& t) {
         // The section is not in any root yet, so Add changes only the model; the row reaches the
         // table when root->Add attaches the section.
         auto section = std::make_shared<Section>("New");
         section->Add(Row("Fig"));
         EXPECT_EQ(section->Count(), 1);
         t.root->Add(section);
       },
       {kStart[0], kStart[1], kStart[2], {"New", "Fig"}}},
      {"add to a shown section", [](ElementTreeTest& t) { t.S(1).Add(Row("Okra")); },
       {kStart[0], {"Veg", "Kale", "Leek", "Okra"}, kStart[2]}},
      {"add to a collapsed section shows at expanding",
       [](ElementTreeTest& t) {
         // A row added while the section is collapsed is not shown until it expands; the table is
         // checked to agree with the collapsed tree in between.
         t.S(1).SetCollapsed(true);
         t.S(1).Add(Row("Okra"));
         EXPECT_TRUE(TableShowsTree(*t.dialog));
         t.S(1).SetCollapsed(false);
       },
       {kStart[0], {"Veg", "Kale", "Leek", "Okra"}, kStart[2]}},
      {"insert with None reloads",
       [](ElementTreeTest& t) { t.S(0).Insert(1, UITableViewRowAnimation::None, {Row("Fig"), Row("Grape")}); },
       {{"Fruit", "Apple", "Fig", "Grape", "Banana", "Cherry", "Date", "Elder"}, kStart[1], kStart[2]},
       true},
      {"insert with Fade inserts rows",
       [](ElementTreeTest& t) {
         // The null entry is skipped, so Insert returns 2, the number of rows it actually placed.
         EXPECT_EQ(t.S(0).Insert(1, UITableViewRowAnimation::Fade, {Row("Fig"), nullptr, Row("Grape")}), 2);
       },
       {{"Fruit", "Apple", "Fig", "Grape", "Banana", "Cherry", "Date", "Elder"}, kStart[1], kStart[2]}},
      {"RemoveRange (2, 10) on five", [](ElementTreeTest& t) { t.S(0).RemoveRange(2, 10); },
       {{"Fruit", "Apple", "Banana"}, kStart[1], kStart[2]}},
      {"RemoveRange (5, 1) on five", [](ElementTreeTest& t) { t.S(0).RemoveRange(5, 1); }, kStart},
      {"a twice-held row loses the later place",
       [](ElementTreeTest& t) {
         // Kale is added a second time and so sits at rows 0 and 2; Remove drops the later place,
         // and Kale keeps index path {1, 0}.
         const auto kale = t.S(1)[0];
         t.S(1).Add(kale);
         t.S(1).Remove(kale);
         EXPECT_EQ(kale->IndexPath(), (NSIndexPath{1, 0}));
       },
       kStart},
      {"root Insert at Count appends, at Count+1 does nothing",
       [](ElementTreeTest& t) {
         // Index 3 equals the section count, so the insert appends. Index 5 is past the end and is
         // ignored, which leaves four sections.
         t.root->Insert(3, MakeTree({{"Seeds", "Chia"}})->Sections()[0]);
         t.root->Insert(5, std::make_shared<Section>("Never"));
       },
       {kStart[0], kStart[1], kStart[2], {"Seeds", "Chia"}}},
      {"RemoveAt detaches the section",
       [](ElementTreeTest& t) {
         // After RemoveAt(0), Fruit and its rows no longer reach a root, a table, an index path or
         // a cell. ReloadRow and Add on them must not touch any table, and Fruit holds its five
         // rows plus Fig.
         const auto fruit = t.root->Sections()[0];
         const auto apple = (*fruit)[0];
         t.root->RemoveAt(0);
         EXPECT_EQ(fruit->Parent(), nullptr);
         EXPECT_EQ(apple->GetRootElement(), nullptr);
         EXPECT_EQ(apple->GetContainerTableView(), nullptr);
         EXPECT_EQ(apple->IndexPath(), std::nullopt);
         EXPECT_EQ(apple->GetActiveCell(), nullptr);
         apple->ReloadRow();
         fruit->Add(Row("Fig"));  // reaches no table
         EXPECT_EQ(fruit->Count(), 6);
       },
       {kStart[1], kStart[2]}},
      {"Clear of a section disposes its rows and reloads",
       [](ElementTreeTest& t) {
         // Clear disposes each row, so Kale no longer has a parent; the section itself and its
         // caption stay.
         const auto kale = t.S(1)[0];
         t.S(1).Clear();
         EXPECT_EQ(kale->Parent(), nullptr);
       },
       {kStart[0], {"Veg"}, kStart[2]},
       true},
      {"Clear of the root", [](ElementTreeTest& t) { t.root->Clear(); }, {}},
      {"collapse twice, expand twice",
       [](ElementTreeTest& t) {
         // Collapsing and expanding twice each checks that repeating a state is accepted without
         // the table's checked updates throwing. While collapsed, the section shows zero rows.
         t.S(0).SetCollapsed(true);
         t.S(0).SetCollapsed(true);
         EXPECT_EQ(t.dialog->TableView()->NumberOfRowsInSection(0), 0);
         EXPECT_TRUE(TableShowsTree(*t.dialog));
         t.S(0).SetCollapsed(false);
         t.S(0).SetCollapsed(false);
       },
       kStart,
       true},
      {"RemoveRange on a collapsed section",
       [](ElementTreeTest& t) {
         // While collapsed, removing Apple and Banana and then inserting Fig at 0 change only the
         // model; on expanding, the table shows Fig, Cherry, Date and Elder.
         t.S(0).SetCollapsed(true);
         t.S(0).RemoveRange(0, 2);
         t.S(0).Insert(0, UITableViewRowAnimation::Fade, {Row("Fig")});
         EXPECT_TRUE(TableShowsTree(*t.dialog));
         t.S(0).SetCollapsed(false);
       },
       {{"Fruit", "Fig", "Cherry", "Date", "Elder"}, kStart[1], kStart[2]}},
      {"edits during a search show after it",
       [](ElementTreeTest& t) {
         // While the filter "e" is applied, S(0) is the filtered copy and OriginalSections holds
         // the full sections. The expected texts show that Plum, added to the copy, is gone after
         // FinishSearch, while Okra and the removal of Apple, both made on the originals, remain.
         t.dialog->StartSearch();
         t.dialog->PerformFilter("e");
         t.S(0).Add(Row("Plum"));  // the filtered copy of Fruit
         EXPECT_TRUE(TableShowsTree(*t.dialog));
         t.dialog->OriginalSections()[1]->Add(Row("Okra"));  // not shown now
         t.dialog->OriginalSections()[0]->RemoveRange(0, 1);
         EXPECT_TRUE(TableShowsTree(*t.dialog));
         t.dialog->FinishSearch();
       },
       {{"Fruit", "Banana", "Cherry", "Date", "Elder"}, {"Veg", "Kale", "Leek", "Okra"}, kStart[2]},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowStart();
    // The baseline is taken after each fresh ShowStart, and firstRow is kept so the test can tell
    // afterwards whether Apple is still the first row.
    const int asked = R(0, 0).cellsAsked;
    const auto firstRow = S(0)[0];
    ASSERT_NO_THROW(c.change(*this));
    EXPECT_EQ(TreeTexts(*root), c.expected);
    EXPECT_TRUE(TableShowsTree(*dialog));
    if (c.asksFirstRowAgain) {
      EXPECT_GT(static_cast<CountingElement&>(*firstRow).cellsAsked, asked);
    } else if (root->Count() > 0 && !S(0).Elements().empty() && S(0)[0] == firstRow) {
      EXPECT_EQ(static_cast<CountingElement&>(*firstRow).cellsAsked, asked);
    }
  }
}

// A row's index path, root and cell follow the tree, and a new caption shows only after ReloadRow.
// While the section is collapsed, reloading the row or the section must not throw; a null or
// detached element or section given to Reload throws std::invalid_argument.
TEST_F(ElementTreeTest, IndexPathsAndReloadsFollowTheTree) {
  ShowStart();
  const auto banana = S(0)[1];
  EXPECT_EQ(banana->IndexPath(), (NSIndexPath{0, 1}));
  EXPECT_EQ(banana->GetRootElement(), root);
  EXPECT_EQ(banana->GetActiveCell()->TextLabel()->Text(), "Banana");
  banana->SetCaption("Bananas");
  banana->ReloadRow();
  ui->Settle();
  EXPECT_EQ(banana->GetActiveCell()->TextLabel()->Text(), "Bananas");
  S(0).SetCollapsed(true);
  banana->ReloadRow();  // no row to reload while collapsed
  root->Reload(banana, UITableViewRowAnimation::None);
  root->Reload(root->Sections()[0], UITableViewRowAnimation::Fade);
  EXPECT_TRUE(TableShowsTree(*dialog));

  EXPECT_THROW(root->Reload(std::shared_ptr<Element>(), UITableViewRowAnimation::None), std::invalid_argument);
  EXPECT_THROW(root->Reload(std::shared_ptr<Section>(), UITableViewRowAnimation::None), std::invalid_argument);
  EXPECT_THROW(root->Reload(std::static_pointer_cast<Element>(Row("loose")), UITableViewRowAnimation::None),
               std::invalid_argument);
  EXPECT_THROW(root->Reload(std::make_shared<Section>("loose"), UITableViewRowAnimation::None), std::invalid_argument);
}

// The index title is the caption's first whole character, so "Ärzte" gives "Ä". A title once found
// is cached and outlives SetCaption, while an empty result is worked out again on the next call.
TEST_F(ElementTreeTest, IndexTitlesAreTheFirstCharacterAndCachedOnlyWhenThereIsOne) {
  Section jazz("Jazz"), umlaut("Ärzte"), none, empty{std::string()};
  EXPECT_EQ(jazz.IndexTitle(), "J");
  EXPECT_EQ(umlaut.IndexTitle(), "Ä");
  EXPECT_EQ(none.IndexTitle(), "");
  none.SetCaption("Zebra");
  EXPECT_EQ(none.IndexTitle(), "Z") << "an empty title is asked again";
  jazz.SetCaption("Blues");
  EXPECT_EQ(jazz.IndexTitle(), "J") << "a title once found stays";
  EXPECT_EQ(empty.IndexTitle(), "");
}

// With unique titles, the two "A" sections give one "A". Looking up "B" returns the section where
// B stands now: 2 at first, then 3 after Cherry is inserted at the front.
TEST_F(ElementTreeTest, UniqueIndexTitlesLeadToTheSectionWhereItStandsNow) {
  auto root = MakeTree({{"Apricot", "a1"}, {"Avocado", "a2"}, {"Banana", "b1"}});
  auto dialog = std::make_shared<DialogViewController>(root);
  dialog->SetEnableSectionIndex(true);
  dialog->SetUniqueIndexTitles(true);
  Show(dialog);
  auto& table = *dialog->TableView();
  auto& source = *dialog->CurrentSource();
  EXPECT_EQ(source.SectionIndexTitles(table), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(table.VisibleSectionIndexTitles(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(source.SectionForSectionIndexTitle(table, "B", 1), 2);
  root->Insert(0, UITableViewRowAnimation::Fade, {MakeTree({{"Cherry", "c1"}})->Sections()[0]});
  EXPECT_EQ(source.SectionForSectionIndexTitle(table, "B", 1), 3);
  // An empty title gives back the index passed in, here 1.
  EXPECT_EQ(source.SectionForSectionIndexTitle(table, "", 1), 1);
  // Index 2 is "B" in the order Cherry, Apricot, Avocado, Banana.
  table.ScrollToSectionIndex(2);  // "B" in C, A, B
  EXPECT_EQ(table.IndexPathsForVisibleRows().front().Section, 0) << "everything fits: the table does not move";

  dialog->SetUniqueIndexTitles(false);
  // Without unique titles there is one title per section, in section order.
  EXPECT_EQ(source.SectionIndexTitles(table), (std::vector<std::string>{"C", "A", "A", "B"}));
  EXPECT_EQ(source.SectionForSectionIndexTitle(table, "B", 3), 3);
  dialog->SetEnableSectionIndex(false);
  EXPECT_EQ(source.SectionIndexTitles(table), (std::vector<std::string>{"C", "A", "A", "B"})) << "kept from before";
}

// A radio choice, a check box and a choice by key, as the later row kinds
// answer the tree's hooks.
class Choice : public StringElement {
 public:
  using StringElement::StringElement;
  // Marking a row as a radio choice makes it take a radio number.
  bool IsRadioChoice() const noexcept override { return true; }
};
class Check : public StringElement {
 public:
  Check(std::string caption, bool on) : StringElement(std::move(caption)), on_(on) {}
  // Reports the fixed state given to the constructor.
  std::optional<bool> CheckedState() const override { return on_; }

 private:
  bool on_;
};
class KeyedChoice : public StringElement {
 public:
  KeyedChoice(std::string caption, std::string key) : StringElement(std::move(caption)), key_(std::move(key)) {}
  // A RadioGroup made with a key matches its selection against this value.
  std::optional<std::string> RadioValueKey() const override { return key_; }

 private:
  std::string key_;
};

// Radio numbers count only the choice rows, in order across sections: Off is 0, the note gets
// none, One is 1 and All is 2. PathForRadio maps a number back to its path, and gives nullopt for
// 7, which no choice has.
TEST_F(ElementTreeTest, RadioNumbersRunAcrossSectionsAndOneNumberingServesSummaryAndPath) {
  // The group selects radio number 2, so the row's detail shows "All".
  auto choices = std::make_shared<RootElement>("Repeat", std::make_shared<RadioGroup>(2));
  auto first = std::make_shared<Section>("First");
  first->AddAll({std::make_shared<Choice>("Off"), std::make_shared<StringElement>("note"), std::make_shared<Choice>("One")});
  auto second = std::make_shared<Section>("Second");
  second->Add(std::make_shared<Choice>("All"));
  choices->AddAll({first, second});
  // Prepare numbers the choices before the tree is shown.
  choices->Prepare();
  EXPECT_EQ((*first)[0]->RadioNumber(), 0);
  EXPECT_EQ((*first)[1]->RadioNumber(), std::nullopt);
  EXPECT_EQ((*first)[2]->RadioNumber(), 1);
  EXPECT_EQ((*second)[0]->RadioNumber(), 2);
  EXPECT_EQ(choices->PathForRadio(2), (NSIndexPath{1, 0}));
  EXPECT_EQ(choices->PathForRadio(1), (NSIndexPath{0, 2}));
  EXPECT_EQ(choices->PathForRadio(7), std::nullopt);

  auto settings = MakeTree({{"Playback"}});
  // For a plain Group the detail is the count of checked rows: a and c give "2".
  auto checks = std::make_shared<RootElement>("Offline", std::make_shared<Group>("offline"));
  checks->Add(std::make_shared<Section>("Lists"));
  (*checks)[0]->AddAll({std::make_shared<Check>("a", true), std::make_shared<Check>("b", false),
                        std::make_shared<Check>("c", true)});
  // This group selects by key, so "high" shows the caption "High" of the matching choice.
  auto keyed = std::make_shared<RootElement>("Quality", std::make_shared<RadioGroup>("q", "high"));
  keyed->Add(std::make_shared<Section>("Q"));
  (*keyed)[0]->AddAll({std::make_shared<KeyedChoice>("Low", "low"), std::make_shared<KeyedChoice>("High", "high")});
  auto plain = std::make_shared<RootElement>("About");
  (*settings)[0]->AddAll({choices, checks, keyed, plain});
  auto dialog = std::make_shared<DialogViewController>(settings);
  Show(dialog);
  const auto detail = [&](int row) {
    const auto cell = dialog->TableView()->CellForRowAtIndexPath({0, row});
    return cell->DetailTextLabel() ? cell->DetailTextLabel()->Text() : std::string("(none)");
  };
  EXPECT_EQ(detail(0), "All");
  EXPECT_EQ(detail(1), "2");
  EXPECT_EQ(detail(2), "High");
  EXPECT_EQ(detail(3), "(none)") << "a root made with a caption alone has a Default cell";
  // No choice has number 7, so after the reload the detail is empty.
  choices->SetRadioSelected(7);
  dialog->ReloadData();
  EXPECT_EQ(detail(0), "");
  // A root made without a group reports -1 and empty radio text.
  EXPECT_EQ(plain->RadioSelected(), -1);
  EXPECT_EQ(plain->RadioText(), "");
}

// Matching folds case fully, so "Straße" matches "STRASSE", and an empty search matches any text.
// An element with no caption matches nothing, not even the empty search. A StringElement's value
// is searched along with its caption.
TEST_F(ElementTreeTest, MatchingFoldsCaseInCaptionAndValue) {
  EXPECT_TRUE(ContainsIgnoringCase("Jazz Standards", "jAz"));
  EXPECT_TRUE(ContainsIgnoringCase("Straße", "STRASSE"));
  EXPECT_TRUE(ContainsIgnoringCase("anything", ""));
  EXPECT_FALSE(ContainsIgnoringCase("Blues", "jazz"));
  EXPECT_TRUE(StringElement("Artist", std::optional<std::string>("Miles Davis")).Matches("DAVIS"));
  EXPECT_FALSE(StringElement(std::nullopt).Matches(""));
  EXPECT_FALSE(Element(std::nullopt).Matches(""));
}

// The cell key, style and selection look are worked out on each cell request. With no value and no
// Tapped handler the row uses the plain key and no selection. After a value and a handler are set,
// the reloaded cell uses the value key, shows the value and selects in blue, while Summary stays
// the caption.
TEST_F(ElementTreeTest, StringRowsPickTheirCellKeyAndSelectionLookEachTime) {
  auto root = MakeTree({{"S"}});
  auto quiet = std::make_shared<StringElement>("Quiet");
  (*root)[0]->Add(quiet);
  auto dialog = std::make_shared<DialogViewController>(root);
  Show(dialog);
  auto cell = quiet->GetActiveCell();
  EXPECT_EQ(cell->ReuseIdentifier(), StringElement::kPlainCellKey);
  EXPECT_EQ(cell->Style(), UIKit::UITableViewCellStyle::Value1);
  EXPECT_EQ(cell->SelectionStyle(), UIKit::UITableViewCellSelectionStyle::None);
  EXPECT_EQ(cell->DetailTextLabel()->Text(), "");
  quiet->SetValue("now");
  quiet->Tapped().Add([] {});
  quiet->ReloadRow();
  ui->Settle();
  cell = quiet->GetActiveCell();
  EXPECT_EQ(cell->ReuseIdentifier(), StringElement::kValueCellKey);
  EXPECT_EQ(cell->DetailTextLabel()->Text(), "now");
  EXPECT_EQ(cell->SelectionStyle(), UIKit::UITableViewCellSelectionStyle::Blue);
  EXPECT_EQ(quiet->Summary(), "Quiet");
}

// Each view row has its own reuse identifier, so the two rows get different cells, and a view sits
// in its cell's content view. The row made with true gets no selection style. ReloadData hands the
// same cell back, and Clear takes the views out of their cells and drops glass's view.
TEST_F(ElementTreeTest, ViewRowsKeepTheirOwnCellAndLetGoOfTheViewWhenDisposed) {
  auto root = MakeTree({{"Views"}});
  auto first = UIKit::MakeView<UIKit::UIView>(UIKit::CGRect(0, 0, 300, 50));
  auto second = UIKit::MakeView<UIKit::UIView>(UIKit::CGRect(0, 0, 300, 60));
  (*root)[0]->AddViews({first, second});
  auto glass =
      std::make_shared<UIViewElement>("glass", UIKit::MakeView<UIKit::UIView>(UIKit::CGRect(0, 0, 10, 10)), true);
  (*root)[0]->Add(glass);
  auto dialog = std::make_shared<DialogViewController>(root);
  Show(dialog);
  const auto a = (*(*root)[0])[0]->GetActiveCell(), b = (*(*root)[0])[1]->GetActiveCell();
  EXPECT_NE(a, b);
  EXPECT_NE(a->ReuseIdentifier(), b->ReuseIdentifier());
  EXPECT_EQ(first->Superview(), a->ContentView().get());
  EXPECT_EQ(glass->GetActiveCell()->SelectionStyle(), UIKit::UITableViewCellSelectionStyle::None);
  dialog->ReloadData();
  EXPECT_EQ((*(*root)[0])[0]->GetActiveCell(), a) << "the pool hands the same cell back";
  (*root)[0]->Clear();
  EXPECT_EQ(first->Superview(), nullptr);
  EXPECT_EQ(glass->View(), nullptr);
}

}  // namespace
}  // namespace TableDialog

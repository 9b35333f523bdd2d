// Radio and check-box rows: which row carries the checkmark, what the
// root's cell sums up, and where the dialog goes after a pick, driven by
// taps (also while a search shows some of the choices).

#include <gtest/gtest.h>

#include "TableDialog/CheckboxElement.h"
#include "TableDialog/RadioElement.h"
#include "TableDialog/RadioGroup.h"
#include "tests/TableDialog/DialogFixture.h"

namespace TableDialog {
namespace {

using UIKit::UITableViewCellAccessoryType;

// choices is the radio root and outer the dialog that lists it; ShowQualityChoice or a test sets
// both before Checkmarks or Summary run.
class ChoiceElementsTest : public DialogFixture {
 protected:
  // "Quality" (a radio root with High, Medium, Low and a plain row) inside
  // a "Settings" root shown in the navigation controller.
  void ShowQualityChoice(int selected) {
    // The group's number is the index of the checked choice among the radio rows; 3 points past
    // High, Medium and Low.
    choices = std::make_shared<RootElement>("Quality", std::make_shared<RadioGroup>(selected));
    auto section = std::make_shared<Section>("Stream quality");
    for (const char* caption : {"High", "Medium", "Low"}) section->Add(std::make_shared<RadioElement>(caption));
    // A plain row after the choices, which Checkmarks skips and which a tap leaves unchosen.
    section->Add(std::make_shared<StringElement>("Not a choice"));
    choices->Add(section);
    auto settings = std::make_shared<RootElement>("Settings");
    settings->Add(std::make_shared<Section>("Playback"));
    (*settings)[0]->Add(choices);
    outer = std::make_shared<DialogViewController>(settings);
    Show(outer);
  }
  void OpenChoices() {
    // Opening is a tap on the Quality row; the assertion fails if no new screen was pushed.
    ui->Tap(*ui->FindByText("Quality"));
    ASSERT_NE(navigation->TopViewController(), outer.get());
  }
  // Which choice rows of the open list carry the checkmark, in order.
  std::vector<bool> Checkmarks() const {
    // Only radio rows are counted, so the result has three entries; a row without a cell on screen
    // counts as unchecked.
    std::vector<bool> marks;
    for (const auto& row : *(*choices)[0]) {
      if (!row->IsRadioChoice()) continue;
      const auto cell = row->GetActiveCell();
      marks.push_back(cell && cell->AccessoryType() == UITableViewCellAccessoryType::Checkmark);
    }
    return marks;
  }
  // The detail text of the first row in outer's first section, which is the nested root's cell;
  // that cell must be on screen.
  std::string Summary() const { return (*(*outer->Root())[0])[0]->GetActiveCell()->DetailTextLabel()->Text(); }

  std::shared_ptr<RootElement> choices;
  std::shared_ptr<DialogViewController> outer;
};

TEST_F(ChoiceElementsTest, PickingTheSecondOfThreeMovesTheCheckmarkAndGoesBack) {
  ShowQualityChoice(0);
  OpenChoices();
  EXPECT_EQ(Checkmarks(), (std::vector<bool>{true, false, false}));

  // Picking another choice moves the index, pops back to Settings and updates the summary at once.
  ui->Tap(*ui->FindByText("Medium"));
  EXPECT_EQ(choices->RadioSelected(), 1);
  EXPECT_EQ(navigation->TopViewController(), outer.get());
  EXPECT_EQ(Summary(), "Medium");
  OpenChoices();
  EXPECT_EQ(Checkmarks(), (std::vector<bool>{false, true, false}));

  // The checked row again: nothing changes but the dialog goes back.
  ui->Tap(*ui->FindByText("Medium"));
  EXPECT_EQ(choices->RadioSelected(), 1);
  EXPECT_EQ(navigation->TopViewController(), outer.get());
  EXPECT_EQ(Summary(), "Medium");
}

TEST_F(ChoiceElementsTest, TheSummaryIsRightBeforeTheListWasEverOpened) {
  // The summary follows the index before any list is built: 0 gives High, 2 gives Low, and 3, past
  // the last choice, gives an empty text.
  for (const auto& [selected, summary] : std::vector<std::pair<int, std::string>>{{0, "High"}, {2, "Low"}, {3, ""}}) {
    ShowQualityChoice(selected);
    EXPECT_EQ(Summary(), summary) << "choice " << selected;
  }
}

TEST_F(ChoiceElementsTest, APlainRowAmongTheChoicesMovesNeitherSummaryNorCheckmark) {
  ShowQualityChoice(2);
  OpenChoices();
  const auto* list = navigation->TopViewController();
  // A plain row neither changes the index nor pops the list; the summary still reads Low once
  // back.
  ui->Tap(*ui->FindByText("Not a choice"));
  EXPECT_EQ(choices->RadioSelected(), 2);
  EXPECT_EQ(Checkmarks(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(navigation->TopViewController(), list);
  navigation->PopViewControllerAnimated(false);
  ui->Settle();
  EXPECT_EQ(Summary(), "Low");
}

TEST_F(ChoiceElementsTest, AChoiceMadeWhileSearchingStandsAfterTheSearch) {
  // The list itself is the screen (not pushed): a pick stays on it.
  choices = std::make_shared<RootElement>("Quality", std::make_shared<RadioGroup>(0));
  choices->Add(std::make_shared<Section>("Stream quality"));
  for (const char* caption : {"High", "Medium", "Low"}) (*choices)[0]->Add(std::make_shared<RadioElement>(caption));
  auto dialog = std::make_shared<DialogViewController>(choices);
  dialog->SetEnableSearch(true);
  Show(dialog);
  ui->Tap(*dialog->SearchBar()->TextField());
  // "lo" leaves only Low on screen, as the table's single row.
  ui->Type("lo");
  ASSERT_EQ(dialog->TableView()->NumberOfRowsInSection(0), 1);
  ui->Tap(*ui->FindByText("Low"));
  // The index is 2, the element's place in the full section, though Low is row 0 of the filtered
  // table.
  EXPECT_EQ(choices->RadioSelected(), 2);
  EXPECT_EQ(navigation->TopViewController(), dialog.get());

  // Ending the search brings back all rows; the pick survives and the checkmark sits on the third.
  dialog->FinishSearch();
  ui->Settle();
  EXPECT_EQ(choices->RadioSelected(), 2);
  EXPECT_EQ(Checkmarks(), (std::vector<bool>{false, false, true}));
}

TEST_F(ChoiceElementsTest, ARadioRowOutsideARadioRootFailsWhenItsCellIsMade) {
  // A root with no group and a root with a plain Group both lack a RadioGroup; the radio row's
  // cell then throws std::logic_error.
  for (const bool withPlainGroup : {false, true}) {
    auto root = withPlainGroup ? std::make_shared<RootElement>("Plain", std::make_shared<Group>("g"))
                               : std::make_shared<RootElement>("None");
    auto section = std::make_shared<Section>("S");
    auto radio = std::make_shared<RadioElement>("Alone");
    section->Add(radio);
    root->Add(section);
    auto dialog = std::make_shared<DialogViewController>(root);
    // The dialog's view is loaded first, so its TableView can be passed to GetCell.
    dialog->View();
    EXPECT_THROW(radio->GetCell(*dialog, *dialog->TableView()), std::logic_error) << "plain group " << withPlainGroup;
  }
  // A radio row in no section at all throws the same way.
  auto detached = std::make_shared<RadioElement>("Detached");
  auto dialog = std::make_shared<DialogViewController>(std::make_shared<RootElement>("Empty"));
  dialog->View();
  EXPECT_THROW(detached->GetCell(*dialog, *dialog->TableView()), std::logic_error);
}

TEST_F(ChoiceElementsTest, ACheckBoxFlipsItsValueAndCheckmarkAndTheRootCountsThem) {
  // The Group names the checkbox set; the root's summary is the count of boxes that are on.
  auto boxes = std::make_shared<RootElement>("Sources", std::make_shared<Group>("sources"));
  boxes->Add(std::make_shared<Section>("Play from"));
  auto library = std::make_shared<CheckboxElement>("Library", true, "sources");
  auto downloads = std::make_shared<CheckboxElement>("Downloads", false);
  // Given only a caption, Radio starts off, since its first tap turns it on.
  auto radio = std::make_shared<CheckboxElement>("Radio");
  (*boxes)[0]->AddAll({library, downloads, radio});
  auto settings = std::make_shared<RootElement>("Settings");
  settings->Add(std::make_shared<Section>("Playback"));
  (*settings)[0]->Add(boxes);
  outer = std::make_shared<DialogViewController>(settings);
  Show(outer);
  // Only Library starts on, so the count reads 1.
  EXPECT_EQ(Summary(), "1");
  ui->Tap(*ui->FindByText("Sources"));

  struct Tap {
    std::shared_ptr<CheckboxElement> box;
    bool valueAfter;
  };
  // Taps in order turn Downloads on, Library off, Radio on and Downloads off; each tap flips just
  // its own box and checkmark, leaving only Radio on.
  for (const Tap& tap : {Tap{downloads, true}, Tap{library, false}, Tap{radio, true}, Tap{downloads, false}}) {
    ui->Tap(*ui->FindByText(*tap.box->Caption()));
    EXPECT_EQ(tap.box->Value(), tap.valueAfter) << *tap.box->Caption();
    EXPECT_EQ(tap.box->GetActiveCell()->AccessoryType(),
              tap.valueAfter ? UITableViewCellAccessoryType::Checkmark : UITableViewCellAccessoryType::None);
    EXPECT_FALSE(outer->TableView()->IndexPathForSelectedRow()) << "deselected after the tap";
  }
  // Tapping does not change the group a box was built with.
  EXPECT_EQ(library->Group(), "sources");
  navigation->PopViewControllerAnimated(false);
  ui->Settle();
  // Back on Settings the count is 1 again, now for Radio.
  EXPECT_EQ(Summary(), "1");
}

}  // namespace
}  // namespace TableDialog

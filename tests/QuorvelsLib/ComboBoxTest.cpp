// The combo box and its picker driven as a person does: the picker's
// answers for described items, the show/hide state table on interpolating
// animations over the manual clock, picks by taps and drags on the wheel,
// the table row with its Done button, and how the picker looks over a
// dialog (reference pictures made by this code).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UIBarButtonItemView.h"
#include "Platform/UIKit/UIScreen.h"
#include "QuorvelsLib/ComboBoxElement.h"
#include "QuorvelsLib/PickerData.h"
#include "QuorvelsLib/UIComboBox.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/support/ReferenceImage.h"

namespace QuorvelsLib {
namespace {

using namespace std::chrono_literals;
using Foundation::AnyValue;
using UIKit::CGRect;

// Reference pictures live under the source tree, and the Screenshots test compares against them.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference";

// Describe registers the type name, the text form "genre <Name>" and the two properties; the
// picker uses the text form when there is no display member.
struct Genre {
  std::string Name;
  int Songs = 0;

  static void Describe(Foundation::TypeDescription<Genre>& type) {
    type.Name("Genre")
        .TextForm([](const Genre& genre) { return "genre " + genre.Name; })
        .Property("Name", &Genre::Name)
        .Property("Songs", &Genre::Songs);
  }
};

// Five items in a fixed order (Jazz 0, Blues 1, Folk 2, Rock 3, Soul 4); the row offsets in the
// tests below count from this order.
std::vector<AnyValue> Genres() {
  return {AnyValue::Of(Genre{"Jazz", 12}), AnyValue::Of(Genre{"Blues", 7}), AnyValue::Of(Genre{"Folk", 3}),
          AnyValue::Of(Genre{"Rock", 30}), AnyValue::Of(Genre{"Soul", 9})};
}

class ComboBoxTest : public TableDialog::DialogFixture {
 protected:
  // Animation interpolation and screen scale are global settings that some tests change, so they
  // are put back here for the tests after them.
  ~ComboBoxTest() override {
    UIKit::UIView::SetAnimationsInterpolate(false);
    UIKit::UIScreen::MainScreen().SetScale(1);
  }

  // A combo box in a plain host view of a key window.
  void ShowComboBox() {
    window = UIKit::MakeView<UIKit::UIWindow>();
    window->SetBackgroundColor(UIKit::UIColor::WhiteColor());
    // The host is 320 by 460 at y 20; the picker slides within it, so the "down" position in the
    // state table is 460.
    host_ = UIKit::MakeView<UIKit::UIView>(CGRect{0, 20, 320, 460});
    window->AddSubview(host_);
    combo_ = UIKit::MakeView<UIComboBox>(CGRect{20, 40, 280, 31});
    combo_->SetDisplayMember("Name");
    combo_->SetItems(Genres());
    combo_->PickerShowing().Add([this] { ++showing_; });
    combo_->PickerHiding().Add([this] { ++hiding_; });
    combo_->ValueChanged().Add([this] { ++changed_; });
    host_->AddSubview(combo_);
    window->MakeKeyAndVisible();
    // ui drives this window, and Settle lets layout finish before the test touches anything.
    ui.emplace(window.get());
    ui->Settle();
  }
  // Only valid after clock_ has been emplaced. Pumping after the advance runs whatever animation
  // ends fall within the elapsed time.
  void Elapse(std::chrono::milliseconds time) {
    (*clock_)->Advance(time);
    MelodeckTest::PumpUntilIdle();
  }
  // Taps the wheel `rows` rows below (negative: above) the band.
  void TapWheelRow(int rows) {
    const auto& picker = *combo_->Picker();
    const CGRect band = picker.SelectionBand();
    // The point is given in picker coordinates and converted to window coordinates (nullptr) for
    // TapAt. For example, rows 2 with Jazz in the band taps two rows down and picks Folk.
    ui->TapAt(picker.ConvertPointToView({160, band.MidY() + rows * PickerData::kRowHeight}, nullptr));
  }

  // Optional, so only the test that needs a manual clock installs one.
  std::optional<MelodeckTest::ScopedManualClock> clock_;
  std::shared_ptr<UIKit::UIView> host_;
  std::shared_ptr<UIComboBox> combo_;
  int showing_ = 0, hiding_ = 0, changed_ = 0;
};

TEST_F(ComboBoxTest, ThePickerAnswersForItsItems) {
  struct Row {
    const char* Name;
    std::vector<AnyValue> Items;
    std::optional<std::string> DisplayMember;
    std::vector<std::string> Titles;
  };
  // Each row gives the items, the display member and the titles the picker must report. A display
  // member that names no property gives empty titles, while an empty one falls back to the text
  // form.
  const Row rows[] = {
      {"display member", Genres(), "Name", {"Jazz", "Blues", "Folk", "Rock", "Soul"}},
      {"a number as display member", Genres(), "Songs", {"12", "7", "3", "30", "9"}},
      {"no display member: the text form", Genres(), std::nullopt,
       {"genre Jazz", "genre Blues", "genre Folk", "genre Rock", "genre Soul"}},
      {"empty display member: the text form", {AnyValue::Of(Genre{"Jazz", 1})}, "", {"genre Jazz"}},
      {"a missing property: empty titles", {AnyValue::Of(Genre{"Jazz", 1}), AnyValue::Of(Genre{"Folk", 2})}, "Mood",
       {"", ""}},
      {"plain texts", {AnyValue::Of(std::string("Red")), AnyValue::Of(std::string("Green"))}, std::nullopt,
       {"Red", "Green"}},
      {"no items", {}, "Name", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    auto picker = UIKit::MakeView<PickerView>();
    picker->SetDisplayMember(row.DisplayMember);
    picker->SetItems(row.Items);
    auto data = std::dynamic_pointer_cast<PickerData>(picker->Model());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Owner(), picker);
    EXPECT_EQ(data->NumberOfComponents(*picker), 1);
    // Width 300 and row height 40 are the same for every row of the table, with or without items.
    EXPECT_EQ(data->WidthForComponent(*picker, 0), 300);
    EXPECT_EQ(data->RowHeightForComponent(*picker, 0), 40);
    ASSERT_EQ(data->NumberOfRowsInComponent(*picker, 0), static_cast<int>(row.Titles.size()));
    for (std::size_t i = 0; i < row.Titles.size(); ++i) EXPECT_EQ(data->TitleForRow(*picker, int(i), 0), row.Titles[i]);
    // Index 0 is reported even with no items; only then is the selected item empty and the text
    // "".
    EXPECT_EQ(picker->SelectedIndex(), 0);
    EXPECT_EQ(picker->SelectedText(), row.Titles.empty() ? "" : row.Titles[0]);
    EXPECT_EQ(picker->SelectedItem().Empty(), row.Titles.empty());
    EXPECT_TRUE(picker->ShowsSelectionIndicator());
  }
}

TEST_F(ComboBoxTest, NewItemsKeepTheSelectionInRangeAndEventsComeOnlyOnChanges) {
  auto picker = UIKit::MakeView<PickerView>();
  int raised = 0;
  picker->SelectedIndexChanged().Add([&] { ++raised; });
  picker->SetItems(Genres());
  EXPECT_EQ(raised, 1);
  picker->SetSelectedIndex(3);
  picker->SetSelectedIndex(3);
  // Setting the index already selected raises nothing, so the count stays 2.
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(picker->SelectedRowInComponent(0), 3);
  // Still in range: kept; out of range: back to 0; none: nothing selected.
  picker->SetItems(Genres());
  EXPECT_EQ(picker->SelectedIndex(), 3);
  picker->SetItems({AnyValue::Of(Genre{"Jazz", 1})});
  EXPECT_EQ(picker->SelectedIndex(), 0);
  picker->SetItems({});
  EXPECT_TRUE(picker->SelectedItem().Empty());
  EXPECT_EQ(picker->SelectedText(), "");
  EXPECT_EQ(picker->SelectedRowInComponent(0), -1);
  // Each of the three SetItems calls raised once (2 to 5), whether the index was kept, reset to 0
  // or cleared to -1.
  EXPECT_EQ(raised, 5);
}

TEST_F(ComboBoxTest, ShowAndHideFollowOneStateTable) {
  clock_.emplace();
  UIKit::UIView::SetAnimationsInterpolate(true);
  ShowComboBox();
  // Up is the picker's top when it fills the bottom of the host; down puts its top at the host's
  // lower edge.
  const double up = host_->Bounds().Height() - UIKit::UIPickerView::kDefaultHeight;
  const double down = host_->Bounds().Height();
  enum class Act { TapField, Wait, TapClose, Hide };
  struct Step {
    const char* Name;
    Act Action;
    std::chrono::milliseconds Time;
    bool Visible, Hiding, InHost;
    double Y;
    int Showing, HidingRaised;
  };
  // The table follows one picker. After a tap the frame reads its end position at once, even while
  // interpolation is still sliding it. A hide mid-slide raises the event again without restarting
  // the slide. The picker leaves the host only when the 350 ms slide ends. Hiding a hidden picker
  // still raises the hiding event. A show during a hide cancels it, and that hide's later end
  // removes nothing.
  const Step steps[] = {
      {"a touch on the field slides the picker up", Act::TapField, 0ms, true, false, true, up, 1, 0},
      {"0.3 s later it is up", Act::Wait, 300ms, true, false, true, up, 1, 0},
      {"the close button hides it", Act::TapClose, 0ms, true, true, true, down, 1, 1},
      {"a second hide mid-slide only raises the event", Act::Hide, 0ms, true, true, true, down, 1, 2},
      {"after 0.1 s it still slides", Act::Wait, 100ms, true, true, true, down, 1, 2},
      {"at the end of the slide it leaves the host", Act::Wait, 250ms, false, false, false, down, 1, 2},
      {"hiding a hidden picker does nothing more", Act::Hide, 0ms, false, false, false, down, 1, 3},
      {"shown again", Act::TapField, 0ms, true, false, true, up, 2, 3},
      {"hidden again", Act::Hide, 100ms, true, true, true, down, 2, 4},
      {"a show during the hide cancels it", Act::TapField, 0ms, true, false, true, up, 3, 4},
      {"the cancelled hide's end does nothing", Act::Wait, 400ms, true, false, true, up, 3, 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    switch (step.Action) {
      case Act::TapField: ui->Tap(*combo_); break;
      case Act::Wait: break;
      case Act::TapClose: ui->Tap(*combo_->CloseButton()); break;
      case Act::Hide: combo_->HidePicker(); break;
    }
    // Even a 0 ms step pumps the main queue, so effects posted by the action take place before the
    // checks.
    Elapse(step.Time);
    EXPECT_EQ(combo_->PickerVisible(), step.Visible);
    EXPECT_EQ(combo_->Hiding(), step.Hiding);
    // During a hide the picker stays in the host until its slide ends.
    EXPECT_EQ(combo_->Picker()->Superview() == host_.get(), step.InHost);
    EXPECT_EQ(combo_->Picker()->Frame().Y(), step.Y);
    EXPECT_EQ(combo_->Picker()->Frame().Width(), host_->Bounds().Width());
    EXPECT_EQ(showing_, step.Showing);
    EXPECT_EQ(hiding_, step.HidingRaised);
    // The field never takes the keyboard.
    EXPECT_FALSE(combo_->IsFirstResponder());
  }
  // The close button is 31 by 32 at the picker's top right (x 288 of 320) and is its frontmost
  // subview.
  EXPECT_EQ(combo_->CloseButton()->Frame(), (CGRect{320 - 32, 0, 31, 32}));
  EXPECT_EQ(combo_->Picker()->Subviews().back(), combo_->CloseButton());
}

TEST_F(ComboBoxTest, ShowingTakesTheKeyboardAwayAndNeedsAHost) {
  ShowComboBox();
  auto other = UIKit::MakeView<UIKit::UITextField>(CGRect{20, 100, 280, 31});
  host_->AddSubview(other);
  ui->Tap(*other);
  ASSERT_TRUE(other->IsFirstResponder());
  ui->Tap(*combo_);
  EXPECT_FALSE(other->IsFirstResponder());
  // The tap on the combo took the keyboard from the other field, so typing fails and the field
  // keeps the first item's text.
  EXPECT_FALSE(ui->Type("x"));
  EXPECT_EQ(combo_->Text(), "Jazz");

  // No host and no superview: nothing but a log line.
  auto loose = UIKit::MakeView<UIComboBox>(CGRect{0, 0, 100, 31});
  loose->SetItems(Genres());
  loose->ShowPicker();
  EXPECT_FALSE(loose->PickerVisible());
  EXPECT_FALSE(loose->Picker()->Superview());
}

TEST_F(ComboBoxTest, TapsAndDragsOnTheWheelPickRows) {
  ShowComboBox();
  ui->Tap(*combo_);
  ASSERT_EQ(combo_->Text(), "Jazz");
  TapWheelRow(2);
  EXPECT_EQ(combo_->Text(), "Folk");
  EXPECT_EQ(changed_, 1);
  EXPECT_EQ(combo_->Picker()->SelectedRowInComponent(0), 2);
  // The row already in the band: no change, no event.
  TapWheelRow(0);
  EXPECT_EQ(changed_, 1);
  // Dragging the rows down one row brings the one above into the band.
  const auto& picker = *combo_->Picker();
  const CGRect band = picker.SelectionBand();
  // Dragging down by one row height in 5 moves brings the row above, Blues at index 1, into the
  // band.
  ui->Drag(picker, {100, band.MidY()}, {100, band.MidY() + PickerData::kRowHeight}, 5);
  EXPECT_EQ(combo_->Text(), "Blues");
  EXPECT_EQ(changed_, 2);
  // Far past the end: the last row.
  ui->Drag(picker, {100, band.MidY() + 60}, {100, band.MidY() - 200}, 5);
  EXPECT_EQ(combo_->Text(), "Soul");
  EXPECT_EQ(combo_->SelectedItem().As<Genre>()->Songs, 9);
  EXPECT_EQ(changed_, 3);
  // Items whose text is the same as the field's: no event.
  combo_->SetItems({AnyValue::Of(Genre{"Soul", 1})});
  EXPECT_EQ(changed_, 3);
}

TEST_F(ComboBoxTest, AFieldThatGoesTakesItsPickerAlong) {
  ShowComboBox();
  ui->Tap(*combo_);
  ui->Settle();
  const auto picker = combo_->Picker();
  const auto close = combo_->CloseButton();
  ASSERT_EQ(picker->Superview(), host_.get());
  // The close button's center is taken in window coordinates before the combo goes, so the tap
  // below lands where it was.
  const auto closeAt = close->ConvertPointToView(close->Bounds().Center(), nullptr);
  // The screen lets go of the field while its picker is up.
  std::weak_ptr<UIComboBox> gone = combo_;
  combo_->RemoveFromSuperview();
  combo_.reset();
  ui->Settle();
  // Proves nothing else kept the combo alive, so the checks below are on a picker whose combo is
  // freed.
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(picker->Superview(), nullptr);
  // Where the close button was, and a row of the wheel: nothing answers.
  ui->TapAt(closeAt);
  picker->SetSelectedIndex(2);
  // The counters are fixture fields, so they are still readable. They stay 0 because neither the
  // tap nor the index change reached a handler.
  EXPECT_EQ(hiding_, 0);
  EXPECT_EQ(changed_, 0);
}

// The element's dialog carries an Edit right button, so the tests can check that the element swaps
// in its Done button and puts Edit back.
class ComboBoxElementTest : public ComboBoxTest {
 protected:
  void ShowElement(std::vector<AnyValue> items) {
    element_ = std::make_shared<ComboBoxElement>("Genre", std::move(items), "Name");
    combo_ = element_->ComboBox();
    // The second row exists so that selecting it can deselect the combo row.
    dialog_ = ShowRows({element_, std::make_shared<TableDialog::StringElement>("Other row")});
    edit_ = std::make_shared<UIKit::UIBarButtonItem>(UIKit::UIBarButtonSystemItem::Edit);
    dialog_->NavigationItem()->SetRightBarButtonItem(edit_);
    ui->Settle();
  }
  // The row in a dialog pushed over a first one.
  void PushElement() {
    Show(std::make_shared<TableDialog::DialogViewController>(std::make_shared<TableDialog::RootElement>("First")));
    element_ = std::make_shared<ComboBoxElement>("Genre", Genres(), "Name");
    auto root = std::make_shared<TableDialog::RootElement>("Second");
    root->Add(std::make_shared<TableDialog::Section>("Section"));
    (*root)[0]->Add(element_);
    dialog_ = std::make_shared<TableDialog::DialogViewController>(root, true);
    // Pushed without animation over a first dialog, so the element's dialog is not the navigation
    // root.
    navigation->PushViewController(dialog_, false);
    edit_ = std::make_shared<UIKit::UIBarButtonItem>(UIKit::UIBarButtonSystemItem::Edit);
    dialog_->NavigationItem()->SetRightBarButtonItem(edit_);
    ui->Settle();
  }
  // The start of the caption, left of the field.
  void TapRowCaption() {
    const auto cell = element_->GetActiveCell();
    // x 20 at half the cell's height lies on the caption left of the field, so the tap selects the
    // row rather than the field.
    ui->TapAt(cell->ConvertPointToView({20, cell->Bounds().Height() / 2}, nullptr));
  }
  std::shared_ptr<UIKit::UIBarButtonItem> RightButton() const { return dialog_->NavigationItem()->RightBarButtonItem(); }
  void TapDone() {
    auto done = ui->Find<UIKit::UIBarButtonItemView>(
        [this](const UIKit::UIBarButtonItemView& view) { return view.Item() == element_->DoneButton() && view.Window(); });
    ASSERT_TRUE(done);
    ui->Tap(*done);
  }

  std::shared_ptr<ComboBoxElement> element_;
  std::shared_ptr<TableDialog::DialogViewController> dialog_;
  std::shared_ptr<UIKit::UIBarButtonItem> edit_;
};

TEST_F(ComboBoxElementTest, SelectingTheRowShowsThePickerWithDoneAndHidingRestoresTheButton) {
  ShowElement(Genres());
  EXPECT_EQ(element_->Value(), "Jazz");
  EXPECT_EQ(element_->Entry(), element_->ComboBox());
  EXPECT_EQ(element_->GetActiveCell()->ReuseIdentifier(), ComboBoxElement::kCellKey);
  EXPECT_EQ(element_->ComboBox()->TextAlignment(), UIKit::UITextAlignment::Center);
  EXPECT_EQ(element_->ComboBox()->BorderStyle(), UIKit::UITextBorderStyle::None);
  const auto host = element_->ComboBox()->ViewForPicker();
  ASSERT_TRUE(host);
  // The picker's host is the dialog view's superview, not the table.
  EXPECT_EQ(host.get(), dialog_->View()->Superview());

  struct Step {
    const char* Name;
    std::function<void()> Action;
    bool Visible;
    bool DoneShown;
  };
  // Every way of hiding (Done, the close button, deselecting the row) must put edit_ back, and
  // each show must bring Done again.
  const Step steps[] = {
      {"selecting the row", [&] { TapRowCaption(); }, true, true},
      {"Done", [&] { TapDone(); }, false, false},
      {"selecting it again", [&] { TapRowCaption(); }, true, true},
      {"the close button", [&] { ui->Tap(*element_->ComboBox()->CloseButton()); }, false, false},
      {"selecting it once more", [&] { TapRowCaption(); }, true, true},
      {"selecting another row deselects it", [&] { ui->Tap(*ui->FindByText("Other row")); }, false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Action();
    ui->Settle();
    EXPECT_EQ(element_->ComboBox()->PickerVisible(), step.Visible);
    EXPECT_EQ(element_->ComboBox()->Picker()->Superview() == host.get(), step.Visible);
    EXPECT_EQ(RightButton(), step.DoneShown ? element_->DoneButton() : edit_);
    // Container and PreviousRightButton stay set after each hide, not only while the picker is up.
    EXPECT_EQ(element_->Container(), dialog_);
    EXPECT_EQ(element_->PreviousRightButton(), edit_);
  }
  ASSERT_TRUE(element_->DoneButton());
  EXPECT_EQ(element_->DoneButton()->Title(), "Done");
  EXPECT_EQ(element_->DoneButton()->Style(), UIKit::UIBarButtonItemStyle::Bordered);
}

TEST_F(ComboBoxElementTest, APickIsTheRowsValue) {
  ShowElement(Genres());
  int changed = 0;
  element_->Changed().Add([&] { ++changed; });
  TapRowCaption();
  ui->Settle();
  // One row below Jazz is Blues, which becomes the field text, the value and the summary.
  TapWheelRow(1);
  EXPECT_EQ(element_->ComboBox()->Text(), "Blues");
  EXPECT_EQ(element_->Value(), "Blues");
  EXPECT_EQ(element_->Summary(), "Blues");

  // A row without items can be made and shown.
  auto empty = std::make_shared<ComboBoxElement>("Mood", std::vector<AnyValue>{}, "Name");
  // With no items, the row's value is "" and the combo has no selected item.
  EXPECT_EQ(empty->Value(), "");
  EXPECT_TRUE(empty->ComboBox()->SelectedItem().Empty());
}

TEST_F(ComboBoxElementTest, InAPushedDialogThePickerRisesOverTheWholeScreen) {
  PushElement();
  TapRowCaption();
  ui->Settle();
  const auto& picker = *element_->ComboBox()->Picker();
  const UIKit::UIView* container = dialog_->View()->Superview();
  ASSERT_TRUE(container);
  EXPECT_EQ(picker.Superview(), container);
  // The picker spans the container's full width and sits on its bottom edge at its default height.
  EXPECT_EQ(picker.Frame(), (CGRect{0, container->Bounds().Height() - UIKit::UIPickerView::kDefaultHeight,
                                    container->Bounds().Width(), UIKit::UIPickerView::kDefaultHeight}));
}

TEST_F(ComboBoxElementTest, LeavingTheDialogHidesThePickerAsDoneDoes) {
  PushElement();
  TapRowCaption();
  ui->Settle();
  ASSERT_TRUE(element_->ComboBox()->PickerVisible());
  ASSERT_TRUE(element_->ComboBox()->Picker()->Superview());
  ASSERT_EQ(RightButton(), element_->DoneButton());

  // Popping without animation hides the picker, takes it out of the container and restores Edit,
  // as Done does.
  navigation->PopViewControllerAnimated(false);
  ui->Settle();
  EXPECT_FALSE(element_->ComboBox()->PickerVisible());
  EXPECT_EQ(element_->ComboBox()->Picker()->Superview(), nullptr);
  EXPECT_EQ(RightButton(), edit_);
}

TEST_F(ComboBoxElementTest, Screenshots) {
  ShowElement(Genres());
  TapRowCaption();
  ui->Settle();
  TapWheelRow(1);
  // Each scale renders against its own reference file; the fixture's destructor sets the scale
  // back to 1.
  for (const int scale : {1, 2}) {
    UIKit::UIScreen::MainScreen().SetScale(scale);
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(
        ui->Render(scale), kReferences / (scale == 1 ? "combo-picker.png" : "combo-picker@2x.png")));
  }
}

}  // namespace
}  // namespace QuorvelsLib

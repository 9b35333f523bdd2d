// The on/off rows (switch and picture), the slider row: a value in, the
// cell shown, the event out, driven by taps and drags.

#include <gtest/gtest.h>

#include "TableDialog/BooleanImageElement.h"
#include "TableDialog/SliderElement.h"
#include "TableDialog/SwitchElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/TestImages.h"

namespace TableDialog {
namespace {

using BooleanElementsTest = DialogFixture;

// Tests the boolean rows and the slider row: a value set in code, the cell built for it, the
// events raised, and what taps and drags do to the stored value. SwitchElement raises ValueChanged
// only when the value really changes and keeps one switch per row across reloads.
// BooleanImageElement flips its value and its picture on each button tap, raising both
// ValueChanged and Tapped. SliderElement places its slider after the caption when ShowCaption is
// set, and a drag stores the slider's value and updates Summary. The fixture's ShowRows puts rows
// on screen, and ui drives taps, drags and settling.
TEST_F(BooleanElementsTest, SettingTheValueARowHasRaisesNothingAndAChangeRaisesOnce) {
  SwitchElement element("Shuffle", true);
  int raised = 0;
  element.ValueChanged().Add([&] { ++raised; });
  struct Step {
    bool value;
    int raisedAfter;
    std::string_view summary;
  };
  // The first step sets the value the switch already has and the third repeats false, so only the
  // second and fourth steps raise the event.
  for (const Step& step : {Step{true, 0, BoolElement::kOnSummary}, Step{false, 1, BoolElement::kOffSummary},
                           Step{false, 1, BoolElement::kOffSummary}, Step{true, 2, BoolElement::kOnSummary}}) {
    element.SetValue(step.value);
    EXPECT_EQ(raised, step.raisedAfter) << "value " << step.value;
    EXPECT_EQ(element.Summary(), step.summary);
    EXPECT_EQ(element.CheckedState(), step.value);
  }
}

TEST_F(BooleanElementsTest, TappingTheSwitchStoresItsStateWithOneEvent) {
  auto element = std::make_shared<SwitchElement>("Shuffle", "Mix the queue", false);
  int raised = 0;
  element->ValueChanged().Add([&] { ++raised; });
  auto dialog = ShowRows({element});
  ASSERT_NE(element->Switch(), nullptr);
  const auto cell = element->GetActiveCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Style(), UIKit::UITableViewCellStyle::Subtitle);
  EXPECT_EQ(cell->SelectionStyle(), UIKit::UITableViewCellSelectionStyle::None);
  EXPECT_EQ(cell->AccessoryView(), element->Switch());
  EXPECT_EQ(cell->TextLabel()->Text(), "Shuffle");
  // Each switch row's control carries tag 1.
  EXPECT_EQ(element->Switch()->Tag(), 1);
  EXPECT_FALSE(element->Switch()->On());

  ui->Tap(*element->Switch());
  EXPECT_TRUE(element->Value());
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(element->Summary(), BoolElement::kOnSummary);

  // A value set in code shows at the next reload; the switch is the same.
  const auto madeSwitch = element->Switch();
  element->SetValue(false);
  dialog->ReloadData();
  ui->Settle();
  EXPECT_EQ(element->Switch(), madeSwitch);
  EXPECT_FALSE(madeSwitch->On());
  // The count of 2 comes from SetValue(false) changing the value; the reload itself raises
  // nothing.
  EXPECT_EQ(raised, 2);
}

TEST_F(BooleanElementsTest, TwoSwitchRowsEachKeepTheirOwnSwitch) {
  auto first = std::make_shared<SwitchElement>("Shuffle", true);
  auto second = std::make_shared<SwitchElement>("Repeat", false);
  ShowRows({first, second});
  ASSERT_NE(first->Switch(), second->Switch());
  ui->Tap(*second->Switch());
  // Tapping the second switch leaves the first one on, so the two rows share no state.
  EXPECT_TRUE(first->Value());
  EXPECT_TRUE(second->Value());
  EXPECT_EQ(first->GetActiveCell()->AccessoryView(), first->Switch());
  EXPECT_EQ(second->GetActiveCell()->AccessoryView(), second->Switch());
}

TEST_F(BooleanElementsTest, TouchingThePictureFlipsTheValueAndThePicture) {
  const auto on = SolidImage(UIKit::UIColor::GreenColor());
  const auto off = SolidImage(UIKit::UIColor::RedColor());
  auto element = std::make_shared<BooleanImageElement>("Favourite", false, on, off);
  int changed = 0;
  int tapped = 0;
  element->ValueChanged().Add([&] { ++changed; });
  element->Tapped().Add([&] { ++tapped; });
  ShowRows({element});
  const auto cell = element->Cell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Parent(), element);
  EXPECT_EQ(cell->Label()->Text(), "Favourite");
  EXPECT_EQ(cell->Button()->Image(UIKit::UIControlStateNormal), off);
  const auto content = cell->ContentView()->Bounds();
  // For a content view 320 by 44, the label is (8, 11, 280, 22) and the button is (288, -3, 32,
  // 48), filling the 40 points kept at the right.
  EXPECT_EQ(cell->Label()->Frame(), UIKit::CGRect(8, (content.Height() - 22) / 2, content.Width() - 40, 22));
  EXPECT_EQ(cell->Button()->Frame(), UIKit::CGRect(content.Width() - 32, -3, 32, 48));

  // A single tap both changes the value and counts as a tap, so each counter rises by one.
  ui->Tap(*cell->Button());
  EXPECT_TRUE(element->Value());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(element->Summary(), BoolElement::kOnSummary);
  EXPECT_EQ(cell->Button()->Image(UIKit::UIControlStateNormal), on);

  ui->Tap(*cell->Button());
  EXPECT_FALSE(element->Value());
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(cell->Button()->Image(UIKit::UIControlStateNormal), off);
}

TEST_F(BooleanElementsTest, TheSliderStandsBehindItsCaptionAndADragStoresItsValue) {
  // "Level" is 60 points wide in the cell's caption font (DejaVu Sans Bold
  // 17), which gives the documented frame.
  const auto font =
      UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, "probe")->TextLabel()->Font();
  const std::optional<std::string> caption60 = "Level";
  // Stops the test early if the caption font measures differently, since the frames below depend
  // on its 60-point width.
  ASSERT_EQ(UIKit::SizeWithFont(*caption60, *font).Width, 60);

  auto captioned = std::make_shared<SliderElement>(nullptr, nullptr, 0.25f);
  captioned->SetCaption(*caption60);
  captioned->SetShowCaption(true);
  auto bare = std::make_shared<SliderElement>(nullptr, nullptr, 0.5f);
  bare->SetCaption("Hidden");
  ShowRows({captioned, bare});
  ASSERT_NE(captioned->Slider(), nullptr);
  // The captioned slider starts at 80 (the 60-point caption plus 20) and is 210 wide. The bare one
  // starts at 10 and is 280 wide, so both end at 290.
  EXPECT_EQ(captioned->Slider()->Frame(), UIKit::CGRect(80, 12, 210, 7));
  EXPECT_EQ(captioned->GetActiveCell()->TextLabel()->Text(), *caption60);
  EXPECT_EQ(bare->Slider()->Frame(), UIKit::CGRect(10, 12, 280, 7));
  EXPECT_EQ(bare->GetActiveCell()->TextLabel()->Text(), "");
  EXPECT_FLOAT_EQ(captioned->Slider()->Value(), 0.25f);
  EXPECT_EQ(captioned->Summary(), "0.25");

  const auto& slider = *bare->Slider();
  const auto bounds = slider.Bounds();
  // Moving the thumb from its centre to the right edge of the bounds takes the value to 1, and its
  // summary then drops the decimals.
  ui->Drag(slider, {slider.ThumbRect().MidX(), bounds.MidY()}, {bounds.MaxX(), bounds.MidY()});
  EXPECT_FLOAT_EQ(bare->Value(), 1.0f);
  EXPECT_EQ(bare->Summary(), "1");
}

}  // namespace
}  // namespace TableDialog

// Image-caption rows (heights, the null caption and image, the tap order)
// and image-radio choices picked by value key.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Platform/UIKit/UITableView.h"
#include "TableDialog/ImageCaptionElement.h"
#include "TableDialog/ImageRadioElement.h"
#include "TableDialog/RadioGroup.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/TestImages.h"

namespace TableDialog {
namespace {

using UIKit::UITableViewCellAccessoryType;

using ImageCaptionElementTest = DialogFixture;

// A 40x40 solid blue picture, used wherever a row needs an image.
UIKit::UIImagePtr Picture() { return SolidImage(UIKit::UIColor::BlueColor(), {40, 40}); }

TEST_F(ImageCaptionElementTest, HeightsAndTheNullCaption) {
  const auto tableOwner = UIKit::MakeView<UIKit::UITableView>();
  UIKit::UITableView& table = *tableOwner;
  ImageCaptionElement word(Picture(), "Word", "detail");
  // A one-line caption with detail measures 63. Only the wrapped long caption below grows past
  // that.
  EXPECT_FLOAT_EQ(word.GetHeight(table, {0, 0}), 63);

  ImageCaptionElement long_(Picture(), std::string(12, 'x') + " a caption that runs on and on over many lines of text, "
                                       "far longer than one row could hold, and then some more words to wrap",
                            "");
  // Word wrapping lets the long caption take several lines, which is what raises the height.
  long_.SetLineBreakMode(UIKit::UILineBreakMode::WordWrap);
  EXPECT_GT(long_.GetHeight(table, {0, 0}), 63);

  ImageCaptionElement none(Picture(), std::nullopt, "");
  EXPECT_FLOAT_EQ(none.GetHeight(table, {0, 0}), 63);
  // A null caption is stored and read back as an empty string, and it measures the same as a short
  // one.
  EXPECT_EQ(none.Caption(), std::optional<std::string>(""));

  // A row cannot be made without an image.
  EXPECT_THROW(ImageCaptionElement(nullptr, "No image", ""), std::invalid_argument);
}

TEST_F(ImageCaptionElementTest, SharedFontSurvivesReplacement) {
  auto first = std::make_shared<ImageCaptionElement>(Picture(), "One", "");
  auto second = std::make_shared<ImageCaptionElement>(Picture(), "Two", "");
  const auto font = first->Font();
  // The two rows now share one font object. Giving the first row a new font must leave the second
  // row's font, and its 17-point size, unchanged.
  second->SetFont(font);
  first->SetFont(UIKit::UIFont::SystemFontOfSize(12));
  EXPECT_EQ(second->Font(), font);
  EXPECT_FLOAT_EQ(font->PointSize(), 17);
}

TEST_F(ImageCaptionElementTest, HandlersRunBeforeTheDeselect) {
  std::shared_ptr<DialogViewController> dialog;
  std::vector<bool> selectedDuringTap;
  // Records, on each run of the handler, whether the table still shows this row selected.
  auto row = std::make_shared<ImageCaptionElement>(Picture(), "Tap me", "with detail", [&] {
    selectedDuringTap.push_back(dialog->TableView()->IndexPathForSelectedRow().has_value());
  });
  dialog = ShowRows({row});
  const auto cell = dialog->TableView()->CellForRowAtIndexPath({0, 0});
  EXPECT_EQ(cell->SelectionStyle(), UIKit::UITableViewCellSelectionStyle::Blue);
  EXPECT_EQ(cell->DetailTextLabel()->Text(), "with detail");
  ui->Tap(*cell);
  // One call while the row was still selected, and the table deselects it afterwards.
  EXPECT_EQ(selectedDuringTap, std::vector<bool>{true});
  EXPECT_FALSE(dialog->TableView()->IndexPathForSelectedRow());
}

// Shows three image-radio rows keyed "red", "green" and "" under a radio group set to
// `selectedKey`.
class ImageRadioElementTest : public DialogFixture {
 protected:
  void ShowChoices(const std::string& selectedKey) {
    root = std::make_shared<RootElement>("Covers", std::make_shared<RadioGroup>(selectedKey));
    auto section = std::make_shared<Section>("Covers");
    for (const char* key : {"red", "green", ""}) {
      // Captions become "Cover red", "Cover green" and "Cover ". All three share the group name
      // "covers".
      choices.push_back(std::make_shared<ImageRadioElement>(Picture(), std::string("Cover ") + key, "covers", key));
      section->Add(choices.back());
    }
    root->Add(section);
    dialog = std::make_shared<DialogViewController>(root);
    Show(dialog);
  }
  // The accessory of each of the three rows, top to bottom.
  std::vector<UITableViewCellAccessoryType> Accessories() const {
    std::vector<UITableViewCellAccessoryType> accessories;
    for (int row = 0; row < 3; ++row) {
      accessories.push_back(dialog->TableView()->CellForRowAtIndexPath({0, row})->AccessoryType());
    }
    return accessories;
  }

  std::shared_ptr<RootElement> root;
  std::vector<std::shared_ptr<ImageRadioElement>> choices;
  std::shared_ptr<DialogViewController> dialog;
};

constexpr auto kNone = UITableViewCellAccessoryType::None;
constexpr auto kCheck = UITableViewCellAccessoryType::Checkmark;

TEST_F(ImageRadioElementTest, PickingAnotherMovesTheCheckmarkAndStoresItsKey) {
  ShowChoices("red");
  EXPECT_EQ(Accessories(), (std::vector{kCheck, kNone, kNone}));
  ui->Tap(*dialog->TableView()->CellForRowAtIndexPath({0, 1}));
  // RadioText gives the key of the chosen row, not its caption.
  EXPECT_EQ(root->RadioText(), "green");
  EXPECT_EQ(Accessories(), (std::vector{kNone, kCheck, kNone}));
  EXPECT_EQ(choices[1]->Summary(), "Cover green");
  // Back to the first: the row holding the previous key loses its mark,
  // although the root's selected number never moved.
  ui->Tap(*dialog->TableView()->CellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(root->RadioText(), "red");
  EXPECT_EQ(Accessories(), (std::vector{kCheck, kNone, kNone}));
}

TEST_F(ImageRadioElementTest, TheCheckedOneChangesNothingAndAnEmptyKeyIsNeverChecked) {
  // No row has the empty key checked, even though the third row carries that key. The first tap
  // then picks "red", and a second tap on the checked row leaves it as is.
  ShowChoices("");
  EXPECT_EQ(Accessories(), (std::vector{kNone, kNone, kNone}));
  ui->Tap(*dialog->TableView()->CellForRowAtIndexPath({0, 0}));
  ASSERT_EQ(root->RadioText(), "red");
  ui->Tap(*dialog->TableView()->CellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(root->RadioText(), "red");
  EXPECT_EQ(Accessories(), (std::vector{kCheck, kNone, kNone}));
}

TEST_F(ImageRadioElementTest, OutsideARadioRootTheCellIsRefused) {
  // This row sits under a root with no radio group, so asking for its cell throws instead of
  // returning one.
  auto lone = std::make_shared<ImageRadioElement>(Picture(), "Alone", "covers", "alone");
  auto plainRoot = std::make_shared<RootElement>("Plain");
  plainRoot->Add(std::make_shared<Section>("S"));
  (*plainRoot)[0]->Add(lone);
  auto plain = std::make_shared<DialogViewController>(plainRoot);
  const auto tableOwner = UIKit::MakeView<UIKit::UITableView>();
  UIKit::UITableView& table = *tableOwner;
  EXPECT_THROW(lone->GetCell(*plain, table), std::logic_error);
}

}  // namespace
}  // namespace TableDialog

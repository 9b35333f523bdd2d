// The load-more row: taps into the loading state, the owner's reset, the
// visible cell following Animating, cell reuse and heights.

#include <gtest/gtest.h>

#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/LoadMoreElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/ForeignCellElement.h"

namespace TableDialog {
namespace {

using UIKit::CGRect;
using UIKit::UIActivityIndicatorView;
using UIKit::UILabel;

// Shows a single load-more row at section 0, row 0, and counts how often its handler runs in
// `taps`.
class LoadMoreElementTest : public DialogFixture {
 protected:
  // With `withHandler` false the row gets a null handler, so a tap has nothing to raise.
  std::shared_ptr<LoadMoreElement> ShowLoadMore(bool withHandler = true) {
    auto element = withHandler ? std::make_shared<LoadMoreElement>("More songs", "Loading songs",
                                                                   [this](LoadMoreElement&) { ++taps; })
                               : std::make_shared<LoadMoreElement>("More songs", "Loading songs", nullptr);
    dialog = ShowRows({element});
    return element;
  }
  // Only valid while row 0 is on screen; the helpers below dereference it without a check.
  std::shared_ptr<UIKit::UITableViewCell> Cell() const { return dialog->TableView()->CellForRowAtIndexPath({0, 0}); }
  std::shared_ptr<UILabel> Label() const {
    return std::dynamic_pointer_cast<UILabel>(Cell()->ContentView()->ViewWithTag(LoadMoreElement::kLabelTag));
  }
  std::shared_ptr<UIActivityIndicatorView> Indicator() const {
    return std::dynamic_pointer_cast<UIActivityIndicatorView>(
        Cell()->ContentView()->ViewWithTag(LoadMoreElement::kIndicatorTag));
  }
  void TapRow(int taps = 1) { ui->Tap(*Cell(), taps); }

  std::shared_ptr<DialogViewController> dialog;
  int taps = 0;
};

// The first tap raises the handler and enters the loading state, and the second tap is ignored
// while Animating is true, so `taps` stays at 1. Only the owner's SetAnimating(false) ends the
// state, after which a tap raises again.
TEST_F(LoadMoreElementTest, DoubleTapRaisesOnceAndTheOwnerResetAllowsAnother) {
  auto element = ShowLoadMore();
  TapRow(2);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(element->Animating());
  EXPECT_EQ(Label()->Text(), "Loading songs");
  EXPECT_FALSE(dialog->TableView()->IndexPathForSelectedRow());

  element->SetAnimating(false);
  EXPECT_EQ(Label()->Text(), "More songs");
  EXPECT_TRUE(Indicator()->Hidden());
  TapRow();
  EXPECT_EQ(taps, 2);
}

// With no handler a tap does not enter the loading state; it only clears the selection.
TEST_F(LoadMoreElementTest, WithoutHandlerATapOnlyDeselects) {
  auto element = ShowLoadMore(false);
  TapRow();
  EXPECT_FALSE(element->Animating());
  EXPECT_EQ(Label()->Text(), "More songs");
  EXPECT_FALSE(dialog->TableView()->IndexPathForSelectedRow());
}

// Writing the value the row already holds must not touch the cell, so the text and frame set by
// hand survive.
TEST_F(LoadMoreElementTest, EqualWriteLeavesTheCellAlone) {
  auto element = ShowLoadMore();
  Label()->SetText("touched by hand");
  Label()->SetFrame({1, 2, 3, 4});
  element->SetAnimating(false);
  EXPECT_EQ(Label()->Text(), "touched by hand");
  EXPECT_EQ(Label()->Frame(), CGRect(1, 2, 3, 4));
}

// The indicator sits 40 points left of the centred text and the label spans the content width less
// 10 on each side. For example, with a 300-point content width and a 100-point caption, the
// indicator frame is (60, 10, 20, 20) and the label is (10, 10, 280, text height).
TEST_F(LoadMoreElementTest, WriteWhileVisibleUpdatesLabelIndicatorAndFrames) {
  auto element = ShowLoadMore();
  element->SetAnimating(true);
  EXPECT_EQ(Label()->Text(), "Loading songs");
  EXPECT_FALSE(Indicator()->Hidden());
  EXPECT_TRUE(Indicator()->IsAnimating());
  const auto width = Cell()->ContentView()->Frame().Width();
  const auto size = element->ComputeSize("Loading songs");
  EXPECT_EQ(Indicator()->Frame(), CGRect((width - size.Width) / 2 - 40, 10, 20, 20));
  EXPECT_EQ(Label()->Frame(), CGRect(10, 10, width - 20, size.Height));

  element->SetAnimating(false);
  EXPECT_TRUE(Indicator()->Hidden());
  EXPECT_FALSE(Indicator()->IsAnimating());
  // The label's height follows the caption being shown, so it is measured again for "More songs".
  EXPECT_EQ(Label()->Frame().Height(), element->ComputeSize("More songs").Height);
}

// Twenty foreign rows register their own cells under kCellKey. Row 20 is then handed one of those
// cells from the pool, and the load-more row must build its own cell instead of using it.
TEST_F(LoadMoreElementTest, CellOfAnotherMakeUnderTheKeyIsReplaced) {
  Section::ElementList rows;
  for (int i = 0; i < 20; ++i) {
    rows.push_back(std::make_shared<ForeignCellElement>("Foreign " + std::to_string(i),
                                                        std::string(LoadMoreElement::kCellKey)));
  }
  auto element = std::make_shared<LoadMoreElement>("More songs", "Loading songs", nullptr);
  rows.push_back(element);
  dialog = ShowRows(rows);
  auto& table = *dialog->TableView();
  // In two steps, so the first rows' cells are back in the pool before the
  // last row asks for one.
  table.ScrollToRowAtIndexPath({0, 12}, UIKit::UITableViewScrollPosition::Bottom, false);
  ui->Settle();
  table.ScrollToRowAtIndexPath({0, 20}, UIKit::UITableViewScrollPosition::Bottom, false);
  ui->Settle();
  const auto cell = table.CellForRowAtIndexPath({0, 20});
  ASSERT_TRUE(cell);
  // In the replacement cell, tag 2 holds the label and tag 1 holds the indicator.
  const auto label = std::dynamic_pointer_cast<UILabel>(cell->ContentView()->ViewWithTag(2));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Text(), "More songs");
  EXPECT_TRUE(std::dynamic_pointer_cast<UIActivityIndicatorView>(cell->ContentView()->ViewWithTag(1)));
}

// A height set explicitly wins. Otherwise the height is the normal caption measured in the row's
// font plus 20 points.
TEST_F(LoadMoreElementTest, Heights) {
  auto& table = *UIKit::MakeView<UIKit::UITableView>();
  LoadMoreElement set("More", "Loading", nullptr);
  set.SetHeight(55.5f);
  EXPECT_FLOAT_EQ(set.GetHeight(table, {0, 0}), 55.5f);

  LoadMoreElement measured("More", "Loading", nullptr, UIKit::UIFont::SystemFontOfSize(30), nullptr);
  const auto size = UIKit::SizeWithFont("More", *UIKit::UIFont::SystemFontOfSize(30));
  EXPECT_FLOAT_EQ(measured.GetHeight(table, {0, 0}), size.Height + 20);

  // No font: measured in bold 16, as the cell draws it.
  LoadMoreElement bare;
  bare.SetNormalCaption("More");
  EXPECT_FLOAT_EQ(bare.GetHeight(table, {0, 0}),
                  UIKit::SizeWithFont("More", *UIKit::UIFont::BoldSystemFontOfSize(16)).Height + 20);
  EXPECT_EQ(bare.Alignment(), UIKit::UITextAlignment::Center);
  // A default-built row has an empty caption rather than no caption.
  EXPECT_EQ(bare.Caption(), std::optional<std::string>(""));
}

}  // namespace
}  // namespace TableDialog

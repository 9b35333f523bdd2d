// Owner-drawn rows: heights from the subclass, one view per cell repointed
// to each row the cell serves, and cells of another make replaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Platform/UIKit/UITableView.h"
#include "TableDialog/OwnerDrawnElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/ForeignCellElement.h"

namespace TableDialog {
namespace {

// The cell key shared by all stripe rows, and taken by the foreign rows in the last test.
constexpr const char* kKey = "stripe";

// A row painted in one colour; it notes each drawing in `drawn`.
class StripeElement : public OwnerDrawnElement {
 public:
  // Holds a reference to `drawn`, so that vector must outlive the element.
  StripeElement(int number, std::vector<int>& drawn)
      : OwnerDrawnElement(UIKit::UITableViewCellStyle::Default, kKey), number_(number), drawn_(drawn) {}
  // For example, a 320-point-wide table gives rows 40 points high.
  float Height(const UIKit::CGRect& bounds) override { return bounds.Width() / 8; }
  void Draw(const UIKit::CGRect& bounds, CoreGraphics::CGContext& context, UIKit::UIView&) override {
    drawn_.push_back(number_);
    // The green component grows with the number, from 0.4 for row 0 to 0.98 for row 29, so each
    // row paints differently.
    context.SetRGBFillColor(0.2, 0.4 + 0.02 * number_, 0.8, 1);
    context.FillRect(bounds.Inset(4, 4));
  }

 private:
  int number_;
  std::vector<int>& drawn_;
};

using OwnerDrawnElementTest = DialogFixture;

// The row's height comes from the override, applied to the table's bounds. Rendering one frame
// must draw row 0 at least once.
TEST_F(OwnerDrawnElementTest, HeightComesFromTheTablesBounds) {
  std::vector<int> drawn;
  auto stripe = std::make_shared<StripeElement>(0, drawn);
  auto dialog = ShowRows({stripe});
  auto& table = *dialog->TableView();
  EXPECT_FLOAT_EQ(stripe->GetHeight(table, {0, 0}), table.Bounds().Width() / 8);
  ui->Render(1);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 0);
}

// Thirty rows make the table reuse cells. The cell first seen at row 0 must keep its one
// owner-drawn view after reuse, repointed at the row it now serves.
TEST_F(OwnerDrawnElementTest, ReusedCellKeepsItsViewAndDrawsTheNewRow) {
  std::vector<int> drawn;
  Section::ElementList rows;
  std::vector<std::shared_ptr<StripeElement>> stripes;
  for (int i = 0; i < 30; ++i) {
    stripes.push_back(std::make_shared<StripeElement>(i, drawn));
    rows.push_back(stripes.back());
  }
  auto dialog = ShowRows(rows);
  auto& table = *dialog->TableView();
  const auto firstCell = std::dynamic_pointer_cast<OwnerDrawnElement::OwnerDrawnCell>(table.CellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(firstCell);
  const auto firstView = firstCell->View();

  table.ScrollToRowAtIndexPath({0, 14}, UIKit::UITableViewScrollPosition::Bottom, false);
  ui->Settle();
  table.ScrollToRowAtIndexPath({0, 29}, UIKit::UITableViewScrollPosition::Bottom, false);
  // Clearing `drawn` just before rendering counts only the drawing done after the scroll.
  drawn.clear();
  ui->Render(1);
  // The first row's cell now serves some row further down, with its view.
  EXPECT_FALSE(table.CellForRowAtIndexPath({0, 0}));
  bool reused = false;
  for (const auto& path : table.IndexPathsForVisibleRows()) {
    auto cell = std::dynamic_pointer_cast<OwnerDrawnElement::OwnerDrawnCell>(table.CellForRowAtIndexPath(path));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Element(), stripes[path.Row]);
    EXPECT_EQ(cell->View()->Element(), stripes[path.Row]);
    const auto& subviews = cell->ContentView()->Subviews();
    EXPECT_EQ(std::count_if(subviews.begin(), subviews.end(),
                            [](const auto& view) {
                              return std::dynamic_pointer_cast<OwnerDrawnElement::OwnerDrawnCellView>(view) != nullptr;
                            }),
              1)
        << "one view per cell";
    // Only the cell first seen at row 0 is checked for keeping its original view, and it must have
    // drawn its new row.
    if (cell == firstCell) {
      reused = true;
      EXPECT_EQ(cell->View(), firstView);
      EXPECT_NE(std::find(drawn.begin(), drawn.end(), path.Row), drawn.end()) << "draws the row it now serves";
    }
  }
  EXPECT_TRUE(reused);
  // Row 0 is off screen, so no drawing after the scroll may be for it.
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).count(0), 0u);
}

// Twenty foreign rows use the same key, so the stripe row at index 20 is offered a foreign cell
// and must replace it with an owner-drawn cell bound to itself.
TEST_F(OwnerDrawnElementTest, CellOfAnotherMakeUnderTheKeyIsReplaced) {
  std::vector<int> drawn;
  Section::ElementList rows;
  for (int i = 0; i < 20; ++i) rows.push_back(std::make_shared<ForeignCellElement>("Foreign", kKey));
  auto stripe = std::make_shared<StripeElement>(5, drawn);
  rows.push_back(stripe);
  auto dialog = ShowRows(rows);
  auto& table = *dialog->TableView();
  table.ScrollToRowAtIndexPath({0, 12}, UIKit::UITableViewScrollPosition::Bottom, false);
  ui->Settle();
  table.ScrollToRowAtIndexPath({0, 20}, UIKit::UITableViewScrollPosition::Bottom, false);
  ui->Settle();
  auto cell = std::dynamic_pointer_cast<OwnerDrawnElement::OwnerDrawnCell>(table.CellForRowAtIndexPath({0, 20}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Element(), stripe);
}

}  // namespace
}  // namespace TableDialog

// The data grid over a fixture record type: columns from its description
// and attributes, the rows' geometry and texts, the header row and column,
// empty items, and how a scrolled grid looks (references made by this code;
// MELODECK_UPDATE_REFERENCES=1 writes new ones).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/DataGrid.h"
#include "QuorvelsLib/DataGridAttributes.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace {

// Position 1 is hidden, 2 sized to its content, 3 without a width mode,
// 4 fixed by its mode.
struct Listing {
  // The header attribute renames this column to "Song title", while the column's property name
  // stays Title.
  std::string Title;
  // Marked not visible, so it gets no column, yet it still takes position 1 among the described
  // properties; that is why Artist's column index is 2.
  std::string Secret;
  std::string Artist;
  // Two listings leave the note empty, and their cells must show the empty text.
  std::optional<std::string> Note;
  int Year = 0;

  // Properties are described in declaration order. That order sets each column's Index and the
  // left-to-right order of the columns.
  static void Describe(Foundation::TypeDescription<Listing>& type) {
    using namespace QuorvelsLib;
    type.Name("Listing")
        .Property("Title", &Listing::Title, Foundation::AttributeBag(DataGridHeaderAttribute{"Song title"}))
        .Property("Secret", &Listing::Secret, Foundation::AttributeBag(DataGridVisibleAttribute{false}))
        .Property("Artist", &Listing::Artist,
                  Foundation::AttributeBag(DataGridWidthModeAttribute{2}, DataGridOptionAttribute{9}))
        .Property("Note", &Listing::Note)
        .Property("Year", &Listing::Year, Foundation::AttributeBag(DataGridWidthModeAttribute{1}));
  }
};

// Six records at 20 points a row give the 120-point content height checked below.
const std::vector<Listing> kListings = {
    {"Blue Hour", "x", "Iris", "live", 2001},      {"Salt Road", "y", "Zoë Øst", std::nullopt, 1999},
    {"Low Sun", "z", "Omar K", "demo", 2010},       {"Paper Moon", "w", "Ada", "radio edit", 1987},
    {"North Line", "v", "Bo", std::nullopt, 2020}, {"Glass Eye", "u", "Cleo V", "b-side", 2005},
};

}  // namespace

namespace QuorvelsLib {
namespace {

using UIKit::CGRect;

// MELODECK_SOURCE_DIR comes from the build, so reference images are found in the source tree.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference";

TEST(DataGridTest, MakesAColumnPerShownPropertyInOrderShapedByItsAttributes) {
  DataGrid grid(CGRect(0, 0, 320, 240));
  grid.SetItemsSource(kListings);
  const auto& columns = grid.Columns();
  ASSERT_EQ(columns.size(), 4u) << "the hidden property has no column";
  struct Expected {
    const char* Header;
    const char* Property;
    int Index;
    float Width;
    int Mode;
  };
  // Columns without a width-mode attribute, and Year's mode 1, get width 100 and mode 1. Only
  // Artist, marked 2, is sized to its content, which gives 70. The indexes skip 1, the hidden
  // Secret.
  const Expected expected[] = {
      {"Song title", "Title", 0, 100, 1},
      {"Artist", "Artist", 2, 70, 2},  // "Zoë Øst": 7 characters, 9 bytes
      {"Note", "Note", 3, 100, 1},
      {"Year", "Year", 4, 100, 1},
  };
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].HeaderText, expected[i].Header) << i;
    EXPECT_EQ(columns[i].PropertyName, expected[i].Property) << i;
    EXPECT_EQ(columns[i].Index, expected[i].Index) << i;
    EXPECT_EQ(columns[i].Width, expected[i].Width) << i;
    EXPECT_EQ(columns[i].WidthMode, expected[i].Mode) << i;
  }
}

TEST(DataGridTest, BuildsRowsOfCellsAtTheirFramesWithHeaderRowAndRowNumbers) {
  DataGrid grid(CGRect(0, 0, 320, 240));
  grid.SetItemsSource(kListings);
  const auto& rows = grid.Rows();
  ASSERT_EQ(rows.size(), kListings.size());
  // A 5-point gap comes before the first column and after each column: 5 + 105 + 75 + 105 + 105 =
  // 395, the right edge of every row.
  const float right = 5 + (100 + 5) + (70 + 5) + (100 + 5) + (100 + 5);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const UIDataGridRow& row = rows[i];
    EXPECT_EQ(row.RowIndex, static_cast<int>(i));
    EXPECT_EQ(row.Bottom, (i + 1) * 20.0f);
    EXPECT_EQ(row.Right, right);
    ASSERT_EQ(row.Cells.size(), 4u);
    // The second cell starts after the leading gap and the first column, at 5 + 100 + 5 = 110.
    // Rows stack at 20 points, so row i starts at y = i * 20.
    EXPECT_EQ(row.Cells[1]->Frame(), CGRect(110, i * 20.0, 70, 20));
    EXPECT_EQ(row.Cells[1]->ColumnIndex(), 1);
    EXPECT_EQ(row.Cells[1]->RowIndex(), static_cast<int>(i));
    EXPECT_EQ(row.Cells[0]->Text(), kListings[i].Title);
    EXPECT_EQ(row.Cells[2]->Text(), kListings[i].Note.value_or("")) << "none shows as the empty text";
    // Year is an int and is shown as its decimal text.
    EXPECT_EQ(row.Cells[3]->Text(), std::to_string(kListings[i].Year));
  }
  ASSERT_EQ(grid.HeaderRow().Cells.size(), 4u);
  EXPECT_EQ(grid.HeaderRow().Cells[0]->Text(), "Song title");
  // The header row uses the same x positions as the data rows, so its last cell starts at 5 + 105
  // + 75 + 105 = 290, at y 0 of the header's own view.
  EXPECT_EQ(grid.HeaderRow().Cells[3]->Frame(), CGRect(290, 0, 100, 20));

  const auto& view = *grid.View();
  // Content height is six rows of 20, which is 120. The header row sits in its own view, 20 high
  // and as wide as the rows.
  EXPECT_EQ(view.ContentView()->Frame(), CGRect(0, 0, right, 120));
  EXPECT_EQ(view.HeaderRowView()->Frame(), CGRect(0, 0, right, 20));
  ASSERT_TRUE(view.HeaderColumnView());
  // The header column holds one label per record, numbered from 1, 30 points wide and at its row's
  // y.
  const auto& numbers = view.HeaderColumnView()->Subviews();
  ASSERT_EQ(numbers.size(), kListings.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto& label = dynamic_cast<const UIKit::UILabel&>(*numbers[i]);
    EXPECT_EQ(label.Text(), std::to_string(i + 1));
    EXPECT_EQ(label.Frame(), CGRect(0, i * 20.0, 30, 20));
  }
}

TEST(DataGridTest, EmptyItemsLeaveTheGridAsItWas) {
  DataGrid grid(CGRect(0, 0, 320, 240));
  // A grid has a view from construction on, but that view has no header column until items arrive.
  const auto first = grid.View();
  ASSERT_TRUE(first) << "a first view before any items";
  EXPECT_FALSE(first->HeaderColumnView());
  grid.SetItemsSource(kListings);
  const auto built = grid.View();
  EXPECT_NE(built, first) << "a rebuild makes a new view";
  // An empty source is ignored, so the view, rows and columns built from kListings all stay.
  grid.SetItemsSource(std::vector<Listing>{});
  EXPECT_EQ(grid.View(), built);
  EXPECT_EQ(grid.Rows().size(), kListings.size());
  EXPECT_EQ(grid.Columns().size(), 4u);
}

TEST(DataGridTest, ColumnsOfYourOwnNeedGenerationTurnedOffFirst) {
  DataGrid grid(CGRect(0, 0, 320, 240));
  grid.SetItemsSource(kListings);
  UIDataGridColumn year;
  year.HeaderText = "When";
  year.PropertyName = "Year";
  year.Width = 60;
  UIDataGridColumn missing;
  missing.PropertyName = "Nothing";
  // Listing has no property named "Nothing", so this column's cells show the empty text rather
  // than failing.
  grid.SetColumns({year, missing});
  EXPECT_EQ(grid.Columns().size(), 4u) << "regenerated while generation is on";
  // SetColumns keeps the given columns only after generation is turned off, so the order of these
  // two calls matters.
  grid.SetAutoGenerateColumns(false);
  grid.SetColumns({year, missing});
  ASSERT_EQ(grid.Columns().size(), 2u);
  EXPECT_EQ(grid.Rows()[0].Cells[0]->Text(), "2001");
  EXPECT_EQ(grid.Rows()[0].Cells[1]->Text(), "") << "a property the record lacks";
  // Right edge: 5 + (60 + 5) + (100 + 5) = 175, so the column given no width keeps 100.
  EXPECT_EQ(grid.Rows()[0].Right, 5 + 65 + 105);
}

class DataGridPictureTest : public MelodeckTest::MainQueueFixture {};

TEST_F(DataGridPictureTest, ScrolledRightAndDownBothHeadersFollow) {
  auto window = UIKit::MakeView<UIKit::UIWindow>();
  window->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  window->MakeKeyAndVisible();
  MelodeckTest::UIKitDriver ui(window.get());
  // Short enough that the six rows scroll.
  DataGrid grid(CGRect(0, 20, 320, 100));
  // The grid frame is 100 high but the rows and header need 140, and the rows are 395 wide in a
  // 320-wide frame, so the content can scroll both ways.
  grid.SetItemsSource(kListings);
  window->AddSubview(grid.View());
  // Settle lets layout finish before the scroll view's bounds are read.
  ui.Settle();

  const auto& content = *grid.View()->ContentScroll();
  const CGRect visible = content.Bounds();
  const UIKit::CGPoint middle{visible.X() + visible.Width() / 2, visible.Y() + visible.Height() / 2};
  // Dragging 60 points left and 30 points up over 8 steps moves the content offset right and down.
  ui.Drag(content, middle, {middle.X - 60, middle.Y - 30}, 8);
  ui.Settle();
  ASSERT_GT(content.ContentOffset().X, 0);
  ASSERT_GT(content.ContentOffset().Y, 0);
  // Both headers must follow the content: the header row only in x, the header column only in y.
  EXPECT_EQ(grid.View()->HeaderRowScroll()->ContentOffset().X, content.ContentOffset().X);
  EXPECT_EQ(grid.View()->HeaderColumnScroll()->ContentOffset().Y, content.ContentOffset().Y);
  // The same scrolled state is compared at scale 1 and scale 2, each against its own reference
  // image.
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(1), kReferences / "data-grid-scrolled.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "data-grid-scrolled@2x.png"));
}

}  // namespace
}  // namespace QuorvelsLib

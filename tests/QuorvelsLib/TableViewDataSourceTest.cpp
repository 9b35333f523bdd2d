// The table data source behind a real table view in a window: one section
// of items, or a section per item with its children, header and footer
// titles, and which cell styles show the detail text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/TableViewDataSource.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace {

struct Track {
  std::string Title;
  std::string Artist;
  // Describe registers the type's name and its properties by name, so the source can read members
  // from strings such as "Title".
  static void Describe(Foundation::TypeDescription<Track>& type) {
    type.Name("Track").Property("Title", &Track::Title).Property("Artist", &Track::Artist);
  }
};

struct Disc {
  std::string Name;
  std::string Note;
  std::vector<Track> Tracks;
  // "Tracks" is the list property that the children member points at.
  static void Describe(Foundation::TypeDescription<Disc>& type) {
    type.Name("Disc").Property("Name", &Disc::Name).Property("Note", &Disc::Note).Property("Tracks", &Disc::Tracks);
  }
};

}  // namespace

namespace QuorvelsLib {
namespace {

using UIKit::NSIndexPath;
using UIKit::UITableViewCellStyle;

class TableViewDataSourceTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Shows the source in a table filling a window.
  void Show(std::shared_ptr<TableViewDataSource> shown) {
    // The fixture holds on to the source for the rest of the test, while the table is handed the
    // same pointer.
    source = std::move(shown);
    table->SetDataSource(source);
    window->AddSubview(table);
    window->MakeKeyAndVisible();
    // Cells are queried only after the reload and the settle that lays them out.
    table->ReloadData();
    ui.Settle();
  }
  std::string CellText(int section, int row) {
    return table->CellForRowAtIndexPath(NSIndexPath{section, row})->TextLabel()->Text();
  }

  // Members are initialised in declaration order. The window must come before table, whose frame
  // reads window->Bounds(), and before ui, which is bound to it.
  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
  std::shared_ptr<UIKit::UITableView> table = UIKit::MakeView<UIKit::UITableView>(window->Bounds());
  std::shared_ptr<TableViewDataSource> source;
  MelodeckTest::UIKitDriver ui{window.get()};
};

// Index 1 ("Salt Road", "Omar") is the row the style test reads. Two tracks share the artist
// "Iris".
const std::vector<Track> kTracks = {{"Blue Hour", "Iris"}, {"Salt Road", "Omar"}, {"Low Sun", "Iris"}};

TEST_F(TableViewDataSourceTest, WithoutAChildrenMemberShowsOneSectionWithARowPerItem) {
  auto tracks = std::make_shared<TableViewDataSource>(TableViewDataSource::ItemsOf(kTracks));
  // Here the text member is set after construction; the later tests pass "Title" to the
  // constructor instead.
  tracks->SetTextMember("Title");
  Show(tracks);
  ASSERT_EQ(table->NumberOfSections(), 1);
  ASSERT_EQ(table->NumberOfRowsInSection(0), 3);
  EXPECT_EQ(CellText(0, 0), "Blue Hour");
  EXPECT_EQ(CellText(0, 2), "Low Sun");
  // Without a SetCell call, the cells use the reuse identifier "Cell".
  EXPECT_EQ(table->CellForRowAtIndexPath(NSIndexPath{0, 1})->ReuseIdentifier(), "Cell");
}

TEST_F(TableViewDataSourceTest, WithAChildrenMemberShowsASectionPerItemTitledByItsMembers) {
  const std::vector<Disc> discs = {{"Side A", "2 tracks", {kTracks[0], kTracks[1]}}, {"Side B", "", {kTracks[2]}}};
  // "Title" is read from each disc's tracks, the rows, not from the discs themselves.
  auto source = std::make_shared<TableViewDataSource>(TableViewDataSource::ItemsOf(discs), "Title");
  source->SetChildrenMember("Tracks");
  source->SetHeaderMember("Name");
  source->SetFooterMember("Note");
  source->SetCellAccessory(UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  Show(source);
  // There is one section per disc, with as many rows as that disc has tracks: 2 and 1.
  ASSERT_EQ(table->NumberOfSections(), 2);
  EXPECT_EQ(table->NumberOfRowsInSection(0), 2);
  EXPECT_EQ(table->NumberOfRowsInSection(1), 1);
  EXPECT_EQ(CellText(0, 1), "Salt Road");
  EXPECT_EQ(CellText(1, 0), "Low Sun");
  EXPECT_NE(ui.FindByText("Side A"), nullptr) << "header";
  EXPECT_NE(ui.FindByText("2 tracks"), nullptr) << "footer";
  EXPECT_NE(ui.FindByText("Side B"), nullptr);
  const auto cell = table->CellForRowAtIndexPath(NSIndexPath{0, 0});
  EXPECT_EQ(cell->AccessoryType(), UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  ASSERT_TRUE(cell->BackgroundView());
  // The background view is made the same size as its cell.
  EXPECT_EQ(cell->BackgroundView()->Frame().Size, cell->Frame().Size);
  // Section 2 does not exist for two discs, so the header lookup throws std::out_of_range.
  EXPECT_THROW(source->TitleForHeaderInSection(*table, 2), std::out_of_range);
}

TEST_F(TableViewDataSourceTest, WithAChildrenMemberAndNoItemsShowsNoSections) {
  auto source = std::make_shared<TableViewDataSource>(std::vector<Foundation::AnyValue>{});
  source->SetChildrenMember("Tracks");
  Show(source);
  EXPECT_EQ(table->NumberOfSections(), 0);
}

TEST_F(TableViewDataSourceTest, AChildrenMemberNamingNoPropertyGivesOneEmptyRow) {
  const std::vector<Disc> discs = {{"Side A", "", {kTracks[0]}}};
  auto source = std::make_shared<TableViewDataSource>(TableViewDataSource::ItemsOf(discs), "Title");
  // "Songs" names no property of Disc. The disc still gets one row, whose text is empty.
  source->SetChildrenMember("Songs");
  Show(source);
  ASSERT_EQ(table->NumberOfRowsInSection(0), 1);
  EXPECT_EQ(CellText(0, 0), "");
}

struct StyleCase {
  UITableViewCellStyle Style;
  bool ShowsDetail;
};

TEST_F(TableViewDataSourceTest, ShowsTheDetailTextOnlyInStylesWithADetailLabel) {
  // Only Default has no detail label; the other three styles do.
  const StyleCase styles[] = {{UITableViewCellStyle::Default, false},
                              {UITableViewCellStyle::Value1, true},
                              {UITableViewCellStyle::Value2, true},
                              {UITableViewCellStyle::Subtitle, true}};
  for (const StyleCase& style : styles) {
    auto source = std::make_shared<TableViewDataSource>(TableViewDataSource::ItemsOf(kTracks), "Title");
    source->SetDetailMember("Artist");
    source->SetCellStyle(style.Style);
    // Each style gets its own cell identifier, for example "style1", so cells of one style are
    // kept apart from those of another.
    source->SetCell("style" + std::to_string(static_cast<int>(style.Style)));
    // Each pass reloads the same table with a new source, which Show stores in place of the
    // previous one.
    Show(source);
    const auto cell = table->CellForRowAtIndexPath(NSIndexPath{0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->TextLabel()->Text(), "Salt Road");
    EXPECT_EQ(cell->DetailTextLabel() != nullptr, style.ShowsDetail) << static_cast<int>(style.Style);
    if (cell->DetailTextLabel()) {
      EXPECT_EQ(cell->DetailTextLabel()->Text(), "Omar");
    }
    // The detail must also be on screen: "Omar" is found only in styles that have a detail label.
    EXPECT_EQ(ui.FindByText("Omar") != nullptr, style.ShowsDetail) << "on screen";
  }
}

}  // namespace
}  // namespace QuorvelsLib

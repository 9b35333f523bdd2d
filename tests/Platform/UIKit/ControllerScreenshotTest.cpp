// Renders a tab bar controller whose tabs are navigation controllers, one
// showing a grouped table and one a plain table with a section index, and
// compares each with its stored reference picture (made by this code; see
// tests/support/ReferenceImage.h to accept a deliberate change).

#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UITabBarItem.h"
#include "Platform/UIKit/UITableViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

// Paths are built under the MELODECK_SOURCE_DIR macro, so finding the reference pictures does not
// depend on the working directory the test runs from.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Platform/UIKit/reference";

// A settings-like grouped table: two titled sections of value rows.
class SettingsSource : public UITableViewSource {
 public:
  int NumberOfSections(UITableView&) override { return 2; }
  int NumberOfRowsInSection(UITableView&, int section) override { return section == 0 ? 2 : 3; }
  // Two sections give two headers, so the grouped picture shows a titled gap above each block.
  std::optional<std::string> TitleForHeaderInSection(UITableView&, int section) override {
    return section == 0 ? "Account" : "Playback";
  }
  std::optional<std::string> TitleForFooterInSection(UITableView&, int section) override {
    // Only section 1 gets a footer; nullopt leaves section 0 without one.
    return section == 1 ? std::optional<std::string>("Songs stay on the device") : std::nullopt;
  }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    // Dequeue first and create only on a miss; the identifier given to MakeView must equal the one
    // dequeued, or cells are never reused.
    auto cell = table.DequeueReusableCellWithIdentifier("setting");
    if (!cell) cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Value1, "setting");
    // The 2x3 tables are indexed [Section][Row]; section 0 asks for just 2 rows, so its empty
    // third entry is never read while the row counts stay as they are.
    static const char* const names[2][3] = {{"Name", "Password", ""}, {"Shuffle", "Repeat", "Keep offline"}};
    static const char* const values[2][3] = {{"alice", "secret", ""}, {"Off", "All", "On"}};
    cell->TextLabel()->SetText(names[path.Section][path.Row]);
    cell->DetailTextLabel()->SetText(values[path.Section][path.Row]);
    // Only the first section's rows carry a disclosure indicator, so one picture shows rows with
    // and without an accessory.
    cell->SetAccessoryType(path.Section == 0 ? UITableViewCellAccessoryType::DisclosureIndicator
                                             : UITableViewCellAccessoryType::None);
    return cell;
  }
};

// A plain list of artists grouped by first letter, with an index strip.
class ArtistsSource : public UITableViewSource {
 public:
  // 26 sections of 3 rows each make 78 rows, far more than one screen, so the test can scroll.
  int NumberOfSections(UITableView&) override { return 26; }
  int NumberOfRowsInSection(UITableView&, int) override { return 3; }
  std::optional<std::string> TitleForHeaderInSection(UITableView&, int section) override { return Letter(section); }
  // One index title per section, built with the same Letter as the headers, so index entry s
  // matches header s.
  std::vector<std::string> SectionIndexTitles(UITableView&) override {
    std::vector<std::string> titles;
    for (int s = 0; s < 26; ++s) titles.push_back(Letter(s));
    return titles;
  }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    auto cell = table.DequeueReusableCellWithIdentifier("artist");
    if (!cell) cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Subtitle, "artist");
    // For example, section 2, row 0 gives "Crtist 1" with the detail "2 albums".
    cell->TextLabel()->SetText(Letter(path.Section) + "rtist " + std::to_string(path.Row + 1));
    cell->DetailTextLabel()->SetText(std::to_string(path.Row + 2) + " albums");
    cell->SetAccessoryType(UITableViewCellAccessoryType::DetailDisclosureButton);
    return cell;
  }
  // Maps 0 to "A" and 25 to "Z"; it is only correct for 0 to 25, which the 26-section count keeps.
  static std::string Letter(int section) { return std::string(1, static_cast<char>('A' + section)); }
};

// Draws a black 30x30 tab glyph on a non-opaque context, so the area around the shape stays
// transparent. It draws a 20-point square inset by 5 when round is false and a 22-point circle
// inset by 4 when it is true, so the two tabs look different.
UIImagePtr TabImage(bool round) {
  UIGraphicsBeginImageContextWithOptions({30, 30}, false, 0);
  auto* context = UIGraphicsGetCurrentContext();
  context->SetRGBFillColor(0, 0, 0, 1);
  if (round) {
    context->FillEllipseInRect({4, 4, 22, 22});
  } else {
    context->FillRect({5, 5, 20, 20});
  }
  // The image is taken before the context is ended, because ending it first would leave no current
  // context to read from.
  UIImagePtr image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image;
}

class ControllerScreenshotTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Scale 2 makes the renders match the @2x reference files. The destructor sets it back to 1 so
  // later tests that share the main screen are not affected.
  ControllerScreenshotTest() { UIScreen::MainScreen().SetScale(2); }
  ~ControllerScreenshotTest() override { UIScreen::MainScreen().SetScale(1); }
};

TEST_F(ControllerScreenshotTest, TabsOfNavigationControllersShowAGroupedAndAnIndexedTable) {
  auto settings = std::make_shared<UITableViewController>(UITableViewStyle::Grouped);
  settings->SetTitle("Settings");
  // The source is kept in a local so it lives until the end of the test.
  auto settingsSource = std::make_shared<SettingsSource>();
  settings->TableView()->SetSource(settingsSource);
  settings->NavigationItem()->SetRightBarButtonItem(
      std::make_shared<UIBarButtonItem>("Done", UIBarButtonItemStyle::Done));

  auto artists = std::make_shared<UITableViewController>(UITableViewStyle::Plain);
  artists->SetTitle("Artists");
  auto artistsSource = std::make_shared<ArtistsSource>();
  artists->TableView()->SetSource(artistsSource);

  auto settingsNav = std::make_shared<UINavigationController>(settings);
  settingsNav->SetTabBarItem(std::make_shared<UITabBarItem>("Settings", TabImage(false), 0));
  auto artistsNav = std::make_shared<UINavigationController>(artists);
  artistsNav->SetTabBarItem(std::make_shared<UITabBarItem>("Artists", TabImage(true), 1));
  // Only the Artists bar is black, so the second picture checks that bar style is set per
  // navigation controller.
  artistsNav->NavigationBar()->SetBarStyle(UIBarStyle::Black);
  auto tabs = std::make_shared<UITabBarController>();
  // Settings comes first, and the first render expects its grouped table, as the reference name
  // shows.
  tabs->SetViewControllers({settingsNav, artistsNav});

  auto window = UIKit::MakeView<UIWindow>();
  window->SetBackgroundColor(UIColor::BlackColor());
  window->AddSubview(tabs->View());
  window->MakeKeyAndVisible();
  MelodeckTest::UIKitDriver ui(window.get());
  // Render(2) draws at the scale the fixture set, matching the @2x file.
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "tabs-grouped-table@2x.png"));

  tabs->SetSelectedIndex(1);
  // It scrolls first and then selects with position None, so the selection does not move the table
  // from where it was scrolled; the picture shows both the offset and the selected row.
  artists->TableView()->ScrollToRowAtIndexPath({2, 1}, UITableViewScrollPosition::Top, false);
  artists->TableView()->SelectRowAtIndexPath(NSIndexPath{3, 0}, false, UITableViewScrollPosition::None);
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "tabs-indexed-table@2x.png"));
}

}  // namespace
}  // namespace UIKit

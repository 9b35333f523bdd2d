// Multi-line rows: their heights, the wrapped value, editing through the
// full-screen editor (typed as a person does), the editor's length limit
// and its frame in both orientations, and the string rows' shared cells.

#include <gtest/gtest.h>

#include <limits>

#include "Platform/UIKit/UIDevice.h"
#include "TableDialog/ImageStringElement.h"
#include "TableDialog/MultilineElement.h"
#include "TableDialog/StyledMultilineElement.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/TableDialog/TestImages.h"
#include "tests/support/LogCapture.h"

namespace TableDialog {
namespace {

// The device orientation is shared by every test, so the destructor puts it back to portrait even
// when a test stops early.
class MultilineElementTest : public DialogFixture {
 protected:
  ~MultilineElementTest() override {
    UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::Portrait);
  }
  // Returns null when the top of the navigation stack is anything other than the full-screen
  // editor.
  EntryScreen* Editor() const { return dynamic_cast<EntryScreen*>(navigation->TopViewController()); }
};

// Short or missing values keep the minimum height. For a long value, the caption column is the
// caption's width plus 10; the value wraps in 280 minus that column, and the row is the wrapped
// height plus 10.
TEST_F(MultilineElementTest, RowHeightsFollowTheWrappedText) {
  const auto tableOwner = UIKit::MakeView<UIKit::UITableView>();
  UIKit::UITableView& table = *tableOwner;
  MultilineElement shortRow("Notes", std::optional<std::string>("One short line"));
  EXPECT_EQ(shortRow.GetHeight(table, {}), MultilineElement::kMinHeight);
  MultilineElement noValue("Notes", std::optional<std::string>());
  EXPECT_EQ(noValue.GetHeight(table, {}), MultilineElement::kMinHeight);
  const std::string words = "many words that wrap onto a good number of lines in the value column of the row ";
  MultilineElement tall("Notes", std::optional<std::string>(words + words + words));
  const auto font = UIKit::UIFont::FromName(MultilineElement::kFontName, MultilineElement::kFontSize);
  const auto big = std::numeric_limits<UIKit::CGFloat>::max();
  const auto column = UIKit::SizeWithFont("Notes", *font, UIKit::CGSize{280, big}).Width + 10;
  const auto valueHeight = UIKit::SizeWithFont(*tall.Value(), *font, UIKit::CGSize{280 - column, big}).Height;
  // Keeps the case meaningful: the expected height must pass 50, so the measured height is what
  // gets checked.
  ASSERT_GT(valueHeight + 10, 50);
  EXPECT_EQ(tall.GetHeight(table, {}), valueHeight + 10);

  // A styled row wraps its text across the full 280 points in system 14 unless given a font; a
  // bold 20 font makes it taller.
  StyledMultilineElement styled(words + words);
  EXPECT_EQ(styled.GetHeight(table, {}),
            UIKit::SizeWithFont(words + words, *UIKit::UIFont::SystemFontOfSize(14), UIKit::CGSize{280, big}).Height);
  styled.SetFont(UIKit::UIFont::BoldSystemFontOfSize(20));
  EXPECT_GT(styled.GetHeight(table, {}),
            UIKit::SizeWithFont(words + words, *UIKit::UIFont::SystemFontOfSize(14), UIKit::CGSize{280, big}).Height);
}

TEST_F(MultilineElementTest, EditingThroughTheEditorStoresRaisesChangedAndReloadsTheRow) {
  auto notes = std::make_shared<MultilineElement>("Notes", std::optional<std::string>("First draft"));
  notes->SetEditable(true);
  int changed = 0;
  notes->Changed().Add([&] { ++changed; });
  auto dialog = ShowRows({notes});
  const auto cell = notes->GetActiveCell();
  ASSERT_NE(cell, nullptr);
  // Zero lines with word wrap lets the detail text wrap over as many lines as it needs.
  EXPECT_EQ(cell->DetailTextLabel()->Lines(), 0);
  EXPECT_EQ(cell->DetailTextLabel()->LineBreakMode(), UIKit::UILineBreakMode::WordWrap);
  EXPECT_EQ(cell->DetailTextLabel()->TextAlignment(), UIKit::UITextAlignment::Left);

  ui->Tap(*ui->FindByText("Notes"));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor(), notes->Editor().get());
  EXPECT_EQ(Editor()->Title(), "Notes");
  EXPECT_EQ(window->FirstResponder(), Editor()->TextView()) << "the editor takes the keyboard";
  // Typing goes into the editor's text view only; Return adds a newline, so nothing reaches the
  // row or raises Changed until the editor is popped.
  ui->Type(", then");
  ui->Return();
  ui->Type("more");
  EXPECT_EQ(changed, 0);

  // Popping the editor stores the text, raises Changed once and reloads the row's cell.
  navigation->PopViewControllerAnimated(false);
  ui->Settle();
  EXPECT_EQ(notes->Value(), "First draft, then\nmore");
  EXPECT_EQ(changed, 1);
  ASSERT_NE(notes->GetActiveCell(), nullptr);
  EXPECT_EQ(notes->GetActiveCell()->DetailTextLabel()->Text(), "First draft, then\nmore");
}

TEST_F(MultilineElementTest, ARowThatIsNotEditableOrHasNoNavigationOpensNothing) {
  auto fixed = std::make_shared<MultilineElement>("Fixed", std::optional<std::string>("text"));
  ShowRows({fixed});
  ui->Tap(*ui->FindByText("Fixed"));
  EXPECT_EQ(Editor(), nullptr);

  // A dialog shown alone in the window, without a navigation controller.
  auto loose = std::make_shared<MultilineElement>("Loose", std::optional<std::string>("text"));
  loose->SetEditable(true);
  auto root = std::make_shared<RootElement>("Alone");
  root->Add(std::make_shared<Section>("Rows"));
  (*root)[0]->Add(loose);
  auto dialog = std::make_shared<DialogViewController>(root);
  // Builds a fresh window holding only the dialog and points the UI driver at it, so the row has
  // no navigation controller to push onto.
  window = UIKit::MakeView<UIKit::UIWindow>();
  window->AddSubview(dialog->View());
  window->MakeKeyAndVisible();
  ui.emplace(window.get());
  ui->Settle();
  MelodeckTest::LogCapture log;
  ui->Tap(*ui->FindByText("Loose"));
  EXPECT_EQ(loose->Editor(), nullptr);
  // Instead of opening an editor, the row logs why it could not open one.
  EXPECT_TRUE(log.Contains("no navigation controller"));
}

// Each typed key is a separate change, so "ab" typed at 9 characters keeps only the "a". A paste
// is judged whole by the length it would leave.
TEST_F(MultilineElementTest, TheEditorKeepsToItsLimitByTheTextAChangeLeaves) {
  auto screen = std::make_shared<EntryScreen>("0123456789");
  screen->SetMaxLength(10);
  auto root = std::make_shared<DialogViewController>(std::make_shared<RootElement>("Root"));
  Show(root);
  navigation->PushViewController(screen, false);
  ui->Settle();
  auto& text = *screen->TextView();
  EXPECT_EQ(text.Font()->PointSize(), 18);

  ui->Type("x");
  EXPECT_EQ(text.Text(), "0123456789") << "at the limit typing is refused";
  ui->Backspace();
  EXPECT_EQ(text.Text(), "012345678") << "deleting is accepted";
  ui->Type("ab");
  EXPECT_EQ(text.Text(), "012345678a");
  ui->Backspace();
  ui->Backspace();
  // A paste is one change: past the limit it is refused whole.
  EXPECT_FALSE(screen->ShouldChangeTextInRange(text.Text().size(), 0, "abc"));
  EXPECT_TRUE(screen->ShouldChangeTextInRange(text.Text().size(), 0, "ab"));
  // Replacing all 8 characters with 10 accented ones leaves 10 characters, although it takes more
  // bytes.
  EXPECT_TRUE(screen->ShouldChangeTextInRange(0, 8, "éééééééééé")) << "characters, not bytes, count";
  ui->Type("é");
  EXPECT_EQ(text.Text(), "01234567é");

  // A limit of 0 turns the check off.
  screen->SetMaxLength(0);
  ui->Type("no limit now");
  EXPECT_EQ(text.Text(), "01234567éno limit now");
}

// The text view spans the full width and stops short of the keyboard, whose height depends on the
// orientation.
TEST_F(MultilineElementTest, TheEditorLeavesTheKeyboardsRoomInEachOrientation) {
  auto screen = std::make_shared<EntryScreen>("text");
  auto root = std::make_shared<DialogViewController>(std::make_shared<RootElement>("Root"));
  Show(root);
  navigation->PushViewController(screen, false);
  ui->Settle();
  const auto portrait = screen->View()->Bounds();
  EXPECT_EQ(screen->TextView()->Frame(),
            UIKit::CGRect(0, 0, portrait.Width(), portrait.Height() - EntryScreen::KeyboardPortrait));

  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::LandscapeLeft);
  ui->Settle();
  ASSERT_TRUE(UIKit::UIInterfaceOrientationIsLandscape(screen->InterfaceOrientation()));
  const auto landscape = screen->View()->Bounds();
  EXPECT_GT(landscape.Width(), portrait.Width());
  EXPECT_EQ(screen->TextView()->Frame(),
            UIKit::CGRect(0, 0, landscape.Width(), landscape.Height() - EntryScreen::KeyboardLandscape));

  UIKit::UIDevice::CurrentDevice().SetOrientation(UIKit::UIDeviceOrientation::Portrait);
  ui->Settle();
  EXPECT_EQ(screen->TextView()->Frame(),
            UIKit::CGRect(0, 0, portrait.Width(), portrait.Height() - EntryScreen::KeyboardPortrait))
      << "turning back gives the first frame again";
}

// Twelve wrapped rows alternate with twelve plain rows and are followed by the picture row, 25
// rows in all. Scrolling by 200 points six times makes cells pass from one row kind to the other.
// Each visible cell must carry its own row's line count and alignment, not the settings of the row
// it served before.
TEST_F(MultilineElementTest, StringRowsSharingCellsEachSetTheirOwnLook) {
  // Enough rows that cells are reused while scrolling.
  Section::ElementList rows;
  for (int i = 0; i < 12; ++i) {
    rows.push_back(std::make_shared<MultilineElement>("Multi " + std::to_string(i),
                                                      std::optional<std::string>("wrapped value")));
    rows.push_back(std::make_shared<StringElement>("Plain " + std::to_string(i), std::optional<std::string>("v")));
  }
  const auto icon = SolidImage(UIKit::UIColor::RedColor());
  auto image = std::make_shared<ImageStringElement>("Picture", std::optional<std::string>("below"), icon);
  image->SetAccessory(UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  rows.push_back(image);
  auto dialog = ShowRows(rows);
  auto& table = *dialog->TableView();
  for (int step = 0; step < 6; ++step) {
    table.SetContentOffset({0, table.ContentOffset().Y + 200});
    ui->Settle();
    for (const auto& path : table.IndexPathsForVisibleRows()) {
      const auto& row = rows[static_cast<std::size_t>(path.Row)];
      const auto cell = table.CellForRowAtIndexPath(path);
      // Cells without a detail label and the picture row are skipped; the picture row is checked
      // after the loop.
      if (!cell->DetailTextLabel() || row == image) continue;
      const bool multi = dynamic_cast<MultilineElement*>(row.get()) != nullptr;
      EXPECT_EQ(cell->DetailTextLabel()->Lines(), multi ? 0 : 1) << *row->Caption();
      EXPECT_EQ(cell->DetailTextLabel()->TextAlignment(),
                multi ? UIKit::UITextAlignment::Left : UIKit::UITextAlignment::Right)
          << *row->Caption();
    }
  }
  // The picture row sits last, so it is scrolled into view before its cell is read.
  table.ScrollToRowAtIndexPath(*image->IndexPath(), UIKit::UITableViewScrollPosition::Middle, false);
  ui->Settle();
  const auto cell = image->GetActiveCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Style(), UIKit::UITableViewCellStyle::Subtitle);
  EXPECT_EQ(cell->ImageView()->Image(), icon);
  EXPECT_EQ(cell->DetailTextLabel()->Text(), "below");
  EXPECT_EQ(cell->AccessoryType(), UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
}

}  // namespace
}  // namespace TableDialog

// The small widgets in a window: button rows tapped (also from a reused
// cell), the horizontal button's layers and highlight, the divider drawing
// inside its bounds wherever its frame puts it, the loading screen's box,
// and how button rows, horizontal buttons and a divider look (reference
// pictures made by this code).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UITableView.h"
#include "QuorvelsLib/ButtonElement.h"
#include "QuorvelsLib/DefaultLoadingView.h"
#include "QuorvelsLib/HorizontalDividerView.h"
#include "QuorvelsLib/UIHorizontalButton.h"
#include "tests/TableDialog/DialogFixture.h"
#include "tests/support/ReferenceImage.h"

namespace QuorvelsLib {
namespace {

using CoreGraphics::CGColor;
using UIKit::CGRect;
using UIKit::UIColor;

// Directory of the reference pictures that the Screenshots test compares against. It is built from
// the MELODECK_SOURCE_DIR macro.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference";

// The tests also use ShowRows, Show, window and ui, which come from DialogFixture because this
// class declares none of them.
class SmallWidgetsTest : public TableDialog::DialogFixture {
 protected:
  // A window of plain views, for the widgets that are not rows.
  void ShowViews(const std::vector<std::shared_ptr<UIKit::UIView>>& views) {
    // Each call makes a new window, so a test calls ShowViews once. The Screenshots test instead
    // adds views to the window that Show leaves behind.
    window = UIKit::MakeView<UIKit::UIWindow>();
    window->SetBackgroundColor(UIColor::WhiteColor());
    for (const auto& view : views) window->AddSubview(view);
    window->MakeKeyAndVisible();
    // The driver is rebuilt around the new window so that taps and renders reach it. Settle lets
    // layout run before the test checks anything.
    ui.emplace(window.get());
    ui->Settle();
  }
};

TEST_F(SmallWidgetsTest, AButtonRowRaisesTappedFromItsButtonAndOnlyDeselectsItself) {
  int tapped = 0;
  // The handler captures tapped by reference, so every tap on this row adds one to the local
  // count.
  auto element = std::make_shared<ButtonElement>("Play all", UIColor::BlueColor(), [&] { ++tapped; });
  element->SetTitleColor(UIColor::YellowColor());
  auto dialog = ShowRows({element});
  EXPECT_EQ(element->Summary(), "Play all");

  // A checked cast: the test fails at the ASSERT if the active cell is not a ButtonCellView,
  // instead of reading a button from the wrong type.
  auto cell = std::dynamic_pointer_cast<ButtonElement::ButtonCellView>(element->GetActiveCell());
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->ReuseIdentifier(), ButtonElement::kCellKey);
  EXPECT_EQ(cell->Style(), UIKit::UITableViewCellStyle::Value1);
  const auto& button = cell->Button();
  EXPECT_EQ(button->Title(), "Play all");
  EXPECT_EQ(button->Color(), UIColor::BlueColor());
  EXPECT_EQ(button->TitleColor(), UIColor::YellowColor());
  const CGRect content = cell->ContentView()->Bounds();
  // The button is inset 2 points on every side of the content view. For example, a 300×44 content
  // view gives the frame {2, 2, 296, 40}.
  EXPECT_EQ(button->Frame(), (CGRect{2, 2, content.Width() - 4, content.Height() - 4}));

  ui->Tap(*button);
  EXPECT_EQ(tapped, 1);
  // A row without handlers: its button does nothing.
  auto silent = std::make_shared<ButtonElement>("Nothing", UIColor::RedColor());
  (*dialog->Root())[0]->Add(silent);
  // Settling lets the new row get its cell before its GetActiveCell is read on the next line.
  ui->Settle();
  ui->Tap(*std::static_pointer_cast<ButtonElement::ButtonCellView>(silent->GetActiveCell())->Button());
  // The count is still 1: the second row has no handler, and tapping it does not reach the first
  // row's handler.
  EXPECT_EQ(tapped, 1);

  // A tap on the row's edge, beside the button, selects the row: it is
  // deselected at once and raises nothing.
  ui->TapAt(cell->ConvertPointToView({1, cell->Bounds().Height() / 2}, nullptr));
  EXPECT_FALSE(dialog->TableView()->IndexPathForSelectedRow());
  EXPECT_EQ(tapped, 1);
}

TEST_F(SmallWidgetsTest, AReusedButtonCellShowsAndRaisesTheNewRowButKeepsItsColours) {
  // Forty rows do not fit in the window, so scrolling forces cells to be reused.
  constexpr int kRows = 40;
  std::vector<int> taps(kRows, 0);
  TableDialog::Section::ElementList rows;
  std::vector<std::shared_ptr<ButtonElement>> elements;
  for (int i = 0; i < kRows; ++i) {
    // Only row 0 is red. If the reused first cell is still red while it shows a blue row, the
    // colour was not reset.
    auto color = i == 0 ? UIColor::RedColor() : UIColor::BlueColor();
    // Each handler captures its own index by value and taps by reference, so taps[i] counts the
    // presses that reached row i.
    elements.push_back(std::make_shared<ButtonElement>("Button " + std::to_string(i), color, [&taps, i] { ++taps[i]; }));
    rows.push_back(elements.back());
  }
  auto dialog = ShowRows(rows);
  auto first = std::static_pointer_cast<ButtonElement::ButtonCellView>(elements[0]->GetActiveCell());
  ASSERT_TRUE(first);

  // Scroll until the first row's cell shows another row.
  auto& table = *dialog->TableView();
  std::shared_ptr<ButtonElement> shown;
  // The loop makes at most 20 drags, so it stops even if the first cell is never reused. It ends
  // as soon as that cell reports an element other than row 0.
  for (int step = 0; step < 20 && (!shown || shown == elements[0]); ++step) {
    const CGRect visible = table.Bounds();
    // Beside the buttons, which would take the touch.
    ui->Drag(table, {1, visible.Y() + 300}, {1, visible.Y() + 60}, 6);
    ui->Settle();
    shown = first->Element();
  }
  ASSERT_TRUE(shown);
  ASSERT_NE(shown, elements[0]) << "the first cell was never reused";
  // If the cell has left the table, the left side is nullptr and the assert fails. Otherwise the
  // shown element must name this very cell as its active one.
  ASSERT_EQ(first->Superview() ? shown->GetActiveCell() : nullptr, first);
  EXPECT_EQ(first->Button()->Title(), shown->Caption());
  // The title follows the new row, but the colour stays row 0's red even though every other row is
  // blue.
  EXPECT_EQ(first->Button()->Color(), UIColor::RedColor());

  ui->Tap(*first->Button());
  // substr(7) skips the 7 characters of "Button ". For example, "Button 12" gives index 12, whose
  // own counter must have been hit.
  const int shownIndex = std::stoi(shown->Caption()->substr(7));
  EXPECT_EQ(taps[shownIndex], 1);
  EXPECT_EQ(taps[0], 0);
}

TEST_F(SmallWidgetsTest, TheHorizontalButtonRunsItsGradientSidewaysAndHighlightsWhilePressed) {
  auto button = UIKit::MakeView<UIHorizontalButton>(CGRect{40, 60, 240, 50});
  button->SetTitle("Shuffle all");
  button->SetColor(UIColor::FromRGBA(0.1, 0.4, 0.8, 1));
  ShowViews({button});
  // Rendering once at scale 1 is what makes the layers that the following asserts inspect.
  ui->Render(1);
  ASSERT_TRUE(button->LayersReady());
  const auto& body = *button->BodyLayer();
  // The start and end points lie at mid-height on the left and right edges, so the gradient runs
  // sideways.
  EXPECT_EQ(body.StartPoint(), (UIKit::CGPoint{0, 0.5}));
  EXPECT_EQ(body.EndPoint(), (UIKit::CGPoint{1, 0.5}));
  const CGColor tint(0.1, 0.4, 0.8, 1);
  // There are three stops: the tint at 0.99 alpha, a fixed middle colour that does not depend on
  // the tint, and the tint at 0.8 alpha.
  EXPECT_EQ(body.Colors(),
            (std::vector<CGColor>{tint.WithAlpha(0.99), CGColor(173.0 / 255, 1, 47.0 / 255, 1), tint.WithAlpha(0.8)}));
  // The title label's layer is last, and so drawn on top of the gradient layers.
  EXPECT_EQ(button->Layer().Sublayers().back(), button->TitleLabel()->LayerPtr());
  EXPECT_EQ(button->TitleLabel()->Font()->PointSize(), 17);
  EXPECT_EQ(button->TitleColor(UIKit::UIControlStateNormal), UIColor::WhiteColor());
  EXPECT_EQ(button->TitleShadowColor(UIKit::UIControlStateNormal), UIColor::DarkGrayColor());
  EXPECT_EQ(button->TitleLabel()->ShadowOffset(), (UIKit::CGSize{1, 1}));
  EXPECT_TRUE(ui->FindByText("Shuffle all"));

  UIKit::UIPointerInput pointer;
  // The pointer goes down without being lifted, so the highlight can be checked while the button
  // is held.
  pointer.Down(*window, button->Center());
  ui->Settle();
  EXPECT_FALSE(button->HighlightLayer()->Hidden());
  pointer.Up(button->Center());
  ui->Settle();
  EXPECT_TRUE(button->HighlightLayer()->Hidden());
}

TEST_F(SmallWidgetsTest, TheDividerDrawsInsideItsBoundsWhereverItsFrameIs) {
  constexpr int kWidth = 200, kHeight = 20;
  auto divider = UIKit::MakeView<HorizontalDividerView>(CGRect{20, 40, kWidth, kHeight});
  ShowViews({divider});
  // The gradient layer sits at the origin of the divider's own bounds, not at its {20, 40} frame
  // origin.
  EXPECT_EQ(divider->GradientLayer()->Frame(), (CGRect{0, 0, kWidth, kHeight}));
  const auto image = ui->Render(2);
  // The image is rendered at scale 2, so a point maps to pixel (2x, 2y). For example, point (218,
  // 50) reads pixel (436, 100).
  const auto at = [&](double x, double y) { return image->PixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
  // A colour counts as dark when each of its three channels is below 0.25.
  const auto dark = [](const CGColor& c) { return c.Red < 0.25 && c.Green < 0.25 && c.Blue < 0.25; };
  // The outline's right and bottom sides: one point in from the far edges.
  EXPECT_TRUE(dark(at(20 + kWidth - 2, 40 + kHeight / 2))) << "right side";
  EXPECT_TRUE(dark(at(20 + kWidth / 2, 40 + kHeight - 2))) << "bottom side";
  // Nothing outside the bounds; the gradient inside, light at the top.
  EXPECT_EQ(at(20 + kWidth + 2, 40 + kHeight / 2), CGColor(1, 1, 1, 1));
  EXPECT_EQ(at(20 + kWidth / 2, 40 + kHeight + 2), CGColor(1, 1, 1, 1));
  // Near the top (y = 41) the red channel is higher than near the bottom (y = 56).
  EXPECT_GT(at(20 + kWidth / 2, 41).Red, at(20 + kWidth / 2, 40 + kHeight - 4).Red);
  // The middle is not dark, so the outline draws only the sides and does not fill the view.
  EXPECT_FALSE(dark(at(20 + kWidth / 2, 40 + kHeight / 2)));

  // A new size: both layers follow.
  divider->SetFrame({20, 40, 100, 10});
  ui->Settle();
  const auto resized = ui->Render(2);
  // The new right side is at x = 20 + 100 - 2 = 118, pixel 236; the middle row y = 45 is pixel 90.
  EXPECT_TRUE(dark(resized->PixelAt(2 * (20 + 100 - 2), 2 * (40 + 5))));
  // The old right side at x = 218 is now white, so nothing is left drawn at the former size.
  EXPECT_EQ(resized->PixelAt(2 * (20 + kWidth - 2), 2 * (40 + 5)), CGColor(1, 1, 1, 1));
}

TEST_F(SmallWidgetsTest, TheLoadingScreenShowsItsBoxWhenItsViewLoads) {
  // ShowViews with no views only sets up the window, which the loading box is then expected to
  // join.
  ShowViews({});
  auto loading = std::make_shared<DefaultLoadingView>();
  EXPECT_EQ(loading->Hud()->TitleText(), std::string(LumoProgressHUD::kDefaultTitle));
  EXPECT_FALSE(loading->Hud()->Superview());
  // The returned view is not used. Asking for it is the step after which the box is found in the
  // window.
  loading->View();
  ui->Settle();
  EXPECT_EQ(loading->Hud()->Superview(), window.get());
  EXPECT_EQ(loading->Hud()->Alpha(), 1);
  EXPECT_TRUE(ui->FindByText(LumoProgressHUD::kDefaultTitle));
  // After Hide(false) and a settle, the box is no longer in any view.
  loading->Hud()->Hide(false);
  ui->Settle();
  EXPECT_FALSE(loading->Hud()->Superview());
}

TEST_F(SmallWidgetsTest, Screenshots) {
  auto rows = std::make_shared<TableDialog::Section>("Buttons");
  rows->Add(std::make_shared<ButtonElement>("Play all", UIColor::FromRGBA(0.2, 0.3, 0.7, 1)));
  rows->Add(std::make_shared<ButtonElement>("Shuffle", UIColor::FromRGBA(88.0 / 255, 170.0 / 255, 34.0 / 255, 1)));
  auto cancel = std::make_shared<ButtonElement>("Cancel", UIColor::RedColor());
  cancel->SetTitleColor(UIColor::BlackColor());
  rows->Add(cancel);
  auto root = std::make_shared<TableDialog::RootElement>("Buttons");
  root->Add(rows);
  auto dialog = std::make_shared<TableDialog::DialogViewController>(root);
  // Show fills the window with the dialog. The horizontal button and the divider are then added to
  // the same window below the rows.
  Show(dialog);
  auto horizontal = UIKit::MakeView<UIHorizontalButton>(CGRect{20, 300, 280, 44});
  horizontal->SetTitle("Keep offline");
  horizontal->SetColor(UIColor::FromRGBA(0.1, 0.4, 0.8, 1));
  window->AddSubview(horizontal);
  window->AddSubview(UIKit::MakeView<HorizontalDividerView>(CGRect{0, 360, 320, 12}));
  // Each scale is compared with its own reference file; scale 2 uses the "@2x" name.
  for (const int scale : {1, 2}) {
    EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(
        ui->Render(scale), kReferences / (scale == 1 ? "button-rows.png" : "button-rows@2x.png")));
  }
}

}  // namespace
}  // namespace QuorvelsLib

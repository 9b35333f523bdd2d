// The glassy button pressed through the window: its layers made at the
// first drawing below the title, the highlight overlay shown exactly while
// pressed in the tint the highlight colour asks for, a title set late, and
// how it looks (compared with reference pictures made by this code; see
// tests/support/ReferenceImage.h to accept a deliberate change).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/UIGlassyButton.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace QuorvelsLib {
namespace {

using CoreGraphics::CGColor;
using UIKit::UIColor;

const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/QuorvelsLib/reference";

class UIGlassyButtonTest : public MelodeckTest::MainQueueFixture {
 protected:
  void SetUp() override {
    window_ = UIKit::MakeView<UIKit::UIWindow>();
    window_->SetBackgroundColor(UIColor::WhiteColor());
    window_->MakeKeyAndVisible();
    button_ = UIKit::MakeView<UIGlassyButton>(UIKit::CGRect{60, 40, 200, 44});
    button_->SetTitle("Play next");
    window_->AddSubview(button_);
  }
  // Presses the middle of the button and keeps the finger down.
  void Press() {
    pointer_.Down(*window_, button_->Center());
    ui_.Settle();
  }
  void Release() {
    pointer_.Up(button_->Center());
    ui_.Settle();
  }

  std::shared_ptr<UIKit::UIWindow> window_;
  std::shared_ptr<UIGlassyButton> button_;
  MelodeckTest::UIKitDriver ui_;
  UIKit::UIPointerInput pointer_;
};

TEST_F(UIGlassyButtonTest, LayersAreMadeAtTheFirstDrawingBelowTheTitle) {
  EXPECT_FALSE(button_->LayersReady());
  ui_.Render(1);
  ASSERT_TRUE(button_->LayersReady());
  const auto& sublayers = button_->Layer().Sublayers();
  ASSERT_GE(sublayers.size(), 4u);
  EXPECT_EQ(sublayers[0], button_->BodyLayer());
  EXPECT_EQ(sublayers[1], button_->HighlightLayer());
  EXPECT_EQ(sublayers[2], button_->GlossLayer());
  EXPECT_EQ(sublayers.back(), button_->TitleLabel()->LayerPtr());
  EXPECT_EQ(button_->GlossLayer()->Frame(), (UIKit::CGRect{1, 1, 198, 22}));
  EXPECT_EQ(button_->BodyLayer()->Frame(), (UIKit::CGRect{0, 0, 200, 44}));
  const CGColor green(88.0 / 255, 170.0 / 255, 34.0 / 255, 0.99);
  ASSERT_EQ(button_->BodyLayer()->Colors().size(), 2u);
  EXPECT_EQ(button_->BodyLayer()->Colors()[0], green);
  EXPECT_EQ(button_->BodyLayer()->Colors()[1], green.WithAlpha(0.8));
  EXPECT_EQ(button_->TitleColor(), UIColor::WhiteColor());
  EXPECT_TRUE(button_->HighlightLayer()->Hidden());
  EXPECT_TRUE(ui_.FindByText("Play next"));

  // A title set after the first drawing is shown.
  button_->SetTitle("Pause");
  ui_.Render(1);
  EXPECT_TRUE(ui_.FindByText("Pause"));
  EXPECT_EQ(button_->Layer().Sublayers().back(), button_->TitleLabel()->LayerPtr());
}

TEST_F(UIGlassyButtonTest, TheHighlightShowsExactlyWhilePressedInItsTint) {
  struct Row {
    const char* Name;
    UIKit::UIColorPtr Highlight;
    double Top, Bottom;
  };
  const Row rows[] = {
      {"default black", UIColor::BlackColor(), 0.1, 0.4},
      {"the preset blue itself", UIColor::BlueColor(), 0.6, 0.95},
      {"another blue of the same value", UIColor::FromRGBA(0, 0, 1, 1), 0.1, 0.4},
  };
  ui_.Render(1);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    button_->SetHighlightColor(row.Highlight);
    Press();
    EXPECT_TRUE(button_->Highlighted());
    EXPECT_FALSE(button_->HighlightLayer()->Hidden());
    const CGColor tint = row.Highlight->CGColor();
    EXPECT_EQ(button_->HighlightLayer()->Colors(), (std::vector<CGColor>{tint.WithAlpha(row.Top), tint.WithAlpha(row.Bottom)}));
    // Dragged off the button and back the overlay follows at once.
    pointer_.Move({button_->Center().X, 300});
    EXPECT_TRUE(button_->HighlightLayer()->Hidden());
    pointer_.Move(button_->Center());
    EXPECT_FALSE(button_->HighlightLayer()->Hidden());
    Release();
    EXPECT_TRUE(button_->HighlightLayer()->Hidden());
  }
}

TEST_F(UIGlassyButtonTest, Screenshots) {
  auto blue = UIKit::MakeView<UIGlassyButton>(UIKit::CGRect{60, 120, 200, 44});
  blue->SetTitle("Keep offline");
  blue->SetColor(UIColor::FromRGBA(0.2, 0.3, 0.7, 1));
  blue->SetHighlightColor(UIColor::BlueColor());
  window_->AddSubview(blue);
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "glassy-buttons@2x.png"));
  Press();
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "glassy-default-pressed@2x.png"));
  Release();
  pointer_.Down(*window_, blue->Center());
  ui_.Settle();
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui_.Render(2), kReferences / "glassy-blue-pressed@2x.png"));
  pointer_.Up(blue->Center());
}

}  // namespace
}  // namespace QuorvelsLib

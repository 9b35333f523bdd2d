// The level meter read back from its rendered pixels, the text-field alert's
// one-time layout and typing into it, and screenshots of the loading screen
// and the alert against references made by this code.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <vector>

#include "Melodeck/Screens/DefaultAlbumImage.h"
#include "Melodeck/Screens/LevelMeter.h"
#include "Melodeck/Screens/LoadingScreen.h"
#include "Melodeck/Screens/MusicSectionView.h"
#include "Melodeck/Screens/TextFieldAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using UIKit::CGRect;

// Reference pictures are read from the source tree, so the tests do not depend on the build
// folder.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";

// Each test gets a white, key window. The destructor clears shown alerts and the shared
// application so no state carries into the next test.
class SmallViewsTest : public MelodeckTest::MainQueueFixture {
 protected:
  SmallViewsTest() {
    window->SetBackgroundColor(UIKit::UIColor::WhiteColor());
    window->MakeKeyAndVisible();
  }
  ~SmallViewsTest() override {
    UIKit::UIAlertView::ResetShownAlerts();
    UIKit::UIApplication::ResetShared();
  }

  std::shared_ptr<UIKit::UIWindow> window = UIKit::MakeView<UIKit::UIWindow>();
  MelodeckTest::UIKitDriver ui{window.get()};
};

// A pixel counts as green only when its green channel beats both red and blue by more than 0.3,
// which rejects the white background and grey tones.
bool IsGreen(const CoreGraphics::CGColor& c) { return c.Green > c.Red + 0.3 && c.Green > c.Blue + 0.3; }

// Columns [first, last] of row `y` that are green.
std::vector<int> GreenColumns(const CoreGraphics::CGImage& image, int y) {
  // Collects every green x in row y in increasing order. The test's front/back and index checks
  // rely on that order.
  std::vector<int> columns;
  for (int x = 0; x < image.Width(); ++x) {
    if (IsGreen(image.PixelAt(x, y))) columns.push_back(x);
  }
  return columns;
}

int GreenRows(const CoreGraphics::CGImage& image, int x) {
  int rows = 0;
  // At scale 1 this count is the bar's height in pixels for that column.
  for (int y = 0; y < image.Height(); ++y) rows += IsGreen(image.PixelAt(x, y)) ? 1 : 0;
  return rows;
}

LevelMeter::Records Records(std::initializer_list<float> averages) {
  LevelMeter::Records records;
  // Both values of each record get the same number.
  for (float average : averages) records.push_back({average, average});
  return records;
}

TEST_F(SmallViewsTest, LevelMeterDrawsTwoBarsFromTheBaseByTheClampedAveragePower) {
  auto meter = UIKit::MakeView<LevelMeter>(CGRect(0, 0, 320, 200));
  window->AddSubview(meter);
  EXPECT_EQ(meter->Inset(), 10);
  EXPECT_FLOAT_EQ(meter->Alpha(), 0.8f);

  // 320 x 200, inset 10: bars 148 wide (150 - 2) at x 10 and 160, a full
  // bar 178 high standing on y 190. Four records: two bars only.
  meter->SetLevels(Records({1.7f, 0.5f, 1, 1}));
  meter->SetNeedsDisplay();
  auto image = ui.Render(1);
  // Row 189 is the lowest pixel row above the base at y 190. The first bar covers x 10 to 157 (10
  // + 148 - 1); the second covers 160 to 307.
  const auto base = GreenColumns(*image, 189);
  ASSERT_EQ(base.size(), 2u * 148);
  EXPECT_EQ(base.front(), 10);
  EXPECT_EQ(base[147], 157);
  EXPECT_EQ(base[148], 160);
  EXPECT_EQ(base.back(), 307);
  // Column 20 lies in the first bar, 200 in the second, and 314 lies past the second bar's end at
  // 307.
  EXPECT_EQ(GreenRows(*image, 20), 178);   // 1.7 is a full bar
  EXPECT_EQ(GreenRows(*image, 200), 89);   // half of 178
  EXPECT_EQ(GreenRows(*image, 314), 0);    // no third bar

  // Below zero: no bar at all; no records: nothing green either.
  for (const auto& levels : {Records({-0.3f, -0.3f}), Records({})}) {
    meter->SetLevels(levels);
    meter->SetNeedsDisplay();
    image = ui.Render(1);
    EXPECT_TRUE(GreenColumns(*image, 189).empty());
  }
}

// Sizes are compared first, so the pixel loop never reads outside the smaller image.
bool SamePixels(const CoreGraphics::CGImage& a, const CoreGraphics::CGImage& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (!(a.PixelAt(x, y) == b.PixelAt(x, y))) return false;
    }
  }
  return true;
}

TEST_F(SmallViewsTest, LevelMeterRedrawsOnlyTheStripBetweenTheOldAndTheNewTops) {
  const CGRect frame(0, 0, 320, 200);
  auto meter = UIKit::MakeView<LevelMeter>(frame);
  window->AddSubview(meter);
  // The first SetLevels marks what it returns. The render at scale 2 then gives the meter a full
  // drawn state before the partial redraws start.
  for (const CGRect& strip : meter->SetLevels(Records({0.3f, 0.9f}))) meter->SetNeedsDisplayInRect(strip);
  ui.Render(2);
  struct Step {
    LevelMeter::Records levels;
    std::vector<CGRect> changed;  // in points: the bars stand on y 190, 178 high at most
  };
  // A strip spans between the old and new tops of one bar. For 0.3 to 0.5 it starts at y 190 - 89
  // = 101 and is 35.6 high. For 0.9 to 0.1 it starts at the old, higher top, 29.8, and is 142.4
  // high. Unchanged levels give no strip. Any change in the number of bars (2 to 0, 0 to 1, 1 to
  // 2) gives the whole frame.
  const std::vector<Step> steps = {
      {Records({0.3f, 0.9f}), {}},
      {Records({0.5f, 0.9f}), {{10, 190 - 0.5 * 178, 148, 0.2 * 178}}},
      {Records({0.5f, 0.1f}), {{160, 190 - 0.9 * 178, 148, 0.8 * 178}}},
      {Records({0.77f, 0.31f}), {{10, 190 - 0.77 * 178, 148, (0.77 - 0.5) * 178}, {160, 190 - 0.31 * 178, 148, 0.21 * 178}}},
      {Records({}), {frame}},
      {Records({0.4f}), {frame}},
      {Records({0.4f, 0.6f}), {frame}},
  };
  for (const Step& step : steps) {
    const std::vector<CGRect> changed = meter->SetLevels(step.levels);
    ASSERT_EQ(changed.size(), step.changed.size()) << step.levels.size() << " bars";
    for (std::size_t strip = 0; strip < changed.size(); ++strip) {
      EXPECT_NEAR(changed[strip].X(), step.changed[strip].X(), 1e-3);
      EXPECT_NEAR(changed[strip].Y(), step.changed[strip].Y(), 1e-3);
      EXPECT_NEAR(changed[strip].Width(), step.changed[strip].Width(), 1e-3);
      EXPECT_NEAR(changed[strip].Height(), step.changed[strip].Height(), 1e-3);
      meter->SetNeedsDisplayInRect(changed[strip]);
    }
    // At each scale, the partly redrawn meter is rendered. A fresh meter with the same levels is
    // then swapped in and drawn whole. Identical pixels show that the returned strips covered
    // every change. The original meter goes back for the next step.
    for (const UIKit::CGFloat scale : {1.0, 2.0}) {
      const auto redrawn = ui.Render(scale);
      meter->RemoveFromSuperview();
      auto fresh = UIKit::MakeView<LevelMeter>(frame);
      fresh->SetLevels(step.levels);
      window->AddSubview(fresh);
      EXPECT_TRUE(SamePixels(*redrawn, *ui.Render(scale))) << step.levels.size() << " bars at scale " << scale;
      fresh->RemoveFromSuperview();
      window->AddSubview(meter);
    }
  }
}

TEST_F(SmallViewsTest, TextFieldAlertGrowsOnceAndPutsItsButtonsBelowTheField) {
  const auto plainOwner =
      UIKit::MakeView<UIKit::UIAlertView>("Sign-in check", "Enter the code", std::string("Cancel"),
                                          std::vector<std::string>{"OK"});
  UIKit::UIAlertView& plain = *plainOwner;
  plain.Show();
  ui.Settle();
  // The plain alert's frame is the baseline: the text-field alert should be 41 points taller and
  // moved up by 20.5, half of 41, so its centre stays put.
  const CGRect plainFrame = plain.Frame();
  plain.DismissWithClickedButtonIndex(0, false);

  auto alert = UIKit::MakeView<TextFieldAlertView>(false, "Sign-in check", "Enter the code");
  ASSERT_EQ(alert->NumberOfButtons(), 2);
  EXPECT_EQ(alert->CancelButtonIndex(), 0);
  EXPECT_EQ(alert->ButtonTitle(1).size(), 2u);
  EXPECT_EQ(alert->ButtonTitle(0).size(), 6u);
  alert->Show();
  ui.Settle();
  const CGRect frame = alert->Frame();
  EXPECT_EQ(frame.Height(), plainFrame.Height() + 41);
  EXPECT_EQ(frame.Y(), plainFrame.Y() - 20.5);
  for (const auto& button : alert->Buttons()) EXPECT_EQ(button->Frame().Y(), 86);

  // A second layout pass moves nothing.
  alert->SetNeedsLayout();
  alert->LayoutIfNeeded();
  ui.Settle();
  EXPECT_EQ(alert->Frame(), frame);
  for (const auto& button : alert->Buttons()) EXPECT_EQ(button->Frame().Y(), 86);

  ui.Tap(*alert->Field());
  EXPECT_TRUE(ui.Type("4711"));
  EXPECT_EQ(alert->EnteredText(), "4711");
  // Secure entry follows the first constructor argument: false here, true in the alert built on
  // the next line.
  EXPECT_FALSE(alert->Field()->SecureTextEntry());
  EXPECT_TRUE(UIKit::MakeView<TextFieldAlertView>(true, "", "")->Field()->SecureTextEntry());
}

TEST_F(SmallViewsTest, LoadingScreenAndTextFieldAlertMatchTheirPictures) {
  auto loading = UIKit::MakeView<LoadingScreen>();
  EXPECT_EQ(loading->Frame(), CGRect(0, 0, 320, 480));
  EXPECT_TRUE(loading->Indicator()->IsAnimating());
  EXPECT_EQ(loading->Indicator()->Frame().Origin, UIKit::CGPoint(145, 225));
  ASSERT_TRUE(loading->Image()->Image());
  window->AddSubview(loading);
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(1), kReferences / "loading-screen.png"));
  // Each screen is checked at scale 1 and scale 2 against its own reference picture.
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "loading-screen@2x.png"));
  loading->RemoveFromSuperview();

  auto alert = UIKit::MakeView<TextFieldAlertView>(false, "Sign-in check", "Enter the code");
  alert->Show();
  // The text is set directly on the field before rendering so the picture includes typed text.
  alert->Field()->SetText("4711");
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(1), kReferences / "text-field-alert.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "text-field-alert@2x.png"));
}

// An artist's album rows without an address: one marked as having no art
// shows the no-art picture, the other (as the all-songs row) the default one.
TEST_F(SmallViewsTest, AlbumRowsWithoutArtShowTheNoArtOrTheDefaultPicture) {
  ASSERT_TRUE(MusicSectionView::NoArtImage()) << "the no-art picture is in the bundle";
  // The fourth argument picks the picture: true gives the no-art image, false the default album
  // image.
  auto noArt = UIKit::MakeView<MusicSectionView>(CGRect(0, 0, 320, 85), "No art at all", "", true, nullptr);
  auto allSongs = UIKit::MakeView<MusicSectionView>(CGRect(0, 85, 320, 85), "All songs", "", false, nullptr);
  window->AddSubview(noArt);
  window->AddSubview(allSongs);
  ui.Settle();
  EXPECT_EQ(noArt->ArtView()->Image(), MusicSectionView::NoArtImage());
  EXPECT_EQ(allSongs->ArtView()->Image(), DefaultAlbumImage());
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(1), kReferences / "album-rows-without-art.png"));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / "album-rows-without-art@2x.png"));
}

}  // namespace
}  // namespace Melodeck

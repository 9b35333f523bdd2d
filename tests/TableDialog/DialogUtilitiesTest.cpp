#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/UIKit/UIScreen.h"
#include "TableDialog/DialogUtilities.h"
#include "TableDialog/RefreshTableHeaderView.h"
#include "tests/TableDialog/PinnedTimeZone.h"
#include "tests/support/MainQueue.h"

namespace TableDialog {
namespace {

using Foundation::DateTime;

class DialogUtilitiesTest : public MelodeckTest::MainQueueFixture {};

TEST_F(DialogUtilitiesTest, TheZeroDateIsTickZero) {
  EXPECT_EQ(DialogUtilities::ZeroDate().Seconds(), 0);
  EXPECT_EQ(DialogUtilities::ZeroDate(), DateTime::MinValue());
}

TEST_F(DialogUtilitiesTest, ResourceImagesByNameAndTheDensityOfTheScreen) {
  const auto arrow = DialogUtilities::ImageFromResource(RefreshTableHeaderView::kArrowResource);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->Size(), UIKit::CGSize(30, 55));
  EXPECT_EQ(arrow->Scale(), 1);
  UIKit::UIScreen::MainScreen().SetScale(2);
  const auto sharp = DialogUtilities::ImageFromResource(RefreshTableHeaderView::kArrowResource);
  UIKit::UIScreen::MainScreen().SetScale(1);
  ASSERT_TRUE(sharp);
  EXPECT_EQ(sharp->Size(), UIKit::CGSize(30, 55));
  EXPECT_EQ(sharp->CGImage()->Width(), 60);
  EXPECT_FALSE(DialogUtilities::ImageFromResource("no-such-picture.png"));
}

TEST_F(DialogUtilitiesTest, DatesInLocalTimeFollowTheZoneOfEachInstant) {
  const DateTime summer = DateTime::FromParts(2026, 7, 1, 12, 0);
  const DateTime winter = DateTime::FromParts(2026, 1, 1, 12, 0);
  EXPECT_EQ(DialogUtilities::ToLocalDateTime(summer), DateTime::FromParts(2026, 7, 1, 14, 0));
  EXPECT_EQ(DialogUtilities::ToLocalDateTime(winter), DateTime::FromParts(2026, 1, 1, 13, 0));
  // The hour the clocks go forward (01:00 UTC on the last Sunday of March).
  EXPECT_EQ(DialogUtilities::ToLocalDateTime(DateTime::FromParts(2026, 3, 29, 0, 59, 59)),
            DateTime::FromParts(2026, 3, 29, 1, 59, 59));
  EXPECT_EQ(DialogUtilities::ToLocalDateTime(DateTime::FromParts(2026, 3, 29, 1, 0)),
            DateTime::FromParts(2026, 3, 29, 3, 0));
  EXPECT_EQ(DialogUtilities::ToNSDate(summer), summer);
}

// The columns of the icon where a pixel in rows [top, bottom) (from the
// top) has `red` as its red component and is opaque.
std::pair<int, int> InkColumns(const CoreGraphics::CGImage& icon, int top, int bottom, double red) {
  int first = icon.Width();
  int last = -1;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < icon.Width(); ++x) {
      const auto pixel = icon.PixelAt(x, y);
      if (pixel.Alpha > 0.9 && std::abs(pixel.Red - red) < 0.1) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

TEST_F(DialogUtilitiesTest, ATextIconCentresSmallWhiteTextOverLargeBlackText) {
  CoreGraphics::CGBitmapContext grey(57, 57);
  grey.SetRGBFillColor(0.5, 0.5, 0.5, 1);
  grey.FillRect({0, 0, 57, 57});
  const auto icon = DialogUtilities::MakeTextIcon(UIKit::UIImage::FromCGImage(grey.CreateImage()), "MAR", "14");
  ASSERT_TRUE(icon);
  const auto& bitmap = *icon->CGImage();
  EXPECT_EQ(bitmap.Width(), 57);
  EXPECT_EQ(bitmap.Height(), 57);
  EXPECT_NEAR(bitmap.PixelAt(1, 28).Red, 0.5, 0.02);  // the background fills the square

  // White ink only above the baseline at 46 (from the bottom: rows 0 to 11
  // from the top), black ink only in the lower part; both centred.
  const auto [whiteFirst, whiteLast] = InkColumns(bitmap, 0, 12, 1);
  const auto [blackFirst, blackLast] = InkColumns(bitmap, 12, 57, 0);
  ASSERT_LE(whiteFirst, whiteLast);
  ASSERT_LE(blackFirst, blackLast);
  EXPECT_NEAR(whiteFirst + whiteLast, 56, 3);
  EXPECT_NEAR(blackFirst + blackLast, 56, 4);
  EXPECT_EQ(InkColumns(bitmap, 12, 57, 1).second, -1);
  EXPECT_GT(blackLast - blackFirst, whiteLast - whiteFirst);
}

}  // namespace
}  // namespace TableDialog

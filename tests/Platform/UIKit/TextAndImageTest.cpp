/*
 * Checks how text is measured and drawn, how a label shrinks its font and shows control
 * characters, how images are decoded and their scale variants found, how images are scaled,
 * stretched and tiled, and how colour presets compare. Each test builds its pictures in memory,
 * either in a bitmap context or in an image context it begins and ends itself, and then reads back
 * single pixels or whole surfaces. Label tests draw two labels the same way and compare every
 * pixel with DifferingPixels, so one label serves as the reference for the other. The screen scale
 * is shared by all tests, so ScreenScale sets it only for a scope and puts it back to 1
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIResourceBundle.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "tests/support/DifferingPixels.h"
#include "tests/support/TempAppRoot.h"

namespace UIKit {
namespace {

// Encodes a solid opaque bitmap of exactly width by height pixels as PNG bytes. Tests check only
// the size after decoding, not the colour.
std::vector<std::uint8_t> PngOfSize(int width, int height) {
  CoreGraphics::CGBitmapContext context(width, height);
  context.SetRGBFillColor(0, 0, 1, 1);
  context.FillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
  return context.CreateImage()->EncodePng();
}

// Scoped setter for the main screen's scale. The destructor always restores 1, not the earlier
// value, so nesting two of these would not give back an outer scale other than 1.
class ScreenScale {
 public:
  explicit ScreenScale(CGFloat scale) { UIScreen::MainScreen().SetScale(scale); }
  ~ScreenScale() { UIScreen::MainScreen().SetScale(1); }
};

// Repeated measurements must agree. Widths come out as whole numbers, and one-line heights do not
// depend on the text.
TEST(UIStringDrawing, MeasuringIsStableAndRoundedUp) {
  const auto font = UIFont::BoldSystemFontOfSize(17);
  const CGSize name = SizeWithFont("Name", *font);
  const CGSize postal = SizeWithFont("Postal code", *font);
  EXPECT_EQ(SizeWithFont("Postal code", *font), postal);
  EXPECT_EQ(postal.Width, std::ceil(postal.Width));
  EXPECT_GT(postal.Width, name.Width);
  EXPECT_EQ(postal.Height, name.Height);
  // An empty string measures zero wide, so nothing is added for an empty line.
  EXPECT_EQ(SizeWithFont("", *font).Width, 0);

  // One line within a width: cut to the width.
  EXPECT_EQ(SizeWithFont("Postal code", *font, 40, UILineBreakMode::TailTruncation).Width, 40);
  // Wrapped: whole lines within the box, at least one.
  const std::string text = "the quick brown fox jumps over the lazy dog again and again";
  // A box 100 wide and very tall wraps the sentence into more than three lines. The -1 allows for
  // rounding of the line height.
  const CGSize tall = SizeWithFont(text, *font, CGSize(100, 10000));
  EXPECT_LE(tall.Width, 100);
  EXPECT_GT(tall.Height, 3 * name.Height - 1);
  // A box 2.5 lines tall keeps only whole lines: two lines, so the height is ceil(2 * LineHeight)
  // within one point.
  const CGSize twoLines = SizeWithFont(text, *font, CGSize(100, 2.5 * font->LineHeight()));
  EXPECT_NEAR(twoLines.Height, std::ceil(2 * font->LineHeight()), 1);
  // Even a box 1 point tall still yields one full line, never zero.
  EXPECT_NEAR(SizeWithFont(text, *font, CGSize(100, 1)).Height, name.Height, 1);
}

TEST(UIStringDrawing, DrawsInTheFillColourOfTheCurrentContext) {
  // A 60 x 30 point context at scale 2 is backed by 120 x 60 pixels. That is why the loop below
  // walks x up to 120 in pixel units.
  UIGraphicsBeginImageContextWithOptions({60, 30}, false, 2);
  UIColor::RedColor()->SetFill();
  DrawInRect("MMMM", CGRect(0, 0, 60, 30), *UIFont::BoldSystemFontOfSize(20));
  const auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Size(), CGSize(60, 30));
  EXPECT_EQ(image->Scale(), 2);
  int red = 0;
  // Counts strongly red pixels along pixel row 24 (12 points down), across the full pixel width.
  for (int x = 0; x < 120; ++x) red += image->CGImage()->PixelAt(x, 24).Red > 0.9;
  EXPECT_GT(red, 10);
  // Ending the image context leaves no current context behind.
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

// The pixels of `label` as its layer draws it, at scale 2.
CoreGraphics::CGImagePtr PictureOf(UILabel& label) {
  // The context is opaque (true) at scale 2, so the label is drawn over an opaque background. Both
  // pictures in a comparison go through this same path.
  UIGraphicsBeginImageContextWithOptions(label.Bounds().Size, true, 2);
  label.DrawRect(label.Bounds());
  const auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  // The context is already ended; the returned CGImage pointer is what keeps the pixels.
  return image->CGImage();
}

// The pixels of a label of one line showing `text`.
CoreGraphics::CGImagePtr LabelPicture(const std::string& text) {
  // A 150 x 24 label with the default font and one line, so a long title is cut with an ellipsis.
  const auto label = MakeView<UILabel>(CGRect(0, 0, 150, 24));
  label->SetText(text);
  return PictureOf(*label);
}

TEST(UILabel, ShrinkingToFitDrawsInTheFittingFontAndOnlyTextTooWideShrinks) {
  const auto font = UIFont::BoldSystemFontOfSize(13);
  // The exact width that "-12:34" needs at 13 points, so the first case fits without shrinking.
  const CGFloat width = SizeWithFont("-12:34", *font).Width;
  struct Case {
    const char* text;
    CGFloat width;
    bool shrinks;
  };
  // One row per case: the same text at its exact width keeps the font; one more character, or one
  // point less width, must shrink it.
  const Case cases[] = {{"-12:34", width, false}, {"-12:345", width, true}, {"-12:34", width - 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    const auto shrinking = MakeView<UILabel>(CGRect(0, 0, c.width, 35));
    shrinking->SetFont(font);
    shrinking->SetText(c.text);
    shrinking->SetAdjustsFontSizeToFitWidth(true);
    const UIFontPtr fitting = shrinking->FittingFont();
    // Shrinking is judged only by whether FittingFont's point size drops below the set font's
    // size.
    EXPECT_EQ(fitting->PointSize() < font->PointSize(), c.shrinks);
    EXPECT_LE(SizeWithFont(c.text, *fitting).Width, c.width);
    // Drawn as a label of that font that does not shrink.
    const auto fixed = MakeView<UILabel>(shrinking->Bounds());
    fixed->SetFont(fitting);
    fixed->SetText(c.text);
    EXPECT_EQ(MelodeckTest::DifferingPixels(PictureOf(*shrinking)->Surface(), PictureOf(*fixed)->Surface()), 0);
  }
}

TEST(UIStringDrawing, ATitleIsOneLineWithEveryControlCharacterShownAsASpace) {
  // Each control character becomes exactly one space, so "\r\n" gives two spaces. The next-line
  // and line-separator characters count as control characters too.
  const std::pair<std::string, std::string> cases[] = {
      {"Night\nDrive Home Again Tonight", "Night Drive Home Again Tonight"},
      {"Night\r\nDrive Home Again Tonight", "Night  Drive Home Again Tonight"},
      {"Night\x01" "Drive Home\tAgain\x7FTonight", "Night Drive Home Again Tonight"},
      {"Night\u0085Drive\u2028Home Again Tonight", "Night Drive Home Again Tonight"},
  };
  for (const auto& [text, spaced] : cases) {
    SCOPED_TRACE(text);
    // The same pixels as with spaces: the whole text, cut at the same place
    // with the same ellipsis.
    EXPECT_EQ(MelodeckTest::DifferingPixels(LabelPicture(text)->Surface(), LabelPicture(spaced)->Surface()), 0);
    const auto labelOwner = MakeView<UILabel>();
    UILabel& label = *labelOwner;
    label.SetText(text);
    // SizeThatFits with an empty size must measure the spaced text, not the raw one.
    EXPECT_EQ(label.SizeThatFits({}), SizeWithFont(spaced, *label.Font()));
  }
  // Wrapped text keeps its line breaks.
  const auto wrappedOwner = MakeView<UILabel>();
  UILabel& wrapped = *wrappedOwner;
  // Zero lines means unlimited lines, and there the newline is kept.
  wrapped.SetLines(0);
  wrapped.SetText("Night\nDrive");
  // More than 1.5 single-line heights shows the text broke at the newline instead of drawing as
  // one line.
  EXPECT_GT(wrapped.SizeThatFits({300, 0}).Height, 1.5 * SizeWithFont("Night", *wrapped.Font()).Height);
}

TEST(UIImage, DecodesDataAndGivesNullForGarbage) {
  const auto image = UIImage::LoadFromData(PngOfSize(8, 4));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Size(), CGSize(8, 4));
  // A hundred repeated bytes are not a decodable image, so LoadFromData gives null, as it does for
  // empty input.
  const std::vector<std::uint8_t> garbage(100, 0x42);
  EXPECT_FALSE(UIImage::LoadFromData(garbage));
  EXPECT_FALSE(UIImage::LoadFromData({}));
}

TEST(UIImage, FilesAndResourcesPreferTheDoubleScaleVariantOnADoubleScaleScreen) {
  MelodeckTest::TempAppRoot root;
  auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(root.Path() / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
  };
  write("art.png", PngOfSize(10, 10));
  write("art@2x.png", PngOfSize(20, 20));
  write("plain.png", PngOfSize(10, 10));
  static const auto small = PngOfSize(16, 16), large = PngOfSize(32, 32);
  // The bundle gets a base name and an @2x name, at 16 and 32 pixels square, so the chosen variant
  // can be told apart by its scale.
  UIResourceBundle::Register("test-icon.png", small);
  UIResourceBundle::Register("test-icon@2x.png", large);
  {
    // At scale 1 the plain file is used even though an @2x file sits beside it.
    const auto one = UIImage::FromFile(root.Path() / "art.png");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Scale(), 1);
    // A bundle name without an extension still finds the registered ".png" entry.
    const auto icon = UIImage::FromBundle("test-icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Scale(), 1);
    EXPECT_EQ(icon->Size(), CGSize(16, 16));
  }
  {
    ScreenScale doubled(2);
    const auto two = UIImage::FromFile(root.Path() / "art.png");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Scale(), 2);
    // The @2x file is 20 pixels wide; at scale 2 that is 10 x 10 points, the same as the plain
    // file.
    EXPECT_EQ(two->Size(), CGSize(10, 10));
    EXPECT_EQ(UIImage::FromFile(root.Path() / "plain.png")->Scale(), 1);  // no variant: the plain file
    const auto icon = UIImage::FromBundle("test-icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Scale(), 2);
    // 32 pixels at scale 2 gives 16 points, matching the plain icon's size.
    EXPECT_EQ(icon->Size(), CGSize(16, 16));
    // The name without an extension returns the very object already cached under the name with
    // one.
    EXPECT_EQ(UIImage::FromBundle("test-icon"), icon);  // cached
    // Uncached: the same picture, read anew each time.
    const auto once = UIImage::FromBundleUncached("test-icon");
    ASSERT_TRUE(once);
    EXPECT_EQ(once->Scale(), 2);
    EXPECT_EQ(once->Size(), CGSize(16, 16));
    EXPECT_NE(once, icon);
    // Each uncached call makes a new object, whether the name has an extension or not.
    EXPECT_NE(UIImage::FromBundleUncached("test-icon.png"), once);
  }
  // Out of the ScreenScale scope the scale is 1 again. A missing name or file gives null from
  // every loader.
  EXPECT_FALSE(UIImage::FromBundle("no-such-image"));
  EXPECT_FALSE(UIImage::FromBundleUncached("no-such-image"));
  EXPECT_FALSE(UIImage::FromFile(root.Path() / "missing.png"));
}

// A 3 x 3 picture: red corners and edges, one blue pixel in the middle.
UIImagePtr RedFrameBlueCentre() {
  // A 3 x 3 pixel bitmap: the whole square is filled red, then the pixel at (1, 1) is filled blue.
  CoreGraphics::CGBitmapContext context(3, 3);
  context.SetRGBFillColor(1, 0, 0, 1);
  context.FillRect({0, 0, 3, 3});
  context.SetRGBFillColor(0, 0, 1, 1);
  context.FillRect({1, 1, 1, 1});
  return UIImage::FromCGImage(context.CreateImage());
}

// Runs draw with a fresh image context current and returns its pixels. The context is ended before
// returning, so draw must not keep hold of it.
CoreGraphics::CGImagePtr DrawnInto(CGSize size, const std::function<void()>& draw) {
  UIGraphicsBeginImageContext(size);
  draw();
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image->CGImage();
}

TEST(UIImage, ScalesStretchesAndTiles) {
  const UIImagePtr picture = RedFrameBlueCentre();
  // Scaling 3 x 3 to 30 x 12 keeps the corner exactly red. The centre near (14, 5) stays mostly
  // blue, blended with the red around it.
  const UIImagePtr scaled = picture->Scale({30, 12});
  EXPECT_EQ(scaled->Size(), CGSize(30, 12));
  EXPECT_EQ(scaled->CGImage()->PixelAt(0, 0), CoreGraphics::CGColor(1, 0, 0, 1));
  EXPECT_GT(scaled->CGImage()->PixelAt(14, 5).Blue, 0.7);  // the middle, blended towards its edges

  // Stretched with caps of one pixel: the edges stay one pixel wide and the
  // blue middle fills everything between them.
  const UIImagePtr stretchable = picture->StretchableImage(1, 1);
  // Building a stretchable image records the caps but leaves the point size unchanged.
  EXPECT_EQ(stretchable->LeftCapWidth(), 1);
  EXPECT_EQ(stretchable->Size(), picture->Size());
  // Drawn 20 x 10: columns 0 and 19 and row 0 stay red, one pixel wide, and interior points such
  // as (3, 3) and (17, 8) are pure blue.
  const auto stretched = DrawnInto({20, 10}, [&] { stretchable->Draw(CGRect(0, 0, 20, 10)); });
  EXPECT_EQ(stretched->PixelAt(0, 5), CoreGraphics::CGColor(1, 0, 0, 1));
  EXPECT_EQ(stretched->PixelAt(19, 5), CoreGraphics::CGColor(1, 0, 0, 1));
  EXPECT_EQ(stretched->PixelAt(10, 0), CoreGraphics::CGColor(1, 0, 0, 1));
  EXPECT_EQ(stretched->PixelAt(3, 3), CoreGraphics::CGColor(0, 0, 1, 1));
  EXPECT_EQ(stretched->PixelAt(17, 8), CoreGraphics::CGColor(0, 0, 1, 1));

  // The 3-pixel picture tiled over a 9 x 6 rectangle puts its blue centres at x 1, 4, 7 on rows 1
  // and 4. Row 7 lies outside the rectangle, so it stays fully transparent.
  const auto tiled = DrawnInto({9, 9}, [&] { picture->DrawAsPatternInRect({0, 0, 9, 6}); });
  for (int x : {1, 4, 7}) {
    EXPECT_EQ(tiled->PixelAt(x, 1), CoreGraphics::CGColor(0, 0, 1, 1));
    EXPECT_EQ(tiled->PixelAt(x, 4), CoreGraphics::CGColor(0, 0, 1, 1));
    EXPECT_EQ(tiled->PixelAt(x, 7).Alpha, 0);  // below the rectangle
  }
}

TEST(UIColor, PresetsAreSharedObjectsAndEqualityComparesValues) {
  // A preset returns the same pointer on every call, so pointer equality holds.
  EXPECT_EQ(UIColor::BlueColor(), UIColor::BlueColor());
  const auto blue = UIColor::FromRGBA(0, 0, 1, 1);
  // FromRGBA makes a new object, so pointers differ, while IsEqual compares the component values.
  EXPECT_NE(blue, UIColor::BlueColor());
  EXPECT_TRUE(blue->IsEqual(*UIColor::BlueColor()));
  // The dereferenced comparison is by value: white at alpha 0.5 equals grey level 1 at alpha 0.5.
  EXPECT_EQ(*UIColor::WhiteColor()->ColorWithAlphaComponent(0.5), *UIColor::FromWhiteAlpha(1, 0.5));
  // A null image gives no pattern colour at all.
  EXPECT_FALSE(UIColor::FromPatternImage(nullptr));
  const auto pattern = UIColor::FromPatternImage(UIImage::LoadFromData(PngOfSize(2, 2)));
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(pattern->PatternImage());
}

}  // namespace
}  // namespace UIKit

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/CoreGraphics/CGTextLayout.h"
#include "Platform/CoreGraphics/CairoHandles.h"

namespace CoreGraphics {
namespace {

// Pixel rows of an image run top-down; a bitmap context's y runs up.
CGColor PixelAtUserPoint(const CGImage& image, int x, int y) { return image.PixelAt(x, image.Height() - 1 - y); }

void ExpectColor(const CGColor& actual, const CGColor& expected, double tolerance = 0.02) {
  EXPECT_NEAR(actual.Red, expected.Red, tolerance);
  EXPECT_NEAR(actual.Green, expected.Green, tolerance);
  EXPECT_NEAR(actual.Blue, expected.Blue, tolerance);
  EXPECT_NEAR(actual.Alpha, expected.Alpha, tolerance);
}

TEST(CGBitmapContext, OriginIsBottomLeftAndStateIsSavedAndRestored) {
  CGBitmapContext context(20, 20);
  context.SetRGBFillColor(1, 0, 0, 1);
  context.SaveGState();
  context.SetRGBFillColor(0, 0, 1, 1);
  context.TranslateCTM(10, 10);
  context.FillRect({0, 0, 10, 10});  // the top-right quarter, blue
  context.RestoreGState();
  context.FillRect({0, 0, 10, 10});  // the bottom-left quarter, red again
  const auto image = context.CreateImage();
  ExpectColor(PixelAtUserPoint(*image, 2, 2), {1, 0, 0, 1});
  ExpectColor(PixelAtUserPoint(*image, 15, 15), {0, 0, 1, 1});
  ExpectColor(PixelAtUserPoint(*image, 15, 2), {0, 0, 0, 0});
  EXPECT_EQ(context.BytesPerRow(), 80);
}

TEST(CGBitmapContext, ImageIsASnapshot) {
  CGBitmapContext context(4, 4);
  const auto before = context.CreateImage();
  context.SetRGBFillColor(0, 1, 0, 1);
  context.FillRect({0, 0, 4, 4});
  EXPECT_EQ(before->PixelAt(1, 1).Alpha, 0);
  ExpectColor(context.CreateImage()->PixelAt(1, 1), {0, 1, 0, 1});
}

// A size no bitmap can have still gives a context to draw into; its image
// is at least 1 x 1 pixels, or nothing when the pixels could not be made.
TEST(CGBitmapContext, SizesOutOfRangeGiveASmallImageOrNone) {
  struct Case {
    int width, height;
    int imageWidth, imageHeight;  // 0: no image
  };
  const Case cases[] = {{0, 0, 1, 1}, {-5, 3, 1, 3}, {40000, 10, 0, 0}, {10, 1 << 20, 0, 0}};
  for (const Case& c : cases) {
    CGBitmapContext context(c.width, c.height);
    context.SetRGBFillColor(1, 0, 0, 1);
    context.FillRect(CGRect(0, 0, 4, 4));
    const CGImagePtr image = context.CreateImage();
    if (c.imageWidth == 0) {
      EXPECT_FALSE(image) << c.width << " x " << c.height;
      continue;
    }
    ASSERT_TRUE(image) << c.width << " x " << c.height;
    EXPECT_EQ(image->Width(), c.imageWidth);
    EXPECT_EQ(image->Height(), c.imageHeight);
  }
}

TEST(CGContext, PathFillStrokeClipAndAlpha) {
  CGBitmapContext context(40, 40);
  // Clip to the left half, then fill a circle at half alpha.
  context.ClipToRect({0, 0, 20, 40});
  context.SetAlpha(0.5);
  context.SetRGBFillColor(0, 0, 0, 1);
  context.AddArc(20, 20, 15, 0, 2 * std::numbers::pi, false);
  context.FillPath();
  EXPECT_TRUE(context.IsPathEmpty());
  const auto image = context.CreateImage();
  ExpectColor(PixelAtUserPoint(*image, 15, 20), {0, 0, 0, 0.5});
  EXPECT_EQ(PixelAtUserPoint(*image, 25, 20).Alpha, 0);  // clipped away
  EXPECT_EQ(PixelAtUserPoint(*image, 1, 1).Alpha, 0);    // outside the circle
}

TEST(CGContext, StrokedPathOutlineClipsToTheBand) {
  CGBitmapContext context(40, 40);
  context.SetLineWidth(4);
  context.AddRect({10, 10, 20, 20});
  context.ReplacePathWithStrokedPath();
  context.Clip();
  context.SetRGBFillColor(1, 1, 1, 1);
  context.FillRect({0, 0, 40, 40});
  const auto image = context.CreateImage();
  EXPECT_GT(PixelAtUserPoint(*image, 10, 20).Alpha, 0.9);  // on the line
  EXPECT_GT(PixelAtUserPoint(*image, 11, 20).Alpha, 0.9);  // inside the band
  EXPECT_EQ(PixelAtUserPoint(*image, 20, 20).Alpha, 0);    // the inner area
  EXPECT_EQ(PixelAtUserPoint(*image, 5, 20).Alpha, 0);     // outside
}

TEST(CGContext, GradientsRespectTheirExtendOptions) {
  const CGColor colors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  const CGGradient gradient(colors);
  struct Case {
    unsigned options;
    bool before, after;
  };
  for (const Case& c : {Case{0, false, false}, Case{kCGGradientDrawsBeforeStartLocation, true, false},
                        Case{kCGGradientDrawsAfterEndLocation, false, true},
                        Case{kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation, true, true}}) {
    CGBitmapContext context(30, 4);
    context.DrawLinearGradient(gradient, {10, 0}, {20, 0}, c.options);
    const auto image = context.CreateImage();
    EXPECT_EQ(PixelAtUserPoint(*image, 3, 1).Alpha > 0.5, c.before) << c.options;
    EXPECT_EQ(PixelAtUserPoint(*image, 26, 1).Alpha > 0.5, c.after) << c.options;
    const CGColor middle = PixelAtUserPoint(*image, 15, 1);
    EXPECT_NEAR(middle.Red, 0.5, 0.1);
    EXPECT_NEAR(middle.Blue, 0.5, 0.1);
  }
  CGBitmapContext radial(20, 20);
  radial.DrawRadialGradient(gradient, {10, 10}, 0, {10, 10}, 8, 0);
  const auto image = radial.CreateImage();
  ExpectColor(PixelAtUserPoint(*image, 10, 10), {1, 0, 0, 1}, 0.15);
  EXPECT_EQ(PixelAtUserPoint(*image, 0, 0).Alpha, 0);
}

TEST(CGContext, DrawImageIsUprightInYUpAndDrawImageUprightInYDown) {
  // A 1 x 2 picture: red on top, blue below.
  CGBitmapContext source(1, 2);
  source.SetRGBFillColor(0, 0, 1, 1);
  source.FillRect({0, 0, 1, 1});
  source.SetRGBFillColor(1, 0, 0, 1);
  source.FillRect({0, 1, 1, 1});
  const auto picture = source.CreateImage();
  ExpectColor(picture->PixelAt(0, 0), {1, 0, 0, 1});

  CGBitmapContext yUp(10, 20);
  yUp.DrawImage({0, 0, 10, 20}, *picture);
  ExpectColor(yUp.CreateImage()->PixelAt(5, 2), {1, 0, 0, 1});  // top row of the output

  CGBitmapContext yDown(10, 20);
  yDown.TranslateCTM(0, 20);
  yDown.ScaleCTM(1, -1);
  yDown.DrawImageUpright({0, 0, 10, 20}, *picture);
  ExpectColor(yDown.CreateImage()->PixelAt(5, 2), {1, 0, 0, 1});
}

TEST(CGContext, PatternFillTilesTheImage) {
  CGBitmapContext tileContext(2, 2);
  tileContext.SetRGBFillColor(0, 1, 0, 1);
  tileContext.FillRect({0, 0, 1, 2});  // left column green, right transparent
  CGBitmapContext context(8, 2);
  context.SetFillPattern(tileContext.CreateImage());
  context.FillRect({0, 0, 8, 2});
  const auto image = context.CreateImage();
  EXPECT_GT(image->PixelAt(4, 0).Alpha, 0.9);
  EXPECT_EQ(image->PixelAt(5, 0).Alpha, 0);
}

TEST(CGContext, InvisibleTextAdvancesByItsWidth) {
  CGBitmapContext context(100, 40);
  context.SelectFont("Helvetica-Bold", 10);
  context.SetTextDrawingMode(CGTextDrawingMode::Invisible);
  context.ShowTextAtPoint(0, 0, "Mon");
  const CGFloat width = context.GetTextPosition().X;
  EXPECT_NEAR(width, CGTextLayout("Mon", CGFont(10, true)).Size().Width, 1e-6);
  EXPECT_GT(width, 15);
  EXPECT_EQ(context.CreateImage()->PixelAt(2, 35).Alpha, 0);  // nothing drawn

  context.SetTextDrawingMode(CGTextDrawingMode::Fill);
  context.SetRGBFillColor(0, 0, 0, 1);
  context.ShowTextAtPoint(5, 10, "IIII");
  // Glyphs stand above the baseline in y-up space: ink above y 10, none below 8.
  const auto image = context.CreateImage();
  bool inkAbove = false, inkBelow = false;
  for (int x = 0; x < 40; ++x) {
    inkAbove |= PixelAtUserPoint(*image, x, 14).Alpha > 0.5;
    inkBelow |= PixelAtUserPoint(*image, x, 6).Alpha > 0.1;
  }
  EXPECT_TRUE(inkAbove);
  EXPECT_FALSE(inkBelow);
}

// A 4 x 4 mask whose left half is opaque and right half clear.
CGImagePtr LeftHalfMask() {
  CGBitmapContext mask(4, 4);
  mask.SetRGBFillColor(1, 1, 1, 1);
  mask.FillRect({0, 0, 2, 4});
  return mask.CreateImage();
}

TEST(CGContext, ClipToMaskPaintsOnlyWhereTheMaskIsOpaque) {
  CGBitmapContext context(40, 40);
  context.ClipToMask({10, 10, 20, 20}, LeftHalfMask());
  context.SetRGBFillColor(0, 0, 1, 1);
  context.FillRect({0, 0, 40, 40});
  const auto image = context.CreateImage();
  ExpectColor(PixelAtUserPoint(*image, 14, 20), {0, 0, 1, 1});  // the mask's opaque half
  EXPECT_EQ(PixelAtUserPoint(*image, 25, 20).Alpha, 0);        // its clear half
  EXPECT_EQ(PixelAtUserPoint(*image, 5, 20).Alpha, 0);         // outside the rectangle
  EXPECT_EQ(PixelAtUserPoint(*image, 14, 35).Alpha, 0);
}

TEST(CGContext, MasksNestAndEndWithTheirGraphicsState) {
  CGBitmapContext context(40, 40);
  context.SaveGState();
  context.ClipToMask({0, 0, 40, 40}, LeftHalfMask());
  context.TranslateCTM(10, 0);  // the mask stays where it was laid
  context.ClipToMask({0, 0, 40, 40}, LeftHalfMask());
  context.SetRGBFillColor(1, 0, 0, 1);
  context.FillRect({-10, 0, 40, 40});
  context.RestoreGState();
  context.SetRGBFillColor(0, 1, 0, 1);
  context.FillRect({0, 35, 40, 5});  // no mask any more
  const auto image = context.CreateImage();
  EXPECT_EQ(PixelAtUserPoint(*image, 5, 20).Alpha, 0);          // only the first mask's half
  ExpectColor(PixelAtUserPoint(*image, 12, 20), {1, 0, 0, 1});  // both masks' halves
  EXPECT_EQ(PixelAtUserPoint(*image, 25, 20).Alpha, 0);         // only the second's
  ExpectColor(PixelAtUserPoint(*image, 35, 37), {0, 1, 0, 1});
}

TEST(CGContext, ShadowFallsUnderTheDrawingByItsOffset) {
  CGBitmapContext context(40, 40);
  context.SetShadow({5, -5}, 0, {0, 0, 0, 1});
  context.SetRGBFillColor(1, 1, 1, 1);
  context.FillRect({10, 20, 10, 10});
  context.SetShadow({0, 0}, 0, {0, 0, 0, 0});  // off again
  context.FillRect({30, 30, 5, 5});
  const auto image = context.CreateImage();
  ExpectColor(PixelAtUserPoint(*image, 15, 25), {1, 1, 1, 1});  // the drawing over its shadow
  ExpectColor(PixelAtUserPoint(*image, 22, 17), {0, 0, 0, 1});  // the shadow, 5 right and 5 down
  EXPECT_EQ(PixelAtUserPoint(*image, 8, 32).Alpha, 0);
  EXPECT_EQ(PixelAtUserPoint(*image, 37, 28).Alpha, 0);  // no shadow once turned off

  CGBitmapContext blurred(40, 40);
  blurred.SetShadow({0, 0}, 3, {0, 0, 0, 1});
  blurred.SetRGBFillColor(1, 1, 1, 1);
  blurred.FillRect({10, 10, 20, 20});
  const double edge = PixelAtUserPoint(*blurred.CreateImage(), 31, 20).Alpha;
  EXPECT_GT(edge, 0.05);  // the blur spreads past the edge
  EXPECT_LT(edge, 0.95);
}

// A shadow whose blur or offset no pixels can hold, or that is no number,
// is left out; the drawing itself still lands.
TEST(CGContext, AShadowBeyondAnyPixelsIsLeftOutAndTheDrawingLands) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    CGSize offset;
    CGFloat blur;
  };
  const Case cases[] = {{{0, 0}, 1e6}, {{1e12, 0}, 2}, {{nan, 0}, 2}, {{0, 0}, nan}, {{0, 1e300}, 0}};
  for (const Case& c : cases) {
    CGBitmapContext context(40, 40);
    context.SetShadow(c.offset, c.blur, {0, 0, 0, 1});
    context.SetRGBFillColor(1, 1, 1, 1);
    context.FillRect({10, 10, 10, 10});
    const auto image = context.CreateImage();
    ExpectColor(PixelAtUserPoint(*image, 15, 15), {1, 1, 1, 1});
    EXPECT_EQ(PixelAtUserPoint(*image, 35, 35).Alpha, 0) << c.offset.Width << ", " << c.blur;
  }
}

// An arc whose angle or radius is no number adds no curve.
TEST(CGPath, AnArcOfAnglesThatAreNoNumberAddsNoCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CGPath path;
  path.MoveToPoint(1, 1);
  path.AddArc(10, 10, 5, nan, 1, false);
  path.AddArc(10, 10, nan, 0, 1, false);
  for (const CGPath::Element& element : path.Elements()) EXPECT_NE(element.Type, CGPath::ElementType::CurveTo);
}

TEST(CGTextLayout, MeasuringIsStableForAFixedFont) {
  const CGFont font(17);
  const CGSize a = CGTextLayout("Postal code", font).Size();
  const CGSize b = CGTextLayout("Postal code", font).Size();
  EXPECT_EQ(a, b);
  EXPECT_GT(a.Width, 80);
  EXPECT_LT(a.Width, 110);
  EXPECT_NEAR(a.Height, font.LineHeight(), 1.5);
  // Double the size, double the width: metrics do not snap to pixels.
  EXPECT_NEAR(CGTextLayout("Postal code", CGFont(34)).Size().Width, 2 * a.Width, 0.5);
  EXPECT_GT(CGTextLayout("Name", CGFont(17, true)).Size().Width, CGTextLayout("Name", font).Size().Width);

  CGTextLayout wrapped("one two three four five six", font);
  wrapped.SetWidth(60);
  EXPECT_GT(wrapped.LineCount(), 2);
  EXPECT_LE(wrapped.Size().Width, 60);
  wrapped.SetMaxLines(2);
  EXPECT_EQ(wrapped.LineCount(), 2);
  EXPECT_NEAR(wrapped.Size().Height, 2 * a.Height, 2);
}

// A line narrower than one character cannot be broken to fit: text that
// needs breaking at such widths is laid out on one line (the text library
// aborted on some, a space before a combining mark of another script among
// them), while text that fits keeps the width its alignment needs, and a
// width of an em or more wraps as usual.
TEST(CGTextLayout, AWidthUnderOneCharacterLaysTheTextOutUnbroken) {
  const CGFont font(13);
  for (const char* text : {" \u07EEp", "one two", "\u07EE \u07EE"}) {
    for (const CGFloat width : {0.0, 1.0, 2.0, 12.9}) {
      for (const auto wrap : {CGTextLayout::Wrap::Word, CGTextLayout::Wrap::Character}) {
        CGTextLayout layout(text, font);
        layout.SetWrap(wrap);
        layout.SetWidth(width);
        EXPECT_EQ(layout.LineCount(), 1) << text << " at " << width;
        EXPECT_LE(layout.Size().Width, width) << text << " at " << width;
      }
    }
  }
  CGTextLayout wrapped("one two", font);
  wrapped.SetWidth(13);
  EXPECT_GT(wrapped.LineCount(), 1);

  // A badge's digit, centred in a box narrower than an em, sits in its middle.
  const auto inkLeft = [&](CGTextLayout::Alignment alignment) {
    CGTextLayout digit("3", font);
    digit.SetAlignment(alignment);
    digit.SetWidth(12);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40));
    CairoPtr cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), 2, 2);
    digit.Draw(cr.get(), {0, 0});
    cairo_surface_flush(surface.get());
    for (int x = 0; x < 40; ++x) {
      for (int y = 0; y < 40; ++y) {
        if (cairo_image_surface_get_data(surface.get())[y * cairo_image_surface_get_stride(surface.get()) + x * 4 + 3]) {
          return x;
        }
      }
    }
    return -1;
  };
  EXPECT_GT(inkLeft(CGTextLayout::Alignment::Center), inkLeft(CGTextLayout::Alignment::Left));
  EXPECT_GT(inkLeft(CGTextLayout::Alignment::Right), inkLeft(CGTextLayout::Alignment::Center));
}

TEST(CGFont, NamesMapToTheInstalledFamilies) {
  EXPECT_STREQ(CGFont::FromName("Helvetica", 12).FamilyName(), "DejaVu Sans");
  EXPECT_TRUE(CGFont::FromName("Helvetica-Bold", 12).Bold());
  EXPECT_STREQ(CGFont::FromName("Courier", 12).FamilyName(), "DejaVu Sans Mono");
  EXPECT_STREQ(CGFont::FromName("TimesNewRomanPS-ItalicMT", 12).FamilyName(), "DejaVu Serif");
  EXPECT_TRUE(CGFont::FromName("TimesNewRomanPS-ItalicMT", 12).Italic());
}

}  // namespace
}  // namespace CoreGraphics

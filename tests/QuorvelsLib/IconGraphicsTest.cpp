/*
 * Checks the icon image helpers on small bitmaps drawn here: scaling an image to fit or fill a
 * target size, the rounded icon path, images with rounded corners, tinting through an image's
 * opaque shape, and pattern layers tiled from an image. Filled and Disc make the input images.
 * Results are checked by reading single pixels of each result's CGImage. Every helper is also
 * given a null image, and some a rectangle too small to draw in, and each such call must throw
 * std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/UIKit/UIGraphics.h"
#include "QuorvelsLib/IconGraphics.h"
#include "tests/support/LogCapture.h"

namespace QuorvelsLib {
namespace {

using CoreGraphics::CGColor;
using UIKit::CGRect;
using UIKit::CGSize;
using UIKit::UIImage;
using UIKit::UIImagePtr;

// A solid rectangle of the given pixel size, opaque blue unless another colour is passed.
UIImagePtr Filled(int width, int height, CGColor color = {0, 0, 1, 1}) {
  CoreGraphics::CGBitmapContext context(width, height);
  context.SetFillColor(color);
  context.FillRect({0, 0, double(width), double(height)});
  return UIImage::FromCGImage(context.CreateImage());
}

// A 10 x 10 image with an opaque disc of radius 3 in its middle.
UIImagePtr Disc() {
  CoreGraphics::CGBitmapContext context(10, 10);
  context.SetRGBFillColor(0, 1, 0, 1);
  context.FillEllipseInRect({2, 2, 6, 6});
  return UIImage::FromCGImage(context.CreateImage());
}

TEST(IconGraphics, ScaleImageFitsOrFillsTheTarget) {
  // With keep set, the image fits inside the target at its own aspect ratio, so 100 x 50 scaled by
  // 0.48 becomes 48 x 24. Without keep, the image is stretched to the whole target.
  const struct {
    int width, height;
    CGSize target;
    bool keep;
    CGSize expected;
  } cases[] = {
      {100, 50, {48, 48}, true, {48, 24}},
      {100, 50, {48, 48}, false, {48, 48}},
      {24, 24, {48, 48}, true, {48, 48}},   // enlarged
      {50, 100, {48, 48}, true, {24, 48}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " keep " << c.keep);
    EXPECT_EQ(IconGraphics::ScaleImage(c.target, Filled(c.width, c.height), c.keep)->Size(), c.expected);
  }
  // A null image throws rather than producing an image.
  EXPECT_THROW(IconGraphics::ScaleImage({48, 48}, nullptr, true), std::invalid_argument);
}

TEST(IconGraphics, RoundedPathOfEightIsACircleOfFourArcs) {
  // Size 8 gives a circle of radius 4 around (4, 4). It starts on the right at (8, 4) and ends
  // with a close element.
  const CoreGraphics::CGPath path = IconGraphics::MakeRoundedIconPath(8);
  int arcs = 0;
  for (const auto& element : path.Elements()) {
    if (element.Type != CoreGraphics::CGPath::ElementType::CurveTo) continue;
    ++arcs;
    const auto end = element.Points[2];
    EXPECT_NEAR(std::hypot(end.X - 4, end.Y - 4), 4, 1e-9);  // every arc ends on the circle
  }
  EXPECT_EQ(arcs, 4);
  EXPECT_EQ(path.Elements().back().Type, CoreGraphics::CGPath::ElementType::Close);
  EXPECT_EQ(path.Elements().front().Points[0], UIKit::CGPoint(8, 4));
  const CGRect box = path.BoundingBox();
  EXPECT_NEAR(box.X(), 0, 1e-9);
  EXPECT_NEAR(box.MaxX(), 8, 1e-9);
  EXPECT_NEAR(box.MaxY(), 8, 1e-9);
  // The two ready-made paths span squares of 48 and 73 points.
  EXPECT_EQ(IconGraphics::RoundedPath48().BoundingBox().Size, CGSize(48, 48));
  EXPECT_EQ(IconGraphics::RoundedPath73().BoundingBox().Size, CGSize(73, 73));
}

TEST(IconGraphics, RoundedImageClearsTheCorners) {
  const UIImagePtr rounded = IconGraphics::MakeRoundedImage(Filled(48, 48));
  EXPECT_EQ(rounded->Size(), CGSize(48, 48));
  // Corner pixels are cleared to full transparency, while the centre and the middle of the top
  // edge keep the blue fill.
  EXPECT_EQ(rounded->CGImage()->PixelAt(0, 0).Alpha, 0);
  EXPECT_EQ(rounded->CGImage()->PixelAt(47, 47).Alpha, 0);
  EXPECT_EQ(rounded->CGImage()->PixelAt(24, 24), CGColor(0, 0, 1, 1));
  EXPECT_EQ(rounded->CGImage()->PixelAt(24, 0), CGColor(0, 0, 1, 1));  // the edges' middles stay

  MelodeckTest::LogCapture log;
  EXPECT_THROW(IconGraphics::MakeRoundedImage(nullptr), std::invalid_argument);
  // Besides throwing, the null call writes exactly one log line.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(IconGraphics, TintPaintsThroughTheImagesShapeOnly) {
  // Off the origin: the rectangle gives the size, drawing starts at (0, 0).
  const UIImagePtr tinted = IconGraphics::TintImage({30, 40, 10.9, 10.2}, Disc(), 1, nullptr);
  EXPECT_EQ(tinted->Size(), CGSize(10, 10));  // sides truncated
  EXPECT_EQ(tinted->Scale(), 1);
  const CGColor inside = tinted->CGImage()->PixelAt(5, 5);
  // With no colour passed, the disc's pixels come out a red of about 100 out of 255, with no green
  // or blue.
  EXPECT_NEAR(inside.Red * 255, 100, 1);
  EXPECT_EQ(inside.Green, 0);
  EXPECT_EQ(inside.Blue, 0);
  EXPECT_EQ(inside.Alpha, 1);
  // Pixels outside the disc's shape stay transparent.
  EXPECT_EQ(tinted->CGImage()->PixelAt(0, 0).Alpha, 0);
  EXPECT_EQ(tinted->CGImage()->PixelAt(9, 9).Alpha, 0);

  // At half drawing alpha the image shows through the colour.
  const UIImagePtr half = IconGraphics::TintImage({0, 0, 10, 10}, Disc(), 0.5, UIKit::UIColor::BlueColor());
  const CGColor mixed = half->CGImage()->PixelAt(5, 5);
  // Half alpha blends the green disc and the blue colour evenly, giving about 0.5 of each.
  EXPECT_NEAR(mixed.Green, 0.5, 0.02);
  EXPECT_NEAR(mixed.Blue, 0.5, 0.02);

  // A width of 0.9 truncates to 0 and is refused, and so is a null image.
  EXPECT_THROW(IconGraphics::TintImage({0, 0, 0.9, 10}, Disc(), 1, nullptr), std::invalid_argument);
  EXPECT_THROW(IconGraphics::TintImage({0, 0, 10, 10}, nullptr, 1, nullptr), std::invalid_argument);
}

TEST(IconGraphics, PatternLayerRepeatsTheTiles) {
  // A 4 x 4 tile: a red pixel in its top-left corner, clear elsewhere.
  CoreGraphics::CGBitmapContext tile(4, 4);
  tile.SetRGBFillColor(1, 0, 0, 1);
  tile.FillRect({0, 3, 1, 1});
  // The layer takes the given frame but lays its pattern out from its own origin, so the 12 x 8
  // contents hold three tiles across and two down.
  const auto layer = IconGraphics::MakePatternLayer(UIImage::FromCGImage(tile.CreateImage()), {5, 6, 12, 8});
  EXPECT_EQ(layer->Frame(), CGRect(5, 6, 12, 8));
  const auto& contents = layer->Contents();
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->Width(), 12);
  // Each tile's corner at x 0, 4 or 8 and y 0 or 4 is red, while the pixel diagonally inside it
  // stays clear.
  for (int x : {0, 4, 8}) {
    for (int y : {0, 4}) {
      EXPECT_EQ(contents->PixelAt(x, y), CGColor(1, 0, 0, 1));
      EXPECT_EQ(contents->PixelAt(x + 1, y + 1).Alpha, 0);
    }
  }
  EXPECT_THROW(IconGraphics::MakePatternLayer(nullptr, {0, 0, 4, 4}), std::invalid_argument);
  // A height of 0.5 is refused, just as the tint refused a width of 0.9.
  EXPECT_THROW(IconGraphics::MakePatternLayer(Disc(), {0, 0, 4, 0.5}), std::invalid_argument);
}

}  // namespace
}  // namespace QuorvelsLib

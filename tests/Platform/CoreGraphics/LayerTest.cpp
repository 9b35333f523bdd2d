/*
 * Tests for the layer tree: frame geometry, sublayer ordering, and rendering of backgrounds,
 * opacity, corners, masks, clips and transforms into bitmaps whose pixels are then checked. Render
 * is the common path: it sizes a bitmap from the layer's bounds and scale, flips it so pixel (x,
 * y) corresponds to layer point (x / scale, y / scale), and asks the layer to render. Delegate
 * classes count their drawing calls so tests can tell a cached drawing from a fresh one. Animation
 * tests install a ManualClock as the current clock and remove it again at the end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "Platform/CoreGraphics/CAGradientLayer.h"
#include "Platform/CoreGraphics/CALayer.h"
#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/CoreGraphics/CGTextLayout.h"
#include "Platform/Foundation/ManualClock.h"

namespace QuartzCore {
namespace {

using CoreGraphics::CGBitmapContext;
using CoreGraphics::CGImagePtr;

// Renders `layer` into a top-down bitmap of its bounds at `scale`.
CGImagePtr Render(CALayer& layer, double scale = 1) {
  const CGRect b = layer.Bounds();
  // Sizes truncate to whole pixels, so a fractional bounds times scale loses its remainder.
  CGBitmapContext context(static_cast<int>(b.Width() * scale), static_cast<int>(b.Height() * scale));
  // Together with the scale this maps layer point (x, y) to (scale·x, scale·(height − y)),
  // flipping y about the bounds' height.
  context.TranslateCTM(0, b.Height() * scale);
  context.ScaleCTM(scale, -scale);
  layer.RenderInContext(context);
  return context.CreateImage();
}

// Shared, because sublayers are added and compared as shared pointers.
std::shared_ptr<CALayer> Colored(CGRect frame, CGColor color) {
  auto layer = std::make_shared<CALayer>();
  layer->SetFrame(frame);
  layer->SetBackgroundColor(color);
  return layer;
}

// Counts DrawLayerInContext calls; with `ink` false it draws nothing at all, which the caching
// test relies on.
class CountingDelegate : public CALayerDelegate {
 public:
  void DrawLayerInContext(CALayer&, CoreGraphics::CGContext& context) override {
    ++draws;
    if (ink) {
      context.SetRGBFillColor(0, 1, 0, 1);
      context.FillRect({0, 0, 5, 5});
    }
  }
  int draws = 0;
  bool ink = true;
};

// Fills the layer's bounds green.
class FillingDelegate : public CALayerDelegate {
 public:
  void DrawLayerInContext(CALayer& layer, CoreGraphics::CGContext& context) override {
    context.SetRGBFillColor(0, 1, 0, 1);
    context.FillRect(layer.Bounds());
  }
};

// The default anchor is the centre: position (10 + 50, 20 + 25). Scaling by 2 about it gives width
// 200 and x = 60 - 100 = -40, y = 45 - 50 = -5; with anchor (0, 0) the scaled bounds start at the
// position itself.
TEST(CALayer, FrameFollowsPositionAnchorAndTransform) {
  CALayer layer;
  layer.SetFrame({10, 20, 100, 50});
  EXPECT_EQ(layer.Position(), CGPoint(60, 45));
  EXPECT_EQ(layer.Bounds(), CGRect(0, 0, 100, 50));
  layer.SetAffineTransform(CGAffineTransform::MakeScale(2, 2));
  EXPECT_EQ(layer.Frame(), CGRect(-40, -5, 200, 100));
  layer.SetAnchorPoint({0, 0});
  EXPECT_EQ(layer.Frame(), CGRect(60, 45, 200, 100));
}

// Adding a layer takes it out of its previous superlayer, so a layer is never in two sublayer
// lists at once.
TEST(CALayer, SublayersMoveBetweenParentsAndReorder) {
  auto a = std::make_shared<CALayer>(), b = std::make_shared<CALayer>();
  auto x = std::make_shared<CALayer>(), y = std::make_shared<CALayer>();
  a->AddSublayer(x);
  a->AddSublayer(y);
  a->AddSublayer(x);  // already here: moves to the top
  EXPECT_EQ(a->Sublayers(), (std::vector<std::shared_ptr<CALayer>>{y, x}));
  b->AddSublayer(x);
  EXPECT_EQ(x->Superlayer(), b.get());
  EXPECT_EQ(a->Sublayers().size(), 1u);
  // Moving x from b to below y puts it first in a's list and leaves b empty.
  a->InsertSublayerBelow(x, y.get());
  EXPECT_EQ(a->Sublayers().front(), x);
  EXPECT_TRUE(b->Sublayers().empty());
  x->RemoveFromSuperlayer();
  EXPECT_EQ(x->Superlayer(), nullptr);
}

// Rendered at scale 2, pixel (10, 10) is layer point (5, 5): black at half opacity over white
// gives red 0.5. Pixel (60, 10) lies in the hidden layer, (20, 60) at the centre of the rounded
// one, and (1, 41) in its top left corner, outside a radius of 10.
TEST(CALayer, RendersBackgroundsSublayersOpacityHiddenAndCorners) {
  auto root = Colored({0, 0, 40, 40}, {1, 1, 1, 1});
  auto half = Colored({0, 0, 20, 20}, {0, 0, 0, 1});
  half->SetOpacity(0.5);
  auto hidden = Colored({20, 0, 20, 20}, {1, 0, 0, 1});
  hidden->SetHidden(true);
  auto rounded = Colored({0, 20, 20, 20}, {0, 0, 1, 1});
  rounded->SetCornerRadius(10);
  root->AddSublayer(half);
  root->AddSublayer(hidden);
  root->AddSublayer(rounded);
  const auto image = Render(*root, 2);
  EXPECT_NEAR(image->PixelAt(10, 10).Red, 0.5, 0.02);
  EXPECT_EQ(image->PixelAt(60, 10).Green, 1);  // hidden layer not drawn
  EXPECT_GT(image->PixelAt(20, 60).Blue, 0.99);
  EXPECT_EQ(image->PixelAt(1, 41).Blue, 1);    // white: the rounded corner is cut
  EXPECT_EQ(image->PixelAt(1, 41).Red, 1);
}

// The clipper has a clear background and masks its black 20 x 20 sublayer to its own 10 x 10
// bounds, so (15, 15) shows the white root.
TEST(CALayer, MasksToBoundsAndMaskLayerLimitWhatShows) {
  auto root = Colored({0, 0, 20, 20}, {1, 1, 1, 1});
  auto clipper = Colored({0, 0, 10, 10}, {0, 0, 0, 0});
  clipper->SetMasksToBounds(true);
  clipper->AddSublayer(Colored({0, 0, 20, 20}, {0, 0, 0, 1}));
  root->AddSublayer(clipper);
  auto image = Render(*root);
  EXPECT_EQ(image->PixelAt(5, 5).Red, 0);
  EXPECT_EQ(image->PixelAt(15, 15).Red, 1);

  // The mask covers only y 0..10, so (5, 15) shows the white base through the masked layer.
  auto masked = Colored({0, 0, 20, 20}, {0, 0, 0, 1});
  masked->SetMask(Colored({0, 0, 20, 10}, {0, 0, 0, 1}));  // only the top half
  auto base = Colored({0, 0, 20, 20}, {1, 1, 1, 1});
  base->AddSublayer(masked);
  image = Render(*base);
  EXPECT_EQ(image->PixelAt(5, 5).Red, 0);
  EXPECT_EQ(image->PixelAt(5, 15).Red, 1);
}

// The holder spans 30..38, outside the clip 0..20, while its sublayer at -25 relative to it spans
// 5..15 in the root. Pixel (10, 10) is red (green 0) when drawn and white (green 1) when the
// holder masks it; (2, 2) is outside the sublayer and stays white.
TEST(CALayer, AClipDrawsEveryLayerThatReachesIntoIt) {
  // A sublayer hangs out of its superlayer, which lies outside the clip:
  // the sublayer is still drawn, unless its superlayer masks it away.
  for (const bool masks : {false, true}) {
    auto root = Colored({0, 0, 40, 40}, {1, 1, 1, 1});
    auto holder = Colored({30, 30, 8, 8}, {0, 0, 1, 1});
    holder->SetMasksToBounds(masks);
    holder->AddSublayer(Colored({-25, -25, 10, 10}, {1, 0, 0, 1}));  // 5 to 15 in the root
    root->AddSublayer(holder);
    CGBitmapContext context(40, 40);
    context.TranslateCTM(0, 40);
    context.ScaleCTM(1, -1);
    context.ClipToRect({0, 0, 20, 20});
    root->RenderInContext(context);
    const auto image = context.CreateImage();
    EXPECT_EQ(image->PixelAt(10, 10).Green, masks ? 1 : 0) << masks;
    EXPECT_EQ(image->PixelAt(2, 2).Green, 1) << masks;
  }
}

// The bar spans y 15..25 with its centre anchor at (20, 20); a quarter turn about that point makes
// it span x 15..25 and y 0..40.
TEST(CALayer, TransformTurnsAboutTheAnchor) {
  auto root = Colored({0, 0, 40, 40}, {1, 1, 1, 1});
  auto bar = Colored({0, 15, 40, 10}, {0, 0, 0, 1});  // a horizontal bar through the centre
  bar->SetTransform(CATransform3D::MakeRotation(std::numbers::pi / 2, 0, 0, 1));
  root->AddSublayer(bar);
  const auto image = Render(*root);
  EXPECT_EQ(image->PixelAt(20, 3).Red, 0);   // now vertical
  EXPECT_EQ(image->PixelAt(3, 20).Red, 1);
}

// A second render reuses the kept drawing; SetNeedsDisplay, a new scale and new bounds each bring
// one more delegate call.
TEST(CALayer, DrawingIsCachedUntilNeededAgain) {
  CountingDelegate delegate;
  auto layer = std::make_shared<CALayer>();
  layer->SetFrame({0, 0, 10, 10});
  layer->SetDelegate(&delegate);
  Render(*layer);
  auto image = Render(*layer);
  EXPECT_EQ(delegate.draws, 1);
  EXPECT_EQ(image->PixelAt(1, 1).Green, 1);
  layer->SetNeedsDisplay();
  Render(*layer);
  EXPECT_EQ(delegate.draws, 2);
  Render(*layer, 2);  // a new drawing scale redraws sharp
  EXPECT_EQ(delegate.draws, 3);
  layer->SetBounds({0, 0, 12, 12});
  Render(*layer, 2);
  EXPECT_EQ(delegate.draws, 4);

  // A delegate that draws nothing is not asked again until needed.
  delegate.ink = false;
  layer->SetNeedsDisplay();
  Render(*layer);
  Render(*layer, 2);
  EXPECT_EQ(delegate.draws, 5);
  // The drawing is empty and the layer has no background, so nothing shows.
  EXPECT_EQ(Render(*layer)->PixelAt(1, 1).Alpha, 0);
}

// Ink in a part of a box: a line along the bottom edge, a ring and words at
// fractional places.
class CornerInkDelegate : public CALayerDelegate {
 public:
  void DrawLayerInContext(CALayer& layer, CoreGraphics::CGContext& context) override {
    ++draws;
    const CGRect b = layer.Bounds();
    context.SetRGBFillColor(0.2, 0.3, 0.9, 1);
    context.FillRect({b.X(), b.MaxY() - 0.7, b.Width(), 0.7});
    context.SetRGBStrokeColor(0.9, 0.1, 0.2, 0.8);
    context.SetLineWidth(1.3);
    context.StrokeEllipseInRect({b.X() + 7.3, b.Y() + 5.6, 9.1, 7.7});
    context.SetRGBFillColor(0, 0, 0, 1);
    // Words at a spread of sub-pixel places: their glyphs' antialiased edges.
    for (int word = 0; word < 8; ++word) {
      // The font grows 0.9 per word and the x place steps 0.13, so each word sits at another
      // sub-pixel offset.
      const CoreGraphics::CGTextLayout text(word % 2 ? "Canyons" : "Agsy", CoreGraphics::CGFont(7 + 0.9 * word));
      context.FillTextLayout(text, {b.X() + 20.4 + 0.13 * word, b.Y() + 3.3 + 9.7 * word});
    }
  }
  int draws = 0;
};

// The first drawing keeps only the pixels its ink reaches, a drawing again
// at the same size its whole box, and after that the box is drawn in place:
// each paints the same pixels, wherever the layer lands.
TEST(CALayer, ADrawingKeptInPartPaintsAsKeptWhole) {
  struct Case {
    const char* name;
    CGRect frame;
    double scale;
    float opacity;
    // A rotation angle in radians, applied as the layer's affine transform.
    double turn;
  };
  const Case cases[] = {
      {"whole pixels", {4, 3, 60, 90}, 2, 1, 0},
      {"fractional place", {4.3, 2.6, 60, 90}, 2, 1, 0},
      {"scale 1.5, faded", {3.5, 2.25, 61.3, 90}, 1.5, 0.6f, 0},
      {"turned", {10, 12, 50, 70}, 1, 1, 0.3},
  };
  for (const Case& c : cases) {
    CornerInkDelegate delegate;
    auto root = std::make_shared<CALayer>();
    root->SetFrame({0, 0, 80, 110});
    root->SetBackgroundColor(CGColor(0.95, 0.95, 0.9, 1));
    auto layer = std::make_shared<CALayer>();
    layer->SetFrame(c.frame);
    layer->SetOpacity(c.opacity);
    layer->SetAffineTransform(CGAffineTransform::MakeRotation(c.turn));
    layer->SetDelegate(&delegate);
    root->AddSublayer(layer);
    // Three renders of the same scene, each after the layer needs display again, so each calls the
    // delegate once.
    const auto inPart = Render(*root, c.scale);
    layer->SetNeedsDisplay();
    const auto whole = Render(*root, c.scale);
    layer->SetNeedsDisplay();
    const auto inPlace = Render(*root, c.scale);
    EXPECT_EQ(delegate.draws, 3) << c.name;
    int differing = 0, inked = 0;
    for (int y = 0; y < inPart->Height(); ++y) {
      for (int x = 0; x < inPart->Width(); ++x) {
        const CGColor part = inPart->PixelAt(x, y), kept = whole->PixelAt(x, y), again = inPlace->PixelAt(x, y);
        // Counts a pixel if any of the three renders disagree there.
        differing += part != kept || kept != again;
        inked += part != root->BackgroundColor();
      }
    }
    EXPECT_EQ(differing, 0) << c.name;
    // Requires visible ink, so the equality check cannot pass on a layer that drew nothing.
    EXPECT_GT(inked, 50) << c.name;
  }
}

// A drawing layer too large for pixels of its own, or with bounds that are
// no number, draws nothing of its own; the layers after it still draw.
TEST(CALayer, ADrawingTooLargeForPixelsLeavesTheRestDrawn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A height of 20000, a width of 1e12, a NaN width and a NaN origin.
  const CGRect frames[] = {{0, 0, 20, 20000}, {0, 0, 1e12, 10}, {0, 0, nan, 10}, {nan, 0, 10, 10}};
  for (const CGRect& frame : frames) {
    CALayer root;
    root.SetBounds({0, 0, 40, 40});
    root.SetBackgroundColor(CGColor{0, 0, 1, 1});
    FillingDelegate drawing;
    auto huge = std::make_shared<CALayer>();
    huge->SetFrame(frame);
    huge->SetDelegate(&drawing);
    root.AddSublayer(huge);
    root.AddSublayer(Colored({20, 0, 20, 40}, {1, 0, 0, 1}));
    const CGImagePtr image = Render(root, 2);
    ASSERT_TRUE(image);
    // Pixel (60, 20) is layer point (30, 10) in the red layer added after the huge one; (30, 60)
    // is (15, 30), where the huge layer's green fill would show if it drew, so the blue ground
    // proves it did not.
    EXPECT_EQ(image->PixelAt(60, 20), (CGColor{1, 0, 0, 1})) << frame.Width() << " x " << frame.Height();
    EXPECT_EQ(image->PixelAt(30, 60), (CGColor{0, 0, 1, 1})) << frame.Width() << " x " << frame.Height();
  }
}

TEST(CAGradientLayer, FillsItsBoundsTopToBottom) {
  CAGradientLayer layer;
  layer.SetFrame({0, 0, 10, 100});
  layer.SetColors({{1, 1, 1, 1}, {0, 0, 0, 1}});
  const auto image = Render(layer);
  EXPECT_GT(image->PixelAt(5, 1).Red, 0.95);
  EXPECT_LT(image->PixelAt(5, 98).Red, 0.05);
  EXPECT_NEAR(image->PixelAt(5, 50).Red, 0.5, 0.05);
  layer.SetStartPoint({0, 0.5});
  layer.SetEndPoint({1, 0.5});
  EXPECT_GT(Render(layer)->PixelAt(0, 50).Red, 0.9);
}

TEST(CALayer, PresentationValuesFollowRunningAnimations) {
  Foundation::ManualClock clock;
  Foundation::SetCurrentClock(&clock);
  CALayer layer;
  layer.SetOpacity(1);
  layer.AddAnimation({CAAnimatableProperty::Opacity, CGFloat(0), CGFloat(1), clock.Now(), std::chrono::seconds(1),
                      CAMediaTimingFunction::Linear});
  EXPECT_EQ(layer.Opacity(), 1);  // the model value is the end value at once
  clock.Advance(std::chrono::milliseconds(250));
  EXPECT_NEAR(std::get<CGFloat>(layer.PresentationValue(CAAnimatableProperty::Opacity)), 0.25, 1e-9);
  EXPECT_GE(CALayer::AnimationsEndAt(), clock.Now());
  clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(std::get<CGFloat>(layer.PresentationValue(CAAnimatableProperty::Opacity)), 1);
  Foundation::SetCurrentClock(nullptr);
}

// EaseIn and EaseOut mirror each other, 0.315 + 0.685 = 1. Scales interpolate per element, 0.1 +
// 0.5 · (1 − 0.1) = 0.55, but halfway to a quarter turn is an eighth turn, M11 = cos(π/4) ≈ 0.707,
// not the element mean 0.5.
TEST(CAAnimation, TimingCurvesAndTransformInterpolation) {
  EXPECT_NEAR(ApplyTiming(CAMediaTimingFunction::EaseIn, 0.5), 0.315, 0.01);
  EXPECT_NEAR(ApplyTiming(CAMediaTimingFunction::EaseOut, 0.5), 0.685, 0.01);
  EXPECT_EQ(ApplyTiming(CAMediaTimingFunction::EaseInEaseOut, 1), 1);
  const auto half = std::get<CATransform3D>(Interpolate(CATransform3D::MakeScale(0.1, 0.1, 1),
                                                        CATransform3D::MakeScale(1, 1, 1), 0.5));
  EXPECT_NEAR(half.M11, 0.55, 1e-9);
  EXPECT_NEAR(half.M12, 0, 1e-9);
  const auto turn = std::get<CATransform3D>(
      Interpolate(CATransform3D(), CATransform3D::MakeRotation(std::numbers::pi / 2, 0, 0, 1), 0.5));
  EXPECT_NEAR(turn.M11, std::cos(std::numbers::pi / 4), 1e-9);
}

}  // namespace
}  // namespace QuartzCore

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CAGradientLayer.h"
#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/CoreGraphics/CGImageSource.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UISlider.h"
#include "Platform/UIKit/UIViewController.h"
#include "tests/support/DifferingPixels.h"
#include "tests/support/MainQueue.h"

namespace UIKit::Backends {
namespace {

using namespace std::chrono_literals;

// Two bars whose height is drawn from `level`, as a meter draws.
class Bars final : public UIView {
 public:
  using UIView::UIView;
  void DrawRect(const CGRect&) override {
    auto* context = UIGraphicsGetCurrentContext();
    context->SetRGBFillColor(0.1, 0.9, 0.2, 1);
    context->FillRect(CGRect(2, Bounds().Height(), 20, -(Bounds().Height() - 4) * level));
    context->FillRect(CGRect(26, Bounds().Height(), 20, -(Bounds().Height() - 4) * level / 2));
  }
  double level = 0.5;
};

UIImagePtr Picture(double red) {
  CoreGraphics::CGBitmapContext context(37, 29);
  context.SetRGBFillColor(red, 0.3, 0.8, 1);
  context.FillRect(CGRect(0, 0, 37, 29));
  context.SetRGBFillColor(1, 1, 0.2, 0.7);
  context.AddEllipseInRect(CGRect(4, 3, 25, 19));
  context.FillPath();
  return UIImage::FromCGImage(context.CreateImage());
}

using MelodeckTest::DifferingPixels;

// A window with one view of each kind a frame changes by; a renderer at each
// scale keeps its frame from step to step.
class WindowRendererTest : public MelodeckTest::MainQueueFixture {
 protected:
  WindowRendererTest() {
    window->SetBackgroundColor(UIColor::DarkGrayColor());
    label->SetText("0:00");
    label->SetBackgroundColor(UIColor::ClearColor());
    label->SetTextColor(UIColor::WhiteColor());
    slider->SetValue(0.2f);
    image->SetImage(Picture(0.9));
    box->SetBackgroundColor(UIColor::FromRGBA(0.9, 0.4, 0.1, 1));
    inner->SetBackgroundColor(UIColor::FromRGBA(0.2, 0.2, 0.9, 1));
    box->AddSubview(inner);
    box->SetClipsToBounds(true);
    faded->SetAlpha(0.8);
    faded->AddSubview(bars);
    shade->SetFrame(CGRect(3, 60.5, 54, 37));
    shade->SetColors({{1, 1, 1, 0.9}, {0.1, 0.1, 0.3, 0.2}});
    faded->Layer().AddSublayer(shade);
    for (int row = 0; row < 8; ++row) {
      auto text = UIKit::MakeView<UILabel>(CGRect(0, row * 20.0, 120, 20));
      text->SetText("Row " + std::to_string(row));
      scroll->AddSubview(text);
    }
    scroll->SetContentSize({120, 160});
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{label, slider, image, box, scroll, faded}) {
      window->AddSubview(view);
    }
    window->MakeKeyAndVisible();
    for (auto& renderer : kept) renderer.Render(*window, Scale(renderer));
  }
  ~WindowRendererTest() override { UIView::SetAnimationsInterpolate(false); }

  CGFloat Scale(const WindowRenderer& renderer) const { return &renderer == &kept[0] ? 1 : 2; }

  // Renders with each kept renderer and from scratch, and expects the same
  // pixels. Returns the share of the scale-2 frame drawn again.
  double ExpectSameAsFullRender(const std::string& step) {
    double share = 0;
    for (auto& renderer : kept) {
      const CGFloat scale = Scale(renderer);
      cairo_surface_t* incremental = renderer.Render(*window, scale);
      WindowRenderer full;
      EXPECT_EQ(DifferingPixels(incremental, full.Render(*window, scale)), 0) << step << " at scale " << scale;
      const double pixels = static_cast<double>(cairo_image_surface_get_width(incremental)) *
                            cairo_image_surface_get_height(incremental);
      share = static_cast<double>(renderer.LastDamage().Area()) / pixels;
    }
    return share;
  }

  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>(CGRect(0, 0, 320, 480));
  std::shared_ptr<UILabel> label = UIKit::MakeView<UILabel>(CGRect(10.5, 10, 60, 21));
  std::shared_ptr<UISlider> slider = UIKit::MakeView<UISlider>(CGRect(80, 10, 200, 23));
  std::shared_ptr<UIImageView> image = UIKit::MakeView<UIImageView>(CGRect(10, 50, 150, 117.3));
  std::shared_ptr<UIView> box = UIKit::MakeView<UIView>(CGRect(180, 60, 100, 80));
  std::shared_ptr<UIView> inner = UIKit::MakeView<UIView>(CGRect(70, 50, 50, 50));
  std::shared_ptr<UIScrollView> scroll = UIKit::MakeView<UIScrollView>(CGRect(10, 200, 120, 90));
  std::shared_ptr<UIView> faded = UIKit::MakeView<UIView>(CGRect(150, 200, 60, 100));
  std::shared_ptr<Bars> bars = UIKit::MakeView<Bars>(CGRect(5, 10, 50, 80));
  std::shared_ptr<QuartzCore::CAGradientLayer> shade = std::make_shared<QuartzCore::CAGradientLayer>();
  WindowRenderer kept[2];
};

TEST_F(WindowRendererTest, EachKindOfChangeRedrawsOnlyItsPixelsAndEqualsAFullRender) {
  const auto mask = std::make_shared<QuartzCore::CALayer>();
  mask->SetFrame(CGRect(10, 10, 60, 50));
  mask->SetBackgroundColor(CoreGraphics::CGColor{0, 0, 0, 1});
  const auto added = UIKit::MakeView<UIView>(CGRect(40, 300, 30, 30));
  added->SetBackgroundColor(UIColor::RedColor());
  struct Step {
    std::string name;
    std::function<void()> change;
    double largestShare;  // of the frame drawn again
  };
  const std::vector<Step> steps = {
      {"nothing", [] {}, 0},
      {"a label's text", [&] { label->SetText("0:42"); }, 0.02},
      {"a slider's value", [&] { slider->SetValue(0.7f); }, 0.05},
      {"an image", [&] { image->SetImage(Picture(0.1)); }, 0.15},
      {"drawn again", [&] { bars->level = 0.9, bars->SetNeedsDisplay(); }, 0.05},
      // The bars' tops move from y 11.6 and 45.8 to 34.4 and 57.2.
      {"drawn again in part", [&] { bars->level = 0.6, bars->SetNeedsDisplayInRect({0, 11, 50, 47}); }, 0.02},
      {"a gradient in a faded parent", [&] { shade->SetEndPoint({0.8, 1}); }, 0.05},
      {"a faded parent's opacity", [&] { faded->SetAlpha(0.4); }, 0.05},
      {"opacity", [&] { box->SetAlpha(0.5); }, 0.08},
      {"hidden", [&] { box->SetHidden(true); }, 0.08},
      {"shown", [&] { box->SetHidden(false); }, 0.08},
      {"moved", [&] { box->SetCenter({200, 150}); }, 0.15},
      {"a clipped child moved", [&] { inner->SetCenter({20, 20}); }, 0.08},
      {"a transform", [&] { box->SetTransform(CGAffineTransform::MakeRotation(0.4)); }, 0.2},
      {"a mirror", [&] { image->SetTransform(CGAffineTransform(1, 0, 0, -1, 0, 30)); }, 0.2},
      {"a mask", [&] { box->Layer().SetMask(mask); }, 0.2},
      {"the mask changed", [&] { mask->SetOpacity(0.5); }, 0.2},
      {"a scroll", [&] { scroll->SetContentOffset({0, 37}); }, 0.1},
      {"a background colour", [&] { window->SetBackgroundColor(UIColor::BlackColor()); }, 1},
      {"a layer added", [&] { window->AddSubview(added); }, 0.02},
      {"a layer removed", [&] { added->RemoveFromSuperview(); }, 0.02},
      // As a toolbar puts a new button view where the old one was.
      {"a view put in another's place",
       [&] {
         const auto other = UIKit::MakeView<UILabel>(label->Frame());
         other->SetText("0:43");
         other->SetBackgroundColor(UIColor::ClearColor());
         window->InsertSubviewAbove(other, label.get());
         label->RemoveFromSuperview();
         label = other;
       },
       0.02},
      {"a layer added to a faded parent",
       [&] {
         added->SetFrame(CGRect(5, 5, 20, 20));
         faded->AddSubview(added);
       },
       0.05},
      {"a layer moved to another parent", [&] { window->InsertSubviewBelow(added, faded.get()); }, 0.03},
      {"a layer moved to the top", [&] { window->AddSubview(label); }, 1},
      {"nothing again", [] {}, 0},
  };
  for (const Step& step : steps) {
    step.change();
    const double share = ExpectSameAsFullRender(step.name);
    EXPECT_LE(share, step.largestShare) << step.name;
    if (step.largestShare > 0 && step.largestShare < 1) {
      EXPECT_GT(share, 0) << step.name;
    }
  }
}

TEST_F(WindowRendererTest, AnimationStepsAndAPushedScreenEqualAFullRender) {
  MelodeckTest::ScopedManualClock clock;
  UIView::SetAnimationsInterpolate(true);
  UIView::Animate(1, [&] {
    box->SetCenter({100, 400});
    faded->SetAlpha(1);
  });
  for (int step = 0; step < 5; ++step) {
    EXPECT_EQ(ExpectSameAsFullRender("animation step " + std::to_string(step)), 1.0);
    clock->Advance(300ms);
    MelodeckTest::PumpUntilIdle();
  }
  label->SetText("after");  // the first frame after the end is whole, then only what changes
  ExpectSameAsFullRender("after the animation");
  label->SetText("later");
  EXPECT_LT(ExpectSameAsFullRender("later"), 0.02);

  const auto first = std::make_shared<UIViewController>(), second = std::make_shared<UIViewController>();
  first->SetTitle("First");
  second->SetTitle("Second");
  const auto nav = std::make_shared<UINavigationController>(first);
  nav->View()->SetFrame(window->Bounds());
  window->AddSubview(nav->View());
  ExpectSameAsFullRender("a navigation controller shown");
  nav->PushViewController(second, true);
  for (int step = 0; step < 4; ++step) {
    ExpectSameAsFullRender("push step " + std::to_string(step));
    clock->Advance(150ms);
    MelodeckTest::PumpUntilIdle();
  }
  second->View()->SetBackgroundColor(UIColor::WhiteColor());
  ExpectSameAsFullRender("the pushed screen");
}

// A view redrawn in part (the slider's thumb moving a little at a time)
// keeps pixels that one drawn whole at the same value has too.
TEST_F(WindowRendererTest, ASliderMovedInSmallStepsEqualsOneDrawnWhole) {
  for (int step = 1; step <= 12; ++step) {
    slider->SetValue(0.2f + step * 0.013f);
    EXPECT_LT(ExpectSameAsFullRender("slider step " + std::to_string(step)), 0.01);
    if (step % 4 != 0) continue;
    for (auto& renderer : kept) {
      const CGFloat scale = Scale(renderer);
      const auto stepped = renderer.RenderImage(*window, scale);
      slider->SetNeedsDisplay();
      WindowRenderer whole;
      EXPECT_EQ(DifferingPixels(stepped->Surface(), whole.Render(*window, scale)), 0)
          << "step " << step << " at scale " << scale;
    }
    ExpectSameAsFullRender("slider drawn whole at step " + std::to_string(step));
  }
}

// A faded view that only shows its own drawing is painted with its opacity
// at once; the pixels equal those of the same view composed as a group
// (here forced by an empty sublayer), also off whole pixels.
TEST_F(WindowRendererTest, AFadedLoneDrawingEqualsItsGroup) {
  const auto lone = UIKit::MakeView<Bars>(CGRect(170.25, 310.5, 50, 80));
  const auto grouped = UIKit::MakeView<Bars>(CGRect(170.25, 310.5, 50, 80));
  grouped->Layer().AddSublayer(std::make_shared<QuartzCore::CALayer>());
  for (const auto& view : {lone, grouped}) {
    view->SetAlpha(0.7);
    window->AddSubview(view);
  }
  for (const CGFloat scale : {1.0, 2.0}) {
    grouped->SetHidden(true);
    lone->SetHidden(false);
    WindowRenderer first;
    const auto alone = first.RenderImage(*window, scale);
    grouped->SetHidden(false);
    lone->SetHidden(true);
    WindowRenderer second;
    EXPECT_EQ(DifferingPixels(alone->Surface(), second.Render(*window, scale)), 0) << "at scale " << scale;
  }
}

TEST_F(WindowRendererTest, ANewSizeOrWindowDrawsEverything) {
  window->SetFrame({0, 0, 300, 400});
  EXPECT_EQ(ExpectSameAsFullRender("a new size"), 1.0);
  const auto other = UIKit::MakeView<UIWindow>(CGRect(0, 0, 300, 400));
  other->SetBackgroundColor(UIColor::WhiteColor());
  cairo_surface_t* frame = kept[1].Render(*other, 2);
  WindowRenderer full;
  EXPECT_EQ(DifferingPixels(frame, full.Render(*other, 2)), 0);
  EXPECT_TRUE(kept[1].LastDamage().Everything());
}

// Drawn into the caller's pixels (a window's own): a new target is drawn
// whole, later frames only where something changed, each equal to a full
// render; a target of another size is left alone, and a frame without a
// target goes back to the renderer's own buffer.
TEST_F(WindowRendererTest, ATargetOfTheCallersIsDrawnIntoAsTheRenderersOwnFrame) {
  const auto target = [](int width, int height) {
    return CoreGraphics::CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  };
  const auto pixels = target(640, 960);
  WindowRenderer renderer;
  WindowRenderer full;
  EXPECT_EQ(renderer.RenderInto(*window, 2, pixels.get()), pixels.get());
  EXPECT_TRUE(renderer.LastDamage().Everything());
  EXPECT_EQ(DifferingPixels(pixels.get(), full.Render(*window, 2)), 0);

  slider->SetValue(0.7f);
  EXPECT_EQ(renderer.RenderInto(*window, 2, pixels.get()), pixels.get());
  EXPECT_FALSE(renderer.LastDamage().Everything());
  EXPECT_GT(renderer.LastDamage().Area(), 0);
  EXPECT_EQ(DifferingPixels(pixels.get(), full.Render(*window, 2)), 0);

  const auto other = target(640, 960);
  EXPECT_EQ(renderer.RenderInto(*window, 2, other.get()), other.get());
  EXPECT_TRUE(renderer.LastDamage().Everything());
  EXPECT_EQ(DifferingPixels(other.get(), full.Render(*window, 2)), 0);

  const auto small = target(320, 480);
  label->SetText("0:01");
  cairo_surface_t* own = renderer.RenderInto(*window, 2, small.get());
  EXPECT_NE(own, small.get());
  EXPECT_NE(own, other.get());
  EXPECT_EQ(DifferingPixels(own, full.Render(*window, 2)), 0);
  EXPECT_EQ(renderer.RenderInto(*window, 2, other.get()), other.get());
  EXPECT_TRUE(renderer.LastDamage().Everything());
  EXPECT_EQ(DifferingPixels(other.get(), full.Render(*window, 2)), 0);

  cairo_surface_t* ownAgain = renderer.Render(*window, 2);
  EXPECT_NE(ownAgain, other.get());
  EXPECT_TRUE(renderer.LastDamage().Everything());
  EXPECT_EQ(DifferingPixels(ownAgain, full.Render(*window, 2)), 0);
}

// Sizes and scales a frame cannot have give a frame of at least one pixel,
// each side at most WindowRenderer::kLargestSide; every way of rendering
// holds, and the renderer draws right again afterwards.
TEST_F(WindowRendererTest, BadSizesAndScalesGiveAFrameWithinLimits) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInfinity = INFINITY;
  struct Case {
    std::string name;
    CGSize size;
    CGFloat scale;
    int width, height;
  };
  const int most = WindowRenderer::kLargestSide;
  const std::vector<Case> cases = {
      {"no size", {0, 0}, 1, 1, 1},
      {"a negative size (a frame standardized)", {-20, -5}, 2, 40, 10},
      {"wider than a frame can be", {40000, 10}, 1, most, 10},
      {"too tall at its scale", {10, 9000}, 2, 20, most},
      {"a size that is not a number", {kNaN, 12}, 1, 1, 12},
      {"an infinite size", {kInfinity, 12}, 1, most, 12},
      {"scale 0", {10, 10}, 0, 1, 1},
      {"a negative scale", {10, 10}, -2, 1, 1},
      {"a scale that is not a number", {10, 10}, kNaN, 1, 1},
  };
  const auto folder = std::filesystem::temp_directory_path() / ("window-renderer-bad-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (const Case& c : cases) {
    const auto bad = UIKit::MakeView<UIWindow>(CGRect(0, 0, c.size.Width, c.size.Height));
    bad->SetBackgroundColor(UIColor::WhiteColor());
    WindowRenderer renderer;
    cairo_surface_t* frame = renderer.Render(*bad, c.scale);
    EXPECT_EQ(cairo_surface_status(frame), CAIRO_STATUS_SUCCESS) << c.name;
    EXPECT_EQ(cairo_image_surface_get_width(frame), c.width) << c.name;
    EXPECT_EQ(cairo_image_surface_get_height(frame), c.height) << c.name;
    const auto image = renderer.RenderImage(*bad, c.scale);
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->Width(), c.width) << c.name;
    EXPECT_TRUE(renderer.RenderToPng(*bad, c.scale, folder / "frame.png")) << c.name;
    label->SetText(c.name);
    WindowRenderer full;
    EXPECT_EQ(DifferingPixels(renderer.Render(*window, 2), full.Render(*window, 2)), 0) << c.name;
  }
  std::filesystem::remove_all(folder);
}

// The PNG is the frame itself: decoded, it holds the frame's pixels, and
// the renderer keeps drawing into that frame after it.
TEST_F(WindowRendererTest, APngOfTheFrameHoldsItsPixels) {
  const auto folder = std::filesystem::temp_directory_path() / ("window-renderer-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (auto& renderer : kept) {
    const CGFloat scale = Scale(renderer);
    label->SetText(scale == 1 ? "1:01" : "2:02");
    const auto path = folder / ("frame@" + std::to_string(static_cast<int>(scale)) + "x.png");
    ASSERT_TRUE(renderer.RenderToPng(*window, scale, path));
    const auto written = CoreGraphics::CGImageSource::CreateImageFromFile(path);
    ASSERT_TRUE(written);
    WindowRenderer full;
    EXPECT_EQ(DifferingPixels(written->Surface(), full.Render(*window, scale)), 0) << "scale " << scale;
    label->SetText("3:03");
    EXPECT_EQ(DifferingPixels(renderer.Render(*window, scale), full.Render(*window, scale)), 0) << "scale " << scale;
  }
  EXPECT_FALSE(kept[0].RenderToPng(*window, 1, folder / "missing" / "frame.png"));
  std::filesystem::remove_all(folder);
}

// A picture drawn scaled (as the player's art in its aspect-fit view) under
// a small view that changes: each part redraw over the picture resamples it
// at the same points as a full render does.
TEST_F(WindowRendererTest, PartRedrawsOverAScaledPictureEqualAFullRender) {
  struct Placement {
    std::string name;
    CGRect frame;
    UIViewContentMode mode;
  };
  const std::vector<Placement> placements = {
      {"aspect fit", CGRect(10, 50, 150, 117.3), UIViewContentMode::ScaleAspectFit},
      {"aspect fill, cut by its bounds", CGRect(12.5, 40, 131, 97), UIViewContentMode::ScaleAspectFill},
      {"stretched, off whole points", CGRect(8.25, 45.5, 163.5, 140.75), UIViewContentMode::ScaleToFill},
  };
  const auto spot = UIKit::MakeView<UIView>(CGRect(0, 0, 9, 7));
  window->AddSubview(spot);
  for (const Placement& placement : placements) {
    image->SetFrame(placement.frame);
    image->SetContentMode(placement.mode);
    ExpectSameAsFullRender(placement.name);
    for (int step = 0; step < 10; ++step) {
      spot->SetBackgroundColor(UIColor::FromRGBA(0.1 * step, 0.5, 1 - 0.1 * step, 0.7));
      spot->SetCenter({20 + step * 13.5, 60 + step * 9.25});
      const double share = ExpectSameAsFullRender(placement.name + ", step " + std::to_string(step));
      EXPECT_LT(share, 0.01) << placement.name << ", step " << step;
    }
  }
}

// A box under an opaque background is drawn without painting the ground
// first; under a background that leaves any pixel less than opaque it is
// painted, so what was drawn there before never shows through. Each case
// covers a red view that is then cleared (its box redrawn) in a window
// without a background of its own.
TEST_F(WindowRendererTest, OnlyABackgroundThatPaintsEveryPixelOpaqueStandsForTheGround) {
  const auto pattern = Picture(0.5);
  struct Case {
    std::string name;
    std::function<void(UIView& parent, UIView& cover)> make;
  };
  const std::vector<Case> cases = {
      {"opaque", [](UIView&, UIView&) {}},
      {"almost opaque", [](UIView&, UIView& c) { c.SetBackgroundColor(UIColor::FromRGBA(0.2, 0.3, 0.9, 0.99)); }},
      {"round corners", [](UIView&, UIView& c) { c.Layer().SetCornerRadius(30); }},
      {"off whole pixels", [](UIView&, UIView& c) { c.SetFrame(CGRect(10.3, 10.6, 60, 60)); }},
      {"a pattern with holes", [&](UIView&, UIView& c) { c.Layer().SetBackgroundPattern(pattern->CGImage(), 1); }},
      {"hidden", [](UIView&, UIView& c) { c.SetHidden(true); }},
      {"faded", [](UIView&, UIView& c) { c.SetAlpha(0.99); }},
      {"in a faded parent", [](UIView& p, UIView&) { p.SetAlpha(0.99); }},
      {"turned", [](UIView&, UIView& c) { c.SetTransform(CGAffineTransform::MakeRotation(0.01)); }},
      {"masked",
       [](UIView&, UIView& c) {
         auto mask = std::make_shared<QuartzCore::CALayer>();
         mask->SetFrame(CGRect(0, 0, 10, 10));
         mask->SetBackgroundColor(CoreGraphics::CGColor{0, 0, 0, 1});
         c.Layer().SetMask(mask);
       }},
      {"clipped by a parent with round corners",
       [](UIView& p, UIView&) {
         p.SetClipsToBounds(true);
         p.Layer().SetCornerRadius(50);
       }},
      {"clipped by a parent off whole pixels",
       [](UIView& p, UIView&) {
         p.SetClipsToBounds(true);
         p.SetFrame(CGRect(0.5, 0.5, 80, 80));
       }},
  };
  for (const Case& c : cases) {
    const auto bare = UIKit::MakeView<UIWindow>(CGRect(0, 0, 100, 100));
    bare->SetBackgroundColor(nullptr);
    bare->SetHidden(false);
    // Inside the cover's corner: its box is all under the cover's bounds.
    const auto red = UIKit::MakeView<UIView>(CGRect(13, 13, 20, 20));
    red->SetBackgroundColor(UIColor::RedColor());
    const auto parent = UIKit::MakeView<UIView>(CGRect(0, 0, 100, 100));
    parent->SetBackgroundColor(nullptr);
    const auto cover = UIKit::MakeView<UIView>(CGRect(10, 10, 60, 60));
    cover->SetBackgroundColor(UIColor::FromRGBA(0.2, 0.3, 0.9, 1));
    parent->AddSubview(cover);
    bare->AddSubview(red);
    bare->AddSubview(parent);
    c.make(*parent, *cover);
    for (const CGFloat scale : {1.0, 2.0}) {
      WindowRenderer renderer;
      renderer.Render(*bare, scale);
      red->SetBackgroundColor(UIColor::ClearColor());
      cairo_surface_t* redrawn = renderer.Render(*bare, scale);
      WindowRenderer full;
      EXPECT_EQ(DifferingPixels(redrawn, full.Render(*bare, scale)), 0) << c.name << " at scale " << scale;
      red->SetBackgroundColor(UIColor::RedColor());
    }
  }
}

// A faded meter over still pixels keeps what lies under it: a part redraw of
// the meter alone is composited over the kept pixels, and every frame, also
// when what lies under it, over it or around it changes, equals a full
// render.
TEST_F(WindowRendererTest, AMeterKeepingItsBackdropEqualsAFullRender) {
  // Over a ground of its own on whole pixels, as the player's meter lies
  // over its art.
  const auto ground = UIKit::MakeView<UIView>(CGRect(190, 310, 80, 120));
  ground->SetBackgroundColor(UIColor::FromRGBA(0.3, 0.6, 0.5, 1));
  window->AddSubview(ground);
  const auto meter = UIKit::MakeView<Bars>(CGRect(200, 320, 50, 90));
  meter->SetAlpha(0.8);
  meter->Layer().SetKeepsBackdrop(true);
  window->AddSubview(meter);
  const auto cover = UIKit::MakeView<UIView>(CGRect(195, 390, 20, 40));
  cover->SetBackgroundColor(UIColor::FromRGBA(0.1, 0.2, 0.9, 0.6));
  const auto under = UIKit::MakeView<UIView>(CGRect(205.5, 330, 30, 21));
  under->SetBackgroundColor(UIColor::FromRGBA(0.9, 0.9, 0.1, 0.5));
  window->InsertSubviewBelow(under, meter.get());
  ExpectSameAsFullRender("the meter added");
  double level = 0.5;
  // Moves the bars' tops; only the strip between the old and new tops.
  const auto moveBars = [&](double to) {
    const double height = meter->Bounds().Height();
    const double top = height - (height - 4) * std::max(level, to);
    const double bottom = height - (height - 4) * std::min(level, to) / 2;
    level = meter->level = to;
    meter->SetNeedsDisplayInRect({2, top - 1, 44, bottom - top + 2});
  };
  struct Step {
    std::string name;
    std::function<void()> change;
    bool composites;  // some box over the kept pixels, at each scale
  };
  const std::vector<Step> steps = {
      {"the bars", [&] { moveBars(0.7); }, true},
      {"the bars again", [&] { moveBars(0.35); }, true},
      {"the ground under them", [&] { ground->SetBackgroundColor(UIColor::FromRGBA(0.5, 0.3, 0.6, 1)); }, false},
      {"the bars after the ground", [&] { moveBars(0.8); }, true},
      {"a view under them and the bars", [&] { under->SetBackgroundColor(UIColor::RedColor()), moveBars(0.6); }, false},
      {"the bars after the view under them", [&] { moveBars(0.75); }, true},
      {"a view over them", [&] { window->AddSubview(cover); }, false},
      {"the bars under the view", [&] { moveBars(0.2); }, false},
      {"the view gone", [&] { cover->RemoveFromSuperview(); }, false},
      {"the bars after the view", [&] { moveBars(0.9); }, true},
      {"hidden", [&] { meter->SetHidden(true); }, false},
      {"the bars while hidden", [&] { moveBars(0.65); }, false},
      {"shown", [&] { meter->SetHidden(false); }, false},
      // Shown again, it was drawn whole: what lies under it was taken.
      {"the bars after being shown", [&] { moveBars(0.3); }, true},
      {"off whole pixels", [&] { meter->SetCenter({225.25, 365}); }, false},
      {"the bars off whole pixels", [&] { moveBars(0.55); }, false},
      {"back on whole pixels", [&] { meter->SetCenter({225, 365}); }, false},
      {"the bars on whole pixels", [&] { moveBars(0.85); }, true},
      {"a whole frame", [&] { window->SetBackgroundColor(UIColor::BlackColor()); }, false},
      {"the bars after a whole frame", [&] { moveBars(0.45); }, true},
      {"the meter's opacity", [&] { meter->SetAlpha(0.5); }, false},
      {"the bars at the new opacity", [&] { moveBars(0.7); }, true},
  };
  for (const Step& step : steps) {
    step.change();
    ExpectSameAsFullRender(step.name);
    for (auto& renderer : kept) {
      EXPECT_EQ(renderer.LastComposited() > 0, step.composites) << step.name << " at scale " << Scale(renderer);
    }
  }
}

}  // namespace
}  // namespace UIKit::Backends

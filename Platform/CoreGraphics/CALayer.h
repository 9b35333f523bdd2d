#pragma once
// Stands in for the platform's layer: a rectangle in a tree of layers with
// geometry (bounds, position, anchor point, transform), appearance
// (background colour, corner radius, border, opacity, hidden, mask, masking
// to bounds), contents (an image, or drawing cached from its delegate or an
// override of DrawInContext) and running property animations.
//
// Geometry follows the platform: the anchor point (0.5, 0.5 by default, as
// fractions of the bounds) sits at `Position` in the superlayer; the
// transform turns the layer about it; `Frame` is the box around the
// transformed bounds in the superlayer.
//
// Ownership: a layer owns its sublayers; its superlayer and delegate are
// plain back-pointers, cleared when either goes away. Main thread only.

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "Platform/CoreGraphics/CAAnimation.h"
#include "Platform/CoreGraphics/CATransform3D.h"
#include "Platform/CoreGraphics/CGColor.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CGImage.h"
#include "Platform/CoreGraphics/CairoHandles.h"

namespace QuartzCore {

using CoreGraphics::CGContext;
using CoreGraphics::CGImagePtr;
using CoreGraphics::CGSize;

class CALayer;

class CALayerDelegate {
 public:
  // Draws the layer's contents in its bounds' coordinates (y down). Drawing
  // nothing is fine: a layer whose drawing leaves no ink keeps no pixels.
  virtual void DrawLayerInContext(CALayer& layer, CGContext& context) = 0;

 protected:
  ~CALayerDelegate() = default;
};

// How contents images fit the bounds.
enum class CAContentsGravity {
  Resize, ResizeAspect, ResizeAspectFill, Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight
};

class CALayer : public std::enable_shared_from_this<CALayer> {
 public:
  CALayer();
  virtual ~CALayer();
  CALayer(const CALayer&) = delete;
  CALayer& operator=(const CALayer&) = delete;

  // Geometry.
  CGRect Bounds() const noexcept { return bounds_; }
  void SetBounds(const CGRect& bounds);
  CGPoint Position() const noexcept { return position_; }
  void SetPosition(CGPoint position);
  CGPoint AnchorPoint() const noexcept { return anchorPoint_; }
  void SetAnchorPoint(CGPoint anchor);
  CATransform3D Transform() const noexcept { return transform_; }
  void SetTransform(const CATransform3D& transform);
  CGAffineTransform AffineTransform() const noexcept { return transform_.AffineTransform(); }
  void SetAffineTransform(const CGAffineTransform& transform);
  CGRect Frame() const noexcept;
  // Sets the position and the bounds size so that, untransformed, the layer
  // covers `frame`.
  void SetFrame(const CGRect& frame);

  // Appearance.
  float Opacity() const noexcept { return opacity_; }
  void SetOpacity(float opacity);
  bool Hidden() const noexcept { return hidden_; }
  void SetHidden(bool hidden);
  const std::optional<CGColor>& BackgroundColor() const noexcept { return backgroundColor_; }
  void SetBackgroundColor(std::optional<CGColor> color);
  // Background pattern: tiled image instead of a colour (scale: pixels per
  // point).
  void SetBackgroundPattern(CGImagePtr tile, CGFloat scale);
  const CGImagePtr& BackgroundPattern() const noexcept { return backgroundPattern_; }
  CGFloat CornerRadius() const noexcept { return cornerRadius_; }
  void SetCornerRadius(CGFloat radius);
  bool MasksToBounds() const noexcept { return masksToBounds_; }
  void SetMasksToBounds(bool masks);
  CGFloat BorderWidth() const noexcept { return borderWidth_; }
  void SetBorderWidth(CGFloat width);
  const std::optional<CGColor>& BorderColor() const noexcept { return borderColor_; }
  void SetBorderColor(std::optional<CGColor> color);
  // The mask's alpha (in this layer's coordinates) limits what this layer
  // and its sublayers show. The mask is not a sublayer.
  const std::shared_ptr<CALayer>& Mask() const noexcept { return mask_; }
  void SetMask(std::shared_ptr<CALayer> mask);

  // Contents: an image drawn in the bounds by `gravity`, at `scale` pixels
  // per point, instead of delegate drawing.
  const CGImagePtr& Contents() const noexcept { return contents_; }
  void SetContents(CGImagePtr image, CGFloat scale = 1);
  CAContentsGravity ContentsGravity() const noexcept { return gravity_; }
  void SetContentsGravity(CAContentsGravity gravity);

  // Tree.
  CALayer* Superlayer() const noexcept { return superlayer_; }
  const std::vector<std::shared_ptr<CALayer>>& Sublayers() const noexcept { return sublayers_; }
  // Adding a layer that has a superlayer moves it; adding one that is already
  // here moves it to the top.
  void AddSublayer(std::shared_ptr<CALayer> layer);
  void InsertSublayerAt(std::shared_ptr<CALayer> layer, std::size_t index);
  void InsertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling);
  void InsertSublayerAbove(std::shared_ptr<CALayer> layer, const CALayer* sibling);
  void RemoveFromSuperlayer();

  // Drawing.
  void SetDelegate(CALayerDelegate* delegate) noexcept { delegate_ = delegate; }
  CALayerDelegate* Delegate() const noexcept { return delegate_; }
  void SetNeedsDisplay();
  // Asks for the drawing inside `rect` (bounds coordinates) only: the next
  // drawing is clipped to each of the rectangles asked for since the last
  // one (a few; their union past that) and the pixels outside are kept, so
  // the drawing must not have changed outside them. After SetNeedsDisplay,
  // a size or a scale change the whole is drawn.
  void SetNeedsDisplayInRect(const CGRect& rect);
  bool NeedsDisplay() const noexcept { return needsDisplay_; }
  // Draws the contents; the default asks the delegate. The first drawing at
  // a size and scale is recorded, and kept as pixels only when it left ink
  // (at a scale of a power of two only the part its ink reaches); the next
  // one at that size keeps the whole box, and later drawings go straight
  // into those pixels. It runs again after SetNeedsDisplay, a bounds size
  // change or a change of drawing scale. A layer longer than 32767 device
  // pixels a side (or whose pixels cannot be had) keeps no drawing.
  virtual void DrawInContext(CGContext& context);

  // How far past its bounds, in device pixels, a layer's drawing can reach:
  // antialiased edges and kept pixels drawn at a fractional offset
  // (filtered over a pixel).
  static constexpr double kDrawingBleed = 2;

  // Renders this layer and its sublayers, as they look now (running
  // animations included), into `context` in this layer's own coordinates
  // (its bounds), at the context's scale. Draws stale contents first.
  void RenderInContext(CGContext& context);

  // Asks a window renderer to keep the finished pixels under this layer
  // (everything drawn before it), so that a part redraw of this layer that
  // nothing else touches is that backdrop copied and this layer painted over
  // it, not everything beneath drawn again (see LayerBackdrop). For a layer
  // that shows only its own drawing and redraws parts of it often.
  bool KeepsBackdrop() const noexcept { return keepsBackdrop_; }
  void SetKeepsBackdrop(bool keeps);
  // Told by RenderInContext, right before it paints a layer that keeps its
  // backdrop, with the context as it is then (that layer's coordinates).
  class BackdropObserver {
   public:
    virtual void BeforePainting(const CALayer& layer, cairo_t* cr) = 0;

   protected:
    ~BackdropObserver() = default;
  };
  // The one observer (nullptr: none); main thread only, set for the time
  // of a drawing.
  static void SetBackdropObserver(BackdropObserver* observer) noexcept;
  // Whether the layer, as it is now, shows nothing but its kept drawing and
  // runs no animations: PaintDrawingAlone then paints all it shows.
  bool PaintsDrawingAlone() const;
  // Paints the kept drawing (stale drawing drawn again first, at `scale`)
  // through `cr`'s transform (this layer's coordinates) at the layer's
  // opacity, as RenderInContext paints such a layer. Only when
  // PaintsDrawingAlone holds.
  void PaintDrawingAlone(cairo_t* cr, CGFloat scale);

  // Point conversion through the layer tree (nullptr: the root's space).
  CGPoint ConvertPointToLayer(CGPoint point, const CALayer* layer) const;
  CGPoint ConvertPointFromLayer(CGPoint point, const CALayer* layer) const;
  // From this layer's coordinates to its superlayer's.
  CGAffineTransform TransformToSuperlayer() const noexcept;

  // Animations: one per property; a new one replaces the old.
  void AddAnimation(const CABasicAnimation& animation);
  void RemoveAllAnimations();
  bool HasAnimations() const noexcept { return !animations_.empty(); }
  // The value drawn now for a property.
  CAAnimationValue PresentationValue(CAAnimatableProperty property) const;
  // The property's own (model) value, whatever is running.
  CAAnimationValue ModelValue(CAAnimatableProperty property) const;

  // Bumped by every change that can alter a drawn frame, so a presenter can
  // tell whether it needs to draw again.
  static std::uint64_t RenderGeneration() noexcept;
  // This layer's share of that: the render generation of the last change to
  // this layer itself (any setter, SetNeedsDisplay, being added to a layer or
  // removed from one: a layer's own version stays when its sublayers come
  // and go, as what it draws itself is the same). A new
  // layer starts at a value no other layer has had, so a window renderer can
  // compare versions from frame to frame to find what it must redraw.
  std::uint64_t ContentVersion() const noexcept { return contentVersion_; }
  // When every change since this layer had content version `version` was a
  // SetNeedsDisplayInRect: their rectangles (none when nothing changed).
  // Nothing when anything else changed, or when the changes go back further
  // than this layer remembers.
  std::optional<std::vector<CGRect>> RedisplayedSince(std::uint64_t version) const;
  // When the last running animation ends, for presenters to keep drawing.
  static Foundation::MonoTime AnimationsEndAt() noexcept;

 protected:
  // Draws what the layer itself shows between its background and its
  // sublayers. The default draws contents or cached delegate drawing.
  virtual void RenderContents(CGContext& context, CGFloat scale);
  // Every change to what this layer draws or where calls this: it bumps the
  // render generation and this layer's content version.
  void Changed() noexcept;

 private:
  struct Presentation;
  Presentation Present() const;
  void RenderTree(CGContext& context, CGFloat scale, bool applyOwnTransform);
  void RenderBody(CGContext& context, CGFloat scale, const Presentation& look);
  // Before drawing this layer's tree through `cr`'s transform: false when
  // it can leave no ink inside the clip; else true, the clip narrowed to the
  // whole device pixels the tree can reach where that is known (not while
  // animations run in it).
  bool ClipToReach(cairo_t* cr) const;
  // Whether the layer, as it looks now, draws nothing but its kept drawing
  // (no background, border, contents image, sublayers, mask or clip).
  bool PaintsOnlyItsDrawing(const Presentation& look) const;
  // Draws the kept drawing again when it is stale or at another scale.
  void RedisplayIfNeeded(CGFloat scale);
  // Paints the kept drawing (if any) over the bounds, at `alpha`.
  void PaintBacking(cairo_t* cr, CGFloat alpha) const;
  void DisplayAt(CGFloat scale);
  void Detach(const CALayer* child);
  CGAffineTransform TransformToRoot() const noexcept;

  CGRect bounds_;
  CGPoint position_;
  CGPoint anchorPoint_{0.5, 0.5};
  CATransform3D transform_;
  float opacity_ = 1;
  bool hidden_ = false;
  std::optional<CGColor> backgroundColor_;
  CGImagePtr backgroundPattern_;
  CGFloat backgroundPatternScale_ = 1;
  CGFloat cornerRadius_ = 0;
  bool masksToBounds_ = false;
  CGFloat borderWidth_ = 0;
  std::optional<CGColor> borderColor_;
  std::shared_ptr<CALayer> mask_;
  CGImagePtr contents_;
  CGFloat contentsScale_ = 1;
  CAContentsGravity gravity_ = CAContentsGravity::Resize;

  CALayer* superlayer_ = nullptr;
  std::vector<std::shared_ptr<CALayer>> sublayers_;
  CALayerDelegate* delegate_ = nullptr;

  bool needsDisplay_ = true;
  bool keepsBackdrop_ = false;
  bool hasDrawing_ = true;  // false once the drawing left no ink, until the next SetNeedsDisplay
  CoreGraphics::CairoSurfacePtr backing_;
  CGFloat backingScale_ = 0;
  CGSize backingSize_;

  std::vector<CABasicAnimation> animations_;
  std::uint64_t contentVersion_ = 0;

  // The drawing asked for by SetNeedsDisplayInRect; empty while the whole
  // is to be drawn.
  std::vector<CGRect> dirtyRects_;
  // The changes since the last one that was not a SetNeedsDisplayInRect
  // (its version), oldest first; the oldest are dropped beyond a few.
  struct Redisplay {
    std::uint64_t version;
    CGRect rect;
  };
  std::uint64_t wholeChange_ = 0;
  std::uint64_t redisplaysDroppedTo_ = 0;
  std::vector<Redisplay> redisplays_;
};

}  // namespace QuartzCore

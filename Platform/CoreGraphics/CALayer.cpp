/*
 * Layer tree node. Every property setter ends in Changed(), which stamps the layer with a fresh
 * number from the process-wide renderGeneration counter and forgets any partial redisplays. A
 * renderer that remembers the version it last drew can then ask RedisplayedSince whether only some
 * rectangles need drawing or the whole layer does. A parent holds its sublayers through
 * shared_ptr, and each child holds a raw pointer back to its parent, cleared when it leaves or the
 * parent is destroyed. Animations are kept one per property and read by PresentationValue at the
 * current clock time; the latest end of any animation added is kept process-wide.
 */
#include "Platform/CoreGraphics/CALayer.h"

#include <algorithm>
#include <atomic>

namespace QuartzCore {
namespace {

// Only grows. Because fetch_add hands each caller a different old value, no two stamps are equal.
std::atomic<std::uint64_t> renderGeneration{0};
// Kept as a tick count so it fits in an atomic. It starts at the clock's minimum, so
// AnimationsEndAt lies in the past until an animation is added.
std::atomic<Foundation::MonoTime::rep> animationsEnd{Foundation::MonoTime::min().time_since_epoch().count()};

}  // namespace

CALayer::CALayer() { Changed(); }

CALayer::~CALayer() {
  // Children that others still hold outlive this layer; clearing their parent pointer keeps them
  // from pointing at a destroyed layer.
  for (const auto& child : sublayers_) child->superlayer_ = nullptr;
  Changed();
}

// Caps both the dirty rectangles kept for drawing and the redisplay records kept for
// RedisplayedSince.
constexpr std::size_t kRedisplaysKept = 8;

void CALayer::Changed() noexcept {
  // fetch_add returns the old value, hence + 1: the first stamp in the process is 1.
  contentVersion_ = renderGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
  wholeChange_ = contentVersion_;
  redisplays_.clear();
  redisplaysDroppedTo_ = 0;
}

// Returns null when the whole layer changed after `version`, or when a record newer than `version`
// was dropped. Otherwise it returns the rectangles redisplayed after `version`, which may be none.
// Example: wholeChange_ 9 and records 11 and 12, asked with 10, gives both rectangles.
std::optional<std::vector<CGRect>> CALayer::RedisplayedSince(std::uint64_t version) const {
  if (wholeChange_ > version || redisplaysDroppedTo_ > version) return std::nullopt;
  std::vector<CGRect> changed;
  for (const Redisplay& redisplay : redisplays_) {
    if (redisplay.version > version) changed.push_back(redisplay.rect);
  }
  return changed;
}

std::uint64_t CALayer::RenderGeneration() noexcept { return renderGeneration.load(std::memory_order_relaxed); }

Foundation::MonoTime CALayer::AnimationsEndAt() noexcept {
  return Foundation::MonoTime(Foundation::MonoTime::duration(animationsEnd.load(std::memory_order_relaxed)));
}

void CALayer::SetBounds(const CGRect& bounds) {
  if (bounds == bounds_) return;
  // Only a size change makes the whole drawing stale; the pending partial rectangles are dropped
  // in favour of a full redraw.
  if (bounds.Size != bounds_.Size) {
    needsDisplay_ = true;
    dirtyRects_.clear();
  }
  bounds_ = bounds;
  Changed();
}

void CALayer::SetPosition(CGPoint position) {
  if (position == position_) return;
  position_ = position;
  Changed();
}

void CALayer::SetAnchorPoint(CGPoint anchor) {
  anchorPoint_ = anchor;
  Changed();
}

void CALayer::SetTransform(const CATransform3D& transform) {
  transform_ = transform;
  Changed();
}

void CALayer::SetAffineTransform(const CGAffineTransform& transform) {
  SetTransform(CATransform3D::MakeAffineTransform(transform));
}

CGAffineTransform CALayer::TransformToSuperlayer() const noexcept {
  const CGFloat ax = bounds_.X() + anchorPoint_.X * bounds_.Width();
  const CGFloat ay = bounds_.Y() + anchorPoint_.Y * bounds_.Height();
  // Moves the anchor point to the origin, applies the transform, then moves to position. With
  // bounds (0,0,100,50), anchor (0.5,0.5), position (200,100) and no transform, the point (50,25)
  // lands at (200,100).
  return CGAffineTransform::MakeTranslation(-ax, -ay)
      .Concat(transform_.AffineTransform())
      .Concat(CGAffineTransform::MakeTranslation(position_.X, position_.Y));
}

CGRect CALayer::Frame() const noexcept {
  return TransformToSuperlayer().Apply(CGRect(bounds_.X(), bounds_.Y(), bounds_.Width(), bounds_.Height()));
}

void CALayer::SetFrame(const CGRect& frame) {
  // Takes only the size into the bounds, keeping their origin, and places position by the anchor.
  // Frame (10,20,100,50) with anchor (0.5,0.5) gives position (60,45). The transform is not taken
  // into account.
  const CGRect f = frame.Standardized();
  SetBounds(CGRect(bounds_.Origin, f.Size));
  SetPosition({f.X() + anchorPoint_.X * f.Width(), f.Y() + anchorPoint_.Y * f.Height()});
}

void CALayer::SetOpacity(float opacity) {
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  // An equal value returns early and takes no new version.
  if (opacity == opacity_) return;
  opacity_ = opacity;
  Changed();
}

void CALayer::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  Changed();
}

void CALayer::SetBackgroundColor(std::optional<CGColor> color) {
  backgroundColor_ = color;
  // A colour and a pattern exclude each other; setting one clears the other.
  backgroundPattern_.reset();
  Changed();
}

void CALayer::SetBackgroundPattern(CGImagePtr tile, CGFloat scale) {
  backgroundColor_.reset();
  backgroundPattern_ = std::move(tile);
  // A scale of zero or less counts as 1.
  backgroundPatternScale_ = scale > 0 ? scale : 1;
  Changed();
}

void CALayer::SetCornerRadius(CGFloat radius) {
  cornerRadius_ = std::max<CGFloat>(radius, 0);
  Changed();
}

void CALayer::SetKeepsBackdrop(bool keeps) {
  keepsBackdrop_ = keeps;
  Changed();
}

void CALayer::SetMasksToBounds(bool masks) {
  masksToBounds_ = masks;
  Changed();
}

void CALayer::SetBorderWidth(CGFloat width) {
  borderWidth_ = std::max<CGFloat>(width, 0);
  Changed();
}

void CALayer::SetBorderColor(std::optional<CGColor> color) {
  borderColor_ = color;
  Changed();
}

void CALayer::SetMask(std::shared_ptr<CALayer> mask) {
  // Takes the mask out of any parent's list, so it is not drawn as a sublayer as well.
  if (mask) mask->RemoveFromSuperlayer();
  mask_ = std::move(mask);
  Changed();
}

void CALayer::SetContents(CGImagePtr image, CGFloat scale) {
  contents_ = std::move(image);
  contentsScale_ = scale > 0 ? scale : 1;
  Changed();
}

void CALayer::SetContentsGravity(CAContentsGravity gravity) {
  gravity_ = gravity;
  Changed();
}

void CALayer::Detach(const CALayer* child) {
  std::erase_if(sublayers_, [child](const std::shared_ptr<CALayer>& layer) { return layer.get() == child; });
}

void CALayer::InsertSublayerAt(std::shared_ptr<CALayer> layer, std::size_t index) {
  if (!layer || layer.get() == this) return;
  // Example: for [A, L, B], inserting L at 2 first gives [A, B] and then [A, B, L].
  if (layer->superlayer_ == this) {
    // Re-inserting: the index counts the list without the layer itself.
    Detach(layer.get());
  } else {
    layer->RemoveFromSuperlayer();
  }
  // An index past the end appends.
  index = std::min(index, sublayers_.size());
  layer->superlayer_ = this;
  // The layer comes in anew; what this layer draws itself is as it was.
  layer->Changed();
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void CALayer::AddSublayer(std::shared_ptr<CALayer> layer) { InsertSublayerAt(std::move(layer), sublayers_.size()); }

void CALayer::InsertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling) {
  if (!layer) return;
  // Detaching first means the sibling's index is found without the layer in the list. Clearing
  // superlayer_ afterwards makes InsertSublayerAt treat the layer as parentless, so its
  // RemoveFromSuperlayer returns at once.
  if (layer->superlayer_ == this) Detach(layer.get());
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const auto& l) { return l.get() == sibling; });
  // A sibling that is not found puts the layer at the bottom.
  const std::size_t index = it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin());
  if (layer->superlayer_ == this) layer->superlayer_ = nullptr;
  InsertSublayerAt(std::move(layer), index);
}

void CALayer::InsertSublayerAbove(std::shared_ptr<CALayer> layer, const CALayer* sibling) {
  if (!layer) return;
  if (layer->superlayer_ == this) Detach(layer.get());
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const auto& l) { return l.get() == sibling; });
  // A sibling that is not found puts the layer on top.
  const std::size_t index =
      it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()) + 1;
  if (layer->superlayer_ == this) layer->superlayer_ = nullptr;
  InsertSublayerAt(std::move(layer), index);
}

void CALayer::RemoveFromSuperlayer() {
  CALayer* parent = superlayer_;
  if (!parent) return;
  // Keep this layer alive while it leaves its parent's list.
  std::shared_ptr<CALayer> self = shared_from_this();
  superlayer_ = nullptr;
  parent->Detach(this);
  Changed();
}

void CALayer::SetNeedsDisplay() {
  needsDisplay_ = true;
  hasDrawing_ = true;
  dirtyRects_.clear();
  Changed();
}

void CALayer::SetNeedsDisplayInRect(const CGRect& rect) {
  const CGRect r = rect.Standardized();
  if (r.IsEmpty()) return;
  // needsDisplay_ false means nothing is pending, so r starts a new list. An empty list while
  // needsDisplay_ is set means the whole layer is pending.
  if (!needsDisplay_) {
    dirtyRects_.assign(1, r);
  } else if (!dirtyRects_.empty()) {
    // Parts apart are drawn apart; past a few, one box holds them all.
    if (dirtyRects_.size() < kRedisplaysKept) {
      dirtyRects_.push_back(r);
    } else {
      // Example: with eight rectangles kept, a ninth merges all nine into their union.
      CGRect all = r;
      for (const CGRect& part : dirtyRects_) all = all.Union(part);
      dirtyRects_.assign(1, all);
    }
  }  // else the whole is to be drawn already
  needsDisplay_ = true;
  hasDrawing_ = true;
  // Unlike Changed(), this takes a new version without clearing the records or wholeChange_, so
  // RedisplayedSince can report only r.
  contentVersion_ = renderGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
  redisplays_.push_back({contentVersion_, r});
  // Past eight records the oldest is dropped and its version remembered; a renderer at an older
  // version then gets null and redraws the whole layer.
  if (redisplays_.size() > kRedisplaysKept) {
    redisplaysDroppedTo_ = redisplays_.front().version;
    redisplays_.erase(redisplays_.begin());
  }
}

void CALayer::DrawInContext(CGContext& context) {
  if (delegate_) delegate_->DrawLayerInContext(*this, context);
}

CGAffineTransform CALayer::TransformToRoot() const noexcept {
  CGAffineTransform total;
  // Stops below the root, so the root's own transform is left out and the result is in the root
  // layer's coordinates.
  for (const CALayer* layer = this; layer && layer->superlayer_; layer = layer->superlayer_) {
    total = total.Concat(layer->TransformToSuperlayer());
  }
  return total;
}

CGPoint CALayer::ConvertPointToLayer(CGPoint point, const CALayer* layer) const {
  const CGPoint inRoot = TransformToRoot().Apply(point);
  if (!layer) return inRoot;
  const auto fromRoot = layer->TransformToRoot().Inverted();
  // When the target's transform cannot be inverted, for instance at scale 0, the root coordinates
  // are returned.
  return fromRoot ? fromRoot->Apply(inRoot) : inRoot;
}

CGPoint CALayer::ConvertPointFromLayer(CGPoint point, const CALayer* layer) const {
  const CGPoint inRoot = layer ? layer->TransformToRoot().Apply(point) : point;
  const auto fromRoot = TransformToRoot().Inverted();
  return fromRoot ? fromRoot->Apply(inRoot) : inRoot;
}

void CALayer::AddAnimation(const CABasicAnimation& animation) {
  // A new animation replaces any earlier one on the same property.
  std::erase_if(animations_, [&](const CABasicAnimation& a) { return a.Property == animation.Property; });
  animations_.push_back(animation);
  const auto end = (animation.Begin + animation.Length).time_since_epoch().count();
  auto current = animationsEnd.load(std::memory_order_relaxed);
  // Raises animationsEnd only. On a lost race compare_exchange_weak reloads current and the loop
  // checks again.
  while (end > current && !animationsEnd.compare_exchange_weak(current, end, std::memory_order_relaxed)) {
  }
  Changed();
}

void CALayer::RemoveAllAnimations() {
  if (animations_.empty()) return;
  animations_.clear();
  Changed();
}

CAAnimationValue CALayer::PresentationValue(CAAnimatableProperty property) const {
  const auto now = Foundation::CurrentClock().Now();
  for (const CABasicAnimation& animation : animations_) {
    // Finished animations stay in the list but are skipped, so the model value shows once they
    // end.
    if (animation.Property == property && !animation.Finished(now)) return animation.ValueAt(now);
  }
  return ModelValue(property);
}

CAAnimationValue CALayer::ModelValue(CAAnimatableProperty property) const {
  switch (property) {
    case CAAnimatableProperty::Opacity: return static_cast<CGFloat>(opacity_);
    case CAAnimatableProperty::Position: return position_;
    case CAAnimatableProperty::Bounds: return bounds_;
    case CAAnimatableProperty::Transform: return transform_;
    case CAAnimatableProperty::BackgroundColor: return backgroundColor_;
  }
  // Reached only for a value outside the five properties; gives the first alternative, CGFloat 0.
  return {};
}

}  // namespace QuartzCore

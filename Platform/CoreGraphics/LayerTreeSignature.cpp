#include "Platform/CoreGraphics/LayerTreeSignature.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QuartzCore {
namespace {

using CoreGraphics::CGAffineTransform;
using CoreGraphics::PixelIntersection;

constexpr double kBleed = CALayer::kDrawingBleed;

// The device pixels `box` (in device units) touches, widened by `bleed` and
// kept within `frame`. Geometry that is not finite touches all of it.
cairo_rectangle_int_t PixelsOf(const CGRect& box, double bleed, const cairo_rectangle_int_t& frame) {
  const double x0 = std::floor(box.X() - bleed), y0 = std::floor(box.Y() - bleed);
  const double x1 = std::ceil(box.MaxX() + bleed), y1 = std::ceil(box.MaxY() + bleed);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return frame;
  const auto clampX = [&](double v) { return static_cast<int>(std::clamp<double>(v, frame.x, frame.x + frame.width)); };
  const auto clampY = [&](double v) { return static_cast<int>(std::clamp<double>(v, frame.y, frame.y + frame.height)); };
  const int left = clampX(x0), top = clampY(y0), right = clampX(x1), bottom = clampY(y1);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

bool SameRect(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// FNV-1a over the bytes of plain values.
class Hash {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) value_ = (value_ ^ b) * 1099511628211ull;
  }
  std::uint64_t Value() const noexcept { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace

struct LayerTreeSignature::Inherited {
  CGAffineTransform toDevice;
  CGFloat opacity;
  cairo_rectangle_int_t clip;
  std::uint64_t masks;
};

bool LayerTreeSignature::Entry::SameLook(const Entry& other) const noexcept {
  return version == other.version && toDevice == other.toDevice && opacity == other.opacity &&
         SameRect(clip, other.clip) && masks == other.masks;
}

LayerTreeSignature::LayerTreeSignature(const CALayer& root, const CGAffineTransform& rootToDevice, int width,
                                       int height)
    : width_(width), height_(height) {
  Walk(root, 0, {rootToDevice, 1, {0, 0, width, height}, 0});
}

void LayerTreeSignature::Walk(const CALayer& layer, std::size_t depth, const Inherited& from) {
  if (layer.HasAnimations()) animating_ = true;
  Inherited here = from;
  if (depth > 0) here.toDevice = layer.TransformToSuperlayer().Concat(from.toDevice);
  const CGAffineTransform& t = here.toDevice;
  if (layer.Hidden() || t.A * t.D - t.B * t.C == 0) here.opacity = 0;
  here.opacity *= layer.Opacity();
  const CGRect box = t.Apply(layer.Bounds());
  if (const auto& mask = layer.Mask()) {
    Hash masks;
    masks.Add(from.masks);
    masks.Add(MaskKey(*mask));
    here.masks = masks.Value();
  }
  Entry entry{&layer, depth, layer.ContentVersion(), t, here.opacity, from.clip, here.masks, {0, 0, 0, 0}};
  if (here.opacity > 0) entry.pixels = PixelIntersection(PixelsOf(box, kBleed, {0, 0, width_, height_}), from.clip);
  entries_.push_back(entry);
  if (layer.MasksToBounds()) here.clip = PixelIntersection(from.clip, PixelsOf(box, 1, {0, 0, width_, height_}));
  for (const auto& child : layer.Sublayers()) Walk(*child, depth + 1, here);
}

std::uint64_t LayerTreeSignature::MaskKey(const CALayer& mask) {
  Hash key;
  // The mask draws in its owner's coordinates through its own transform.
  const auto add = [&](const auto& self, const CALayer& layer, std::size_t depth) -> void {
    if (layer.HasAnimations()) animating_ = true;
    key.Add(&layer);
    key.Add(depth);
    key.Add(layer.ContentVersion());
    key.Add(layer.TransformToSuperlayer());
    key.Add(layer.Opacity());
    key.Add(layer.Hidden());
    if (layer.Mask()) key.Add(MaskKey(*layer.Mask()));
    for (const auto& child : layer.Sublayers()) self(self, *child, depth + 1);
  };
  add(add, mask, 0);
  return key.Value();
}

std::size_t LayerTreeSignature::IndexOf(const CALayer* layer) const noexcept {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].layer == layer) return i;
  }
  return entries_.size();
}

std::optional<LayerTreeSignature::Placement> LayerTreeSignature::PlacementOf(const CALayer* layer) const {
  const std::size_t index = IndexOf(layer);
  if (index == entries_.size()) return std::nullopt;
  const Entry& entry = entries_[index];
  return Placement{entry.toDevice, entry.opacity, entry.clip, entry.masks != 0};
}

bool LayerTreeSignature::DrawnOverAfter(const CALayer* layer, const cairo_rectangle_int_t& box) const {
  std::size_t index = IndexOf(layer);
  if (index == entries_.size()) return true;
  const std::size_t depth = entries_[index].depth;
  // Its sublayers follow it, deeper.
  for (++index; index < entries_.size() && entries_[index].depth > depth; ++index) {
  }
  for (; index < entries_.size(); ++index) {
    const cairo_rectangle_int_t& pixels = entries_[index].pixels;
    if (pixels.width > 0 && pixels.height > 0 && PixelIntersection(pixels, box).width > 0) return true;
  }
  return false;
}

void LayerTreeSignature::AddDamageSince(const LayerTreeSignature& before, CoreGraphics::PixelDamage& damage,
                                        const CALayer* over, CoreGraphics::PixelDamage* beneath) const {
  const bool sameShape =
      width_ == before.width_ && height_ == before.height_ && entries_.size() == before.entries_.size() &&
      std::equal(entries_.begin(), entries_.end(), before.entries_.begin(),
                 [](const Entry& a, const Entry& b) { return a.layer == b.layer && a.depth == b.depth; });
  if (!sameShape || animating_ || before.animating_) {
    damage.AddEverything();
    if (beneath) beneath->AddEverything();
    return;
  }
  const std::size_t overIndex = beneath ? IndexOf(over) : 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& now = entries_[i];
    const Entry& then = before.entries_[i];
    if (now.SameLook(then)) continue;
    // Both take the same rectangles; PixelDamage clips and merges them.
    CoreGraphics::PixelDamage* also = i < overIndex ? beneath : nullptr;
    const auto add = [&](const cairo_rectangle_int_t& rect) {
      damage.Add(rect);
      if (also) also->Add(rect);
    };
    if (now.version != then.version) {
      Entry unchanged = now;
      unchanged.version = then.version;
      if (unchanged.SameLook(then)) {
        // Only drawn again in part: just that part's pixels.
        if (const auto parts = now.layer->RedisplayedSince(then.version)) {
          for (const CGRect& part : *parts) {
            if (part.IsEmpty() || now.opacity <= 0) continue;
            add(PixelIntersection(PixelsOf(now.toDevice.Apply(part), kBleed, {0, 0, width_, height_}), now.clip));
          }
          continue;
        }
      }
    }
    add(then.pixels);
    add(now.pixels);
  }
}

}  // namespace QuartzCore

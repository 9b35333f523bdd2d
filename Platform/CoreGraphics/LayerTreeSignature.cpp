#include "Platform/CoreGraphics/LayerTreeSignature.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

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
  std::uint64_t ancestry;  // of the layer's sublayers: its own and its address
};

bool LayerTreeSignature::Entry::SameLook(const Entry& other) const noexcept {
  return version == other.version && toDevice == other.toDevice && opacity == other.opacity &&
         SameRect(clip, other.clip) && masks == other.masks;
}

LayerTreeSignature::LayerTreeSignature(const CALayer& root, const CGAffineTransform& rootToDevice, int width,
                                       int height)
    : width_(width), height_(height) {
  Walk(root, 0, {rootToDevice, 1, {0, 0, width, height}, 0, 0});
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
  Entry entry{&layer, depth, from.ancestry, layer.ContentVersion(), t, here.opacity, from.clip, here.masks, {0, 0, 0, 0}};
  if (here.opacity > 0) entry.pixels = PixelIntersection(PixelsOf(box, kBleed, {0, 0, width_, height_}), from.clip);
  entries_.push_back(entry);
  if (layer.MasksToBounds()) here.clip = PixelIntersection(from.clip, PixelsOf(box, 1, {0, 0, width_, height_}));
  Hash ancestry;
  ancestry.Add(from.ancestry);
  ancestry.Add(&layer);
  here.ancestry = ancestry.Value();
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
  const auto everything = [&] {
    damage.AddEverything();
    if (beneath) beneath->AddEverything();
  };
  if (width_ != before.width_ || height_ != before.height_ || animating_ || before.animating_) return everything();
  const std::size_t gone = before.entries_.size();
  // Where each layer was in the earlier tree (a layer is in a tree once).
  std::unordered_map<const CALayer*, std::size_t> earlier;
  earlier.reserve(gone);
  for (std::size_t j = 0; j < gone; ++j) earlier.emplace(before.entries_[j].layer, j);
  // For each layer now: its earlier entry (`gone`: new in the tree), and
  // what of it must be drawn again: nothing, the parts drawn again since
  // (SetNeedsDisplayInRect), or its old and new rectangles whole.
  enum class Redraw { Nothing, Parts, Whole };
  std::vector<std::size_t> match(entries_.size(), gone);
  std::vector<Redraw> redraw(entries_.size(), Redraw::Whole);
  std::vector<std::optional<std::vector<CGRect>>> parts(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& now = entries_[i];
    const auto found = earlier.find(now.layer);
    if (found == earlier.end()) continue;
    match[i] = found->second;
    const Entry& then = before.entries_[found->second];
    // Under other ancestors, it is grouped and faded with others than before.
    if (now.ancestry != then.ancestry) continue;
    if (now.SameLook(then)) {
      redraw[i] = Redraw::Nothing;
      continue;
    }
    if (now.version == then.version) continue;
    Entry unchanged = now;
    unchanged.version = then.version;
    if (!unchanged.SameLook(then)) continue;
    parts[i] = now.layer->RedisplayedSince(then.version);
    if (parts[i]) redraw[i] = Redraw::Parts;
  }
  // Layers not drawn again whole must be drawn in the same order as before:
  // one drawn before another now and after it then changes what shows where
  // they overlap. (A layer drawn again whole is drawn in both its places,
  // wherever it lies in the order; so is a new layer at a freed one's
  // address, whose content version is its own.)
  for (std::size_t i = 0, last = 0; i < entries_.size(); ++i) {
    if (redraw[i] == Redraw::Whole) continue;
    if (match[i] < last) return everything();
    last = match[i];
  }
  const std::size_t overNow = beneath ? IndexOf(over) : 0;
  const std::size_t overThen = beneath ? before.IndexOf(over) : 0;
  std::vector<bool> kept(gone, false);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& now = entries_[i];
    const std::size_t j = match[i];
    if (j != gone) kept[j] = true;
    if (redraw[i] == Redraw::Nothing) continue;
    // Both take the same rectangles; PixelDamage clips and merges them.
    CoreGraphics::PixelDamage* also = i < overNow || j < overThen ? beneath : nullptr;
    const auto add = [&](const cairo_rectangle_int_t& rect) {
      damage.Add(rect);
      if (also) also->Add(rect);
    };
    if (redraw[i] == Redraw::Parts) {
      for (const CGRect& part : *parts[i]) {
        if (part.IsEmpty() || now.opacity <= 0) continue;
        add(PixelIntersection(PixelsOf(now.toDevice.Apply(part), kBleed, {0, 0, width_, height_}), now.clip));
      }
      continue;
    }
    if (j != gone) add(before.entries_[j].pixels);
    add(now.pixels);
  }
  // Gone from the tree.
  for (std::size_t j = 0; j < gone; ++j) {
    if (kept[j]) continue;
    damage.Add(before.entries_[j].pixels);
    if (beneath && j < overThen) beneath->Add(before.entries_[j].pixels);
  }
}

}  // namespace QuartzCore

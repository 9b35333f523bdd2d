#pragma once
// What a layer tree looked like when it was drawn into a frame, layer by
// layer: each layer's content version and where and how it lands on the
// frame (its transform to device pixels, the opacity and clip its ancestors
// give it, their masks). Comparing the signatures of two frames tells which
// pixels can differ between them, so a renderer that keeps the last frame's
// pixels redraws only those.
//
// A kept signature holds layer addresses only to compare them, never to
// reach the layers, so it may outlive them. Taken on the main thread, as layers are
// used; the value itself may then go anywhere.

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/CoreGraphics/CALayer.h"
#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreGraphics/PixelDamage.h"

namespace QuartzCore {

class LayerTreeSignature {
 public:
  // The signature of `root` and its sublayers drawn as CALayer::
  // RenderInContext draws them (the root without its own transform) through
  // `rootToDevice` into a frame of `width` x `height` pixels.
  LayerTreeSignature(const CALayer& root, const CoreGraphics::CGAffineTransform& rootToDevice, int width,
                     int height);

  // Some layer or mask had animations: what it showed depends on the clock,
  // so its frame cannot be compared with another.
  bool Animating() const noexcept { return animating_; }

  // Adds to `damage` the pixels where a frame drawn now can differ from one
  // drawn when `before` was taken: the old and the new rectangles of every
  // layer whose signature changed, of every layer added or removed, and of
  // every layer now under other ancestors (it and its sublayers: what they
  // are grouped and faded with changed). Layers are told apart by address
  // (a new layer at a freed one's address has a content version of its own,
  // so it counts as changed). Everything when layers kept in both trees are
  // drawn in another order, the frame sizes differ, or either frame was
  // animating. A layer only drawn again in part since (SetNeeds-
  // DisplayInRect) damages just that part. Called while this signature's
  // layers live (right after taking it), as it asks them what they redrew.
  // With `over` (a layer of this tree), the damage of the layers drawn
  // before it (its ancestors and the trees painted earlier) also goes to
  // `beneath`; everything when all of `damage` does.
  void AddDamageSince(const LayerTreeSignature& before, CoreGraphics::PixelDamage& damage,
                      const CALayer* over = nullptr, CoreGraphics::PixelDamage* beneath = nullptr) const;

  // Where a layer of the tree lands on the frame.
  struct Placement {
    CoreGraphics::CGAffineTransform toDevice;
    CGFloat opacity;                // its own times its ancestors' (0: not drawn)
    cairo_rectangle_int_t clip;     // what ancestors that mask to bounds leave
    bool masked;                    // it or an ancestor has a mask
  };
  std::optional<Placement> PlacementOf(const CALayer* layer) const;
  // Whether a layer drawn after `layer` (not one of its sublayers) can
  // touch `box`.
  bool DrawnOverAfter(const CALayer* layer, const cairo_rectangle_int_t& box) const;

 private:
  struct Entry {
    const CALayer* layer;
    std::size_t depth;
    std::uint64_t ancestry;         // who its ancestors are, from the root down
    std::uint64_t version;
    CoreGraphics::CGAffineTransform toDevice;
    CGFloat opacity;                // 0 when it or an ancestor is hidden or flattened
    cairo_rectangle_int_t clip;     // what ancestors that mask to bounds leave
    std::uint64_t masks;            // the masks of it and its ancestors
    cairo_rectangle_int_t pixels;   // what it can touch (empty when not drawn)
    bool SameLook(const Entry& other) const noexcept;
  };
  struct Inherited;

  void Walk(const CALayer& layer, std::size_t depth, const Inherited& from);
  std::uint64_t MaskKey(const CALayer& mask);
  // The index of `layer`'s entry (entries_.size() when not in the tree).
  std::size_t IndexOf(const CALayer* layer) const noexcept;

  int width_, height_;
  bool animating_ = false;
  std::vector<Entry> entries_;
};

}  // namespace QuartzCore

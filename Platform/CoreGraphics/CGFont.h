#pragma once
// A font face and size, resolved to the installed DejaVu families: the
// stand-in for the platform's font references. The platform's font names
// map by their style words: names with "Bold" are bold, "Italic" or
// "Oblique" slanted, "Courier" or "Mono" the monospaced family, "Times",
// "Georgia" or "Serif" the serif family; every other name is the sans family.
//
// Immutable and cheap to copy; metrics are measured once per face and size.
// Any thread.

#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>

#include "Platform/CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

class CGFont {
 public:
  enum class Family { Sans, Serif, Mono };

  // The sans family, regular, at `size` points.
  explicit CGFont(CGFloat size = 12, bool bold = false, bool italic = false, Family family = Family::Sans);
  static CGFont FromName(std::string_view name, CGFloat size);

  CGFloat Size() const noexcept { return size_; }
  bool Bold() const noexcept { return bold_; }
  bool Italic() const noexcept { return italic_; }
  Family FontFamily() const noexcept { return family_; }
  // The installed family name, e.g. "DejaVu Sans".
  const char* FamilyName() const noexcept;
  CGFont WithSize(CGFloat size) const { return CGFont(size, bold_, italic_, family_); }

  // Distance from the baseline to the top of the tallest glyphs, and from the
  // baseline down (positive); their sum is the line height.
  CGFloat Ascender() const;
  CGFloat Descender() const;
  CGFloat LineHeight() const { return Ascender() + Descender(); }

  // The Pango description for this face and size (owned by the font).
  const PangoFontDescription* Description() const noexcept { return description_.get(); }

  friend bool operator==(const CGFont& a, const CGFont& b) noexcept {
    return a.size_ == b.size_ && a.bold_ == b.bold_ && a.italic_ == b.italic_ && a.family_ == b.family_;
  }

 private:
  struct Metrics;
  const Metrics& GetMetrics() const;

  CGFloat size_;
  bool bold_;
  bool italic_;
  Family family_;
  std::shared_ptr<PangoFontDescription> description_;
  mutable std::shared_ptr<const Metrics> metrics_;
};

}  // namespace CoreGraphics

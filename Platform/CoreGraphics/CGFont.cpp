/*
 * Builds Pango font descriptions for a face and size, maps the platform's font names to a family
 * and style, and measures ascent and descent on demand. The constructor turns every setting into a
 * description that the font owns. FromName only reads style words from the name and then calls the
 * constructor. GetMetrics measures a face and size once and keeps the result in a process-wide map
 * under a mutex, so copies and equal fonts share one Metrics.
 */
#include "Platform/CoreGraphics/CGFont.h"

#include <pango/pangocairo.h>

#include <map>
#include <mutex>
#include <tuple>

#include "Platform/CoreGraphics/CairoHandles.h"
#include "Platform/CoreGraphics/PangoSupport.h"
#include "Platform/Foundation/AsciiText.h"

namespace CoreGraphics {

// Both values are in points, converted from Pango units by dividing by PANGO_SCALE.
struct CGFont::Metrics {
  CGFloat ascender;
  CGFloat descender;
};

namespace {

// Matches any substring, ignoring ASCII case, so "Semibold" counts as bold.
bool ContainsWord(std::string_view name, std::string_view word) {
  return Foundation::AsciiLower(name).find(Foundation::AsciiLower(word)) != std::string::npos;
}

}  // namespace

// A size of zero or below falls back to 12.
CGFont::CGFont(CGFloat size, bool bold, bool italic, Family family)
    : size_(size > 0 ? size : 12), bold_(bold), italic_(italic), family_(family) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family_static(description, FamilyName());
  pango_font_description_set_weight(description, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, italic_ ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
  // The size is absolute (device units, not scaled by resolution). For example, size 12 becomes 12
  // * 1024 Pango units.
  pango_font_description_set_absolute_size(description, size_ * PANGO_SCALE);
  description_.reset(description, pango_font_description_free);
}

CGFont CGFont::FromName(std::string_view name, CGFloat size) {
  Family family = Family::Sans;
  // Mono is checked first, so a name with both "Courier" and "Serif" is monospaced. For example,
  // "Times-BoldItalic" gives serif, bold and italic.
  if (ContainsWord(name, "courier") || ContainsWord(name, "mono")) {
    family = Family::Mono;
  } else if (ContainsWord(name, "times") || ContainsWord(name, "georgia") || ContainsWord(name, "serif")) {
    // "Sans Serif" names the sans family.
    family = ContainsWord(name, "sans") ? Family::Sans : Family::Serif;
  }
  const bool italic = ContainsWord(name, "italic") || ContainsWord(name, "oblique");
  return CGFont(size, ContainsWord(name, "bold"), italic, family);
}

const char* CGFont::FamilyName() const noexcept {
  switch (family_) {
    case Family::Serif: return "DejaVu Serif";
    case Family::Mono: return "DejaVu Sans Mono";
    case Family::Sans: break;
  }
  // Sans falls out of the switch, so any family not listed also gets this name.
  return "DejaVu Sans";
}

const CGFont::Metrics& CGFont::GetMetrics() const {
  // Once this object has its metrics, later calls return them without taking the lock.
  if (metrics_) return *metrics_;
  // Shared across copies and threads: measured once per face and size.
  static std::mutex mutex;
  static std::map<std::tuple<CGFloat, bool, bool, Family>, std::shared_ptr<const Metrics>> cache;
  std::lock_guard lock(mutex);
  // The key holds the same four fields that operator== compares, and operator[] inserts an empty
  // slot on first lookup.
  auto& slot = cache[{size_, bold_, italic_, family_}];
  if (!slot) {
    // The measuring needs a Pango context, which ThreadPangoContext supplies.
    PangoFontMetrics* metrics = pango_context_get_metrics(ThreadPangoContext(), description_.get(), nullptr);
    slot = std::make_shared<const Metrics>(Metrics{pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE),
                                                   pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)});
    pango_font_metrics_unref(metrics);
  }
  metrics_ = slot;
  return *metrics_;
}

CGFloat CGFont::Ascender() const { return GetMetrics().ascender; }
CGFloat CGFont::Descender() const { return GetMetrics().descender; }

}  // namespace CoreGraphics

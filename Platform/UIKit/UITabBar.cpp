/*
 * Draws the tab bar and turns taps into slot indexes. The bounds are split into equal-width slots,
 * one per item: SlotRect gives a slot's rectangle for drawing and SlotAt maps a point back to a
 * slot. A touch counts only when it begins and ends on the same slot, and then the selection
 * handler gets that index. Each item's change observer redraws the bar; SetItems and the
 * destructor clear those observers, so no item keeps calling a bar it has left.
 */
#include "Platform/UIKit/UITabBar.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/CoreGraphics/CGGradient.h"
#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/UITouch.h"

namespace UIKit {
namespace {

constexpr CGFloat kIconSize = 30;
constexpr CGFloat kInset = 2;

const UIFontPtr& TitleFont() {
  // Made once on first use and shared by every bar.
  static const UIFontPtr font = UIFont::BoldSystemFontOfSize(10);
  return font;
}

// Paints `image`'s shape (its alpha) into `box` in the current source.
void FillImageShape(CoreGraphics::CGContext& context, const UIImage& image, const CGRect& box) {
  cairo_t* cr = context.Cairo();
  const CGSize size = image.Size();
  // Scales to fit the box but never enlarges: a 60 x 40 image in a 30 x 30 box gets fit = min(1,
  // 0.5, 0.75) = 0.5 and is drawn 30 x 20.
  const CGFloat fit = std::min({1.0, box.Width() / size.Width, box.Height() / size.Height});
  const CGFloat w = size.Width * fit, h = size.Height * fit;
  cairo_save(cr);
  // Centres the image in the box, with the corner floored to a whole point.
  cairo_translate(cr, std::floor(box.MidX() - w / 2), std::floor(box.MidY() - h / 2));
  // Dividing by the image's scale maps the surface's pixels onto the point size that fit was
  // worked out from.
  cairo_scale(cr, fit / image.Scale(), fit / image.Scale());
  // The mask paints the caller's current source wherever the image has alpha, so the tint comes
  // from the bar and not from the image's own colours.
  cairo_mask_surface(cr, image.CGImage()->Surface(), 0, 0);
  cairo_restore(cr);
}

}  // namespace

UITabBar::UITabBar(ViewKey key, const CGRect& frame) : UIView(key, frame) {
  SetAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
  SetMultipleTouchEnabled(false);
}

UITabBar::~UITabBar() {
  // The observers capture this, so they are cleared to stop an item that outlives the bar from
  // calling it.
  for (const auto& item : items_) item->SetChangeObserver({});
}

void UITabBar::SetItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool) {
  // Items leaving the bar stop redrawing it; an item that stays gets a fresh observer just below.
  for (const auto& item : items_) item->SetChangeObserver({});
  items_ = std::move(items);
  // The destructor takes the observers back, so they may hold `this`.
  for (const auto& item : items_) item->SetChangeObserver([this] { SetNeedsDisplay(); });
  // A selection that is not among the new items is dropped, so nothing is lit for a removed item.
  if (std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_.reset();
  SetNeedsDisplay();
}

void UITabBar::SetSelectedItem(std::shared_ptr<UITabBarItem> item) {
  selected_ = std::move(item);
  SetNeedsDisplay();
}

CGRect UITabBar::SlotRect(std::size_t index) const {
  const CGRect b = Bounds();
  if (items_.empty()) return {};
  // Slots are equal widths: 320 points and 4 items give 80-point slots, with slot 2 starting at x
  // + 160.
  const CGFloat width = b.Width() / static_cast<CGFloat>(items_.size());
  return {b.X() + width * static_cast<CGFloat>(index), b.Y(), width, b.Height()};
}

std::optional<std::size_t> UITabBar::SlotAt(CGPoint point) const {
  if (items_.empty() || !Bounds().Contains(point)) return std::nullopt;
  const CGFloat width = Bounds().Width() / static_cast<CGFloat>(items_.size());
  // Truncation picks the slot; the min keeps a point at the far edge from giving one past the last
  // slot.
  const auto index = static_cast<std::size_t>((point.X - Bounds().X()) / width);
  return std::min(index, items_.size() - 1);
}

void UITabBar::TouchesBegan(const UITouchSet& touches, const UIEvent*) {
  // Remembers the slot where the finger went down; a point outside every slot stores none.
  pressed_ = SlotAt(touches.front()->LocationInView(this));
}

// Moves are ignored: only the start slot and the end slot decide.
void UITabBar::TouchesMoved(const UITouchSet&, const UIEvent*) {}

void UITabBar::TouchesEnded(const UITouchSet& touches, const UIEvent*) {
  const std::optional<std::size_t> slot = SlotAt(touches.front()->LocationInView(this));
  // A tap needs the same slot at both ends: down on slot 1 and up on slot 2 selects nothing, and
  // so does a touch that started off the bar.
  const bool tapped = slot && slot == pressed_;
  // Cleared before the handler runs, since the handler may change the items.
  pressed_.reset();
  if (tapped && selectionHandler_) selectionHandler_(*slot);
}

void UITabBar::TouchesCancelled(const UITouchSet&, const UIEvent*) { pressed_.reset(); }

void UITabBar::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  // The gradient runs from dark grey at the top to black at the bottom, with a near-black middle
  // stop.
  const CoreGraphics::CGColor ground[] = {{0.22, 0.22, 0.22, 1}, {0.05, 0.05, 0.05, 1}, {0, 0, 0, 1}};
  const CGFloat stops[] = {0, 0.5, 1};
  context->SaveGState();
  // The clip keeps the gradient within the bounds; Save and Restore lift the clip again before the
  // items draw.
  context->ClipToRect(b);
  context->DrawLinearGradient(CoreGraphics::CGGradient(ground, stops), {b.MidX(), b.MinY()}, {b.MidX(), b.MaxY()}, 0);
  context->RestoreGState();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const UITabBarItem& item = *items_[i];
    const CGRect slot = SlotRect(i);
    // Compared by pointer: only the very object that was selected is lit, not an equal one.
    const bool lit = items_[i] == selected_;
    if (lit) {
      CoreGraphics::CGPath plate;
      // The selected slot gets a faint white rounded plate, inset 2 points, under its icon and
      // title.
      plate.AddRoundedRect(slot.Inset(kInset, kInset), 3);
      context->AddPath(plate);
      context->SetRGBFillColor(1, 1, 1, 0.15);
      context->FillPath();
    }
    if (item.Image()) {
      if (lit) {
        cairo_set_source_rgba(context->Cairo(), 0.35, 0.7, 1, 1);
      } else {
        cairo_set_source_rgba(context->Cairo(), 0.55, 0.55, 0.55, 1);
      }
      // The icon box is 30 points square, centred across the slot and 3 points below the slot's
      // top.
      FillImageShape(*context, *item.Image(), {slot.MidX() - kIconSize / 2, slot.Y() + 3, kIconSize, kIconSize});
    }
    context->SetRGBFillColor(lit ? 1 : 0.6, lit ? 1 : 0.6, lit ? 1 : 0.6, 1);
    // The title line is 12 points high and sits 14 points above the slot's bottom, inset 2 points
    // at each side. A title that is too wide ends in an ellipsis.
    DrawInRect(item.Title(), {slot.X() + kInset, slot.MaxY() - 14, slot.Width() - 2 * kInset, 12}, *TitleFont(),
               UILineBreakMode::TailTruncation, UITextAlignment::Center);
  }
}

}  // namespace UIKit

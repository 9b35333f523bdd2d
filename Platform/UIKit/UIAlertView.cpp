/*
 * Shows a modal alert box with a title, a message and buttons. Show lists the alert in
 * process-wide registries, centres the box on the key window's area and puts it inside a dimming
 * backdrop view over that window. Only the newest visible alert's backdrop stays unhidden. A
 * button tap runs the clicked handlers and then DismissWithClickedButtonIndex, which unlists the
 * alert, removes its views and runs the dismissed handlers. Any content change recomputes the size
 * with ContentSize and marks the layout stale; LayoutSubviews must place the views with the same
 * measures.
 */
#include "Platform/UIKit/UIAlertView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "Platform/UIKit/UIWindow.h"

namespace UIKit {
namespace {

constexpr CGFloat kPadding = 12;
constexpr CGFloat kButtonHeight = 43;
constexpr CGFloat kButtonGap = 8;

// `visible` holds alerts shown and not yet dismissed, in show order; `shown` holds every alert
// shown since the last ResetShownAlerts. Both hold strong references.
struct Registry {
  std::vector<std::shared_ptr<UIAlertView>> visible;
  std::vector<std::shared_ptr<UIAlertView>> shown;
};

Registry& Alerts() {
  static Registry registry;
  return registry;
}

// Both fonts are made once and used for measuring as well as by the labels, so measured heights
// match what is drawn.
const UIFontPtr& TitleFont() {
  static const UIFontPtr font = UIFont::BoldSystemFontOfSize(18);
  return font;
}

const UIFontPtr& MessageFont() {
  static const UIFontPtr font = UIFont::SystemFontOfSize(16);
  return font;
}

// The alert's own buttons: a glossy plate, darker for the cancel button.
class AlertButton : public UIButton {
 public:
  explicit AlertButton(ViewKey key, bool cancel) : UIButton(key), cancel_(cancel) {
    SetTitleColor(UIColor::WhiteColor());
    SetFont(UIFont::BoldSystemFontOfSize(17));
  }

  void DrawRect(const CGRect&) override {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context) return;
    CoreGraphics::CGPath shape;
    shape.AddRoundedRect(Bounds().Inset(0.5, 0.5), 6);
    context->AddPath(shape);
    // Example: a highlighted cancel button fills with (0.08, 0.16, 0.38), and an idle other button
    // with (0.30, 0.38, 0.60).
    const CGFloat base = cancel_ ? 0.18 : 0.30;
    const CGFloat lift = Highlighted() ? -0.1 : 0;
    context->SetRGBFillColor(base + lift, base + 0.08 + lift, base + 0.3 + lift, 0.95);
    context->SetRGBStrokeColor(1, 1, 1, 0.5);
    context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
  }

 private:
  bool cancel_;
};

std::shared_ptr<UILabel> MakeLabel(const UIFontPtr& font) {
  auto label = MakeView<UILabel>();
  label->SetFont(font);
  label->SetTextColor(UIColor::WhiteColor());
  label->SetBackgroundColor(nullptr);
  label->SetTextAlignment(UITextAlignment::Center);
  label->SetLines(0);
  label->SetLineBreakMode(UILineBreakMode::WordWrap);
  return label;
}

}  // namespace

// The 120-point height holds only until PlaceBox sizes the box to its content.
UIAlertView::UIAlertView(ViewKey key) : UIView(key, CGRect(0, 0, kWidth, 120)) {
  SetBackgroundColor(nullptr);
  titleLabel_ = MakeLabel(TitleFont());
  messageLabel_ = MakeLabel(MessageFont());
  AddSubview(titleLabel_);
  AddSubview(messageLabel_);
}

UIAlertView::UIAlertView(ViewKey key, std::string title, std::string message,
                         std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : UIAlertView(key) {
  SetTitle(std::move(title));
  SetMessage(std::move(message));
  // Added first, the cancel button gets index 0 and so the darker plate.
  if (cancelButtonTitle) cancelIndex_ = AddButton(std::move(*cancelButtonTitle));
  for (auto& other : otherButtonTitles) AddButton(std::move(other));
}

UIAlertView::~UIAlertView() = default;

void UIAlertView::ContentChanged() {
  // Clearing the flag is what lets the next LayoutSubviews place the labels and buttons again.
  contentLaidOut_ = false;
  // A shown box grows or shrinks with its content, so its buttons stay in it.
  if (visible_) PlaceBox();
  SetNeedsLayout();
  SetNeedsDisplay();
}

CGRect UIAlertView::ShownArea() const {
  if (const auto backdrop = backdrop_.lock()) return backdrop->Bounds();
  if (const UIWindow* window = UIWindow::KeyWindow()) return window->Bounds();
  return UIScreen::MainScreen().Bounds();
}

void UIAlertView::PlaceBox() {
  const CGRect area = ShownArea();
  const CGSize size = ContentSize();
  // Flooring keeps the box on whole points. Example: an area 480 high with content 151 high gives
  // y = floor(240 − 75.5) = 164.
  SetFrame({std::floor(area.MidX() - size.Width / 2), std::floor(area.MidY() - size.Height / 2), size.Width,
            size.Height});
}

void UIAlertView::SetTitle(std::string title) {
  title_ = std::move(title);
  titleLabel_->SetText(title_);
  ContentChanged();
}

void UIAlertView::SetMessage(std::string message) {
  message_ = std::move(message);
  messageLabel_->SetText(message_);
  ContentChanged();
}

int UIAlertView::AddButton(std::string title) {
  const int index = static_cast<int>(buttonTitles_.size());
  // The first button (the cancel button of the usual constructor) is the darker one.
  auto button = MakeView<AlertButton>(index == 0);
  button->SetTitle(title);
  button->AddTarget(UIControlEventTouchUpInside, [this, index](UIControl&) { TapButton(index); });
  buttonTitles_.push_back(std::move(title));
  buttons_.push_back(button);
  AddSubview(button);
  ContentChanged();
  return index;
}

std::string UIAlertView::ButtonTitle(int index) const {
  // An index out of range gives an empty title.
  if (index < 0 || index >= NumberOfButtons()) return {};
  return buttonTitles_[static_cast<std::size_t>(index)];
}

// Example: with the cancel button at 0 and two others, the result is 1; with no button but the
// cancel one, it is -1.
int UIAlertView::FirstOtherButtonIndex() const noexcept {
  for (int i = 0; i < NumberOfButtons(); ++i) {
    if (i != cancelIndex_) return i;
  }
  return -1;
}

CGSize UIAlertView::ContentSize() const {
  const CGFloat inner = kWidth - 2 * kPadding;
  CGFloat height = kPadding + 4;
  if (!title_.empty()) height += SizeWithFont(title_, *TitleFont(), CGSize(inner, 1e6)).Height + 6;
  if (!message_.empty()) height += SizeWithFont(message_, *MessageFont(), CGSize(inner, 1e6)).Height + 6;
  // Exactly two buttons share one row; any other count stacks them. Example: three buttons add 12
  // + 3·43 + 2·8 = 157.
  const int rows = NumberOfButtons() == 2 ? 1 : NumberOfButtons();
  if (rows > 0) height += kPadding + rows * kButtonHeight + (rows - 1) * kButtonGap;
  // Example: no title or message and two buttons give 16 + 12 + 43 + 16 = 87.
  return {kWidth, height + kPadding + 4};
}

void UIAlertView::LayoutSubviews() {
  // A frame change alone does not lay out again; only ContentChanged clears this flag.
  if (contentLaidOut_) return;
  contentLaidOut_ = true;
  const CGFloat inner = kWidth - 2 * kPadding;
  CGFloat y = kPadding + 4;
  // These steps must mirror ContentSize, or buttons fall outside the box.
  const CGSize titleSize = title_.empty() ? CGSize() : SizeWithFont(title_, *TitleFont(), CGSize(inner, 1e6));
  titleLabel_->SetFrame({kPadding, y, inner, titleSize.Height});
  if (!title_.empty()) y += titleSize.Height + 6;
  const CGSize messageSize = message_.empty() ? CGSize() : SizeWithFont(message_, *MessageFont(), CGSize(inner, 1e6));
  messageLabel_->SetFrame({kPadding, y, inner, messageSize.Height});
  if (!message_.empty()) y += messageSize.Height + 6;
  y += kPadding;
  if (NumberOfButtons() == 2) {
    // Example: two buttons each take (inner − 8) / 2, with an 8-point gap between them.
    const CGFloat width = (inner - kButtonGap) / 2;
    buttons_[0]->SetFrame({kPadding, y, width, kButtonHeight});
    buttons_[1]->SetFrame({kPadding + width + kButtonGap, y, width, kButtonHeight});
  } else {
    for (const auto& button : buttons_) {
      button->SetFrame({kPadding, y, inner, kButtonHeight});
      y += kButtonHeight + kButtonGap;
    }
  }
}

void UIAlertView::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  CoreGraphics::CGPath shape;
  shape.AddRoundedRect(Bounds().Inset(1.5, 1.5), 10);
  context->AddPath(shape);
  context->SetRGBFillColor(0.05, 0.13, 0.35, 0.88);
  context->SetRGBStrokeColor(1, 1, 1, 0.9);
  context->SetLineWidth(2);
  context->DrawPath(CoreGraphics::CGPathDrawingMode::FillStroke);
}

void UIAlertView::Show() {
  Foundation::AssertMainThread();
  // A second Show of a visible alert does nothing.
  if (visible_) return;
  const std::shared_ptr<UIAlertView> self = std::static_pointer_cast<UIAlertView>(SharedView());
  visible_ = true;
  Alerts().visible.push_back(self);
  Alerts().shown.push_back(self);
  Foundation::Log("Alert shown: ", title_);
  UIWindow* window = UIWindow::KeyWindow();
  // backdrop_ is empty at this point, so the box is centred on the key window, whose bounds the
  // backdrop then takes.
  PlaceBox();
  // Without a key window the alert is listed and placed but sits in no view tree.
  if (window) {
    auto backdrop = MakeView<UIView>(window->Bounds());
    backdrop->SetBackgroundColor(UIColor::FromWhiteAlpha(0, 0.4));
    backdrop->AddSubview(self);
    window->AddSubview(backdrop);
    backdrop_ = backdrop;
  }
  ShowOnlyNewest();
  SetNeedsLayout();
}

void UIAlertView::ShowOnlyNewest() {
  const auto& visible = Alerts().visible;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    // An alert not made shared is listed as null.
    const auto backdrop = visible[i] ? visible[i]->backdrop_.lock() : nullptr;
    // Every backdrop but the last is hidden, so an earlier alert shows again once the newer ones
    // are dismissed.
    if (backdrop) backdrop->SetHidden(i + 1 < visible.size());
  }
}

void UIAlertView::DismissWithClickedButtonIndex(int index, bool) {
  Foundation::AssertMainThread();
  if (!visible_) return;
  // Held until return: unlisting the alert and removing it from its superview may drop the other
  // references to it.
  const std::shared_ptr<UIAlertView> self = std::static_pointer_cast<UIAlertView>(SharedView());
  visible_ = false;
  std::erase(Alerts().visible, self);
  RemoveFromSuperview();
  if (auto backdrop = backdrop_.lock()) backdrop->RemoveFromSuperview();
  backdrop_.reset();
  ShowOnlyNewest();
  // Copied so handlers that add or remove handlers do not disturb the loop.
  const auto handlers = dismissed_;
  for (const Handler& handler : handlers) handler(*this, index);
}

void UIAlertView::TapButton(int index) {
  Foundation::AssertMainThread();
  if (!visible_ || index < 0 || index >= NumberOfButtons()) return;
  const std::shared_ptr<UIAlertView> self = std::static_pointer_cast<UIAlertView>(SharedView());
  const auto handlers = clicked_;
  for (const Handler& handler : handlers) handler(*this, index);
  // The clicked handlers run while the alert is still visible; the dismissed ones run after it is
  // removed.
  DismissWithClickedButtonIndex(index, true);
}

std::vector<std::shared_ptr<UIAlertView>> UIAlertView::VisibleAlerts() { return Alerts().visible; }
std::vector<std::shared_ptr<UIAlertView>> UIAlertView::ShownAlerts() { return Alerts().shown; }

void UIAlertView::ResetShownAlerts() {
  Alerts().shown.clear();
  // Copied because each dismissal erases its alert from the list being walked.
  const auto visible = Alerts().visible;
  for (const auto& alert : visible) alert->DismissWithClickedButtonIndex(alert->CancelButtonIndex(), false);
}

}  // namespace UIKit

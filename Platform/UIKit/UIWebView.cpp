/*
 * Simulates a web view that loads nothing: each load records its address or HTML, takes a new load
 * number, tells the delegate it started, and ends on the run loop's next turn. It fails for any
 * address that is not http(s) and finishes otherwise. When loads are held process-wide, web
 * addresses stay pending until FinishHeldLoad or FailHeldLoad. `pending_` holds the current load
 * number, and End ignores any other number, so stopped or superseded loads never reach the
 * delegate. DrawRect paints white and writes the last address or HTML string shown.
 */
#include "Platform/UIKit/UIWebView.h"

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIStringDrawing.h"

namespace UIKit {

namespace {

bool holdLoads = false;  // main thread only

bool IsWebAddress(const std::string& address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace

UIWebView::UIWebView(ViewKey key, const CGRect& frame) : UIView(key, frame) {
  SetBackgroundColor(UIColor::WhiteColor());
}

UIWebView::~UIWebView() = default;

void UIWebView::HoldLoads(bool hold) noexcept { holdLoads = hold; }

void UIWebView::Start() {
  // Numbers start at 1 and 0 means no load is pending; for example, a third load sets pending_ to
  // 3, so an ending still queued for load 2 is then ignored.
  pending_ = ++lastLoad_;
  held_ = false;
  SetNeedsDisplay();
  if (auto delegate = Delegate()) delegate->DidStartLoad(*this);
}

void UIWebView::End(unsigned load, std::optional<UIWebViewError> error) {
  if (pending_ != load) return;
  pending_ = 0;
  held_ = false;
  const auto self = SharedView();  // a delegate may drop the last owner
  if (auto delegate = Delegate()) {
    if (error) {
      delegate->DidFailLoadWithError(*this, *error);
    } else {
      delegate->DidFinishLoad(*this);
    }
  }
}

void UIWebView::EndOnNextTurn(std::optional<UIWebViewError> error) {
  std::weak_ptr<UIView> weak = SharedView();
  // The load number is taken now, so a StopLoading or a newer load before the next turn makes this
  // ending stale.
  const unsigned load = pending_;
  Foundation::NSRunLoop::Main().InvokeAsync([weak, load, error = std::move(error)] {
    // The weak pointer keeps a queued ending from holding the view alive; once the view is gone,
    // nothing runs.
    if (auto view = std::static_pointer_cast<UIWebView>(weak.lock())) view->End(load, error);
  });
}

void UIWebView::LoadRequest(const std::string& address) {
  addresses_.push_back(address);
  shown_ = address;
  Start();
  if (!IsWebAddress(address)) {
    EndOnNextTurn(UIWebViewError{"The address cannot be shown: " + address});
  } else if (holdLoads) {
    // A held load queues nothing; only FinishHeldLoad or FailHeldLoad ends it.
    held_ = true;
  } else {
    EndOnNextTurn(std::nullopt);
  }
}

void UIWebView::LoadHtmlString(const std::string& html, const std::optional<std::string>&) {
  html_.push_back(html);
  shown_ = html;
  Start();
  EndOnNextTurn(std::nullopt);
}

void UIWebView::StopLoading() {
  ++stops_;
  // Stopping gives the delegate no callback and makes any queued ending stale.
  pending_ = 0;
  held_ = false;
}

bool UIWebView::FinishHeldLoad() {
  if (!held_) return false;
  End(pending_, std::nullopt);
  return true;
}

bool UIWebView::FailHeldLoad(const std::string& description) {
  if (!held_) return false;
  End(pending_, UIWebViewError{description});
  return true;
}

void UIWebView::DrawRect(const CGRect&) {
  auto* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect b = Bounds();
  context->SetRGBFillColor(1, 1, 1, 1);
  context->FillRect(b);
  context->SetRGBFillColor(0, 0, 0, 1);
  // The text is drawn 8 points inside the bounds on each side.
  DrawInRect(shown_, b.Inset(8, 8), *UIFont::SystemFontOfSize(14));
}

}  // namespace UIKit

#pragma once
// Stands in for the platform's web view. There is no page engine: the view
// records what it was asked to load and draws the address, or the HTML
// text, on white.
//
// Loads: LoadRequest with an http or https address tells the delegate
// DidStartLoad at once and DidFinishLoad on the next main-queue turn; any
// other address starts and then fails (DidFailLoadWithError) on that turn.
// LoadHtmlString shows the text and finishes the same way. While
// HoldLoads(true) is in force (tests), address loads stay open until
// FinishHeldLoad or FailHeldLoad ends them. A new load or StopLoading ends
// the open one without telling the delegate. The delegate is held weakly.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UIWebView;

// Why a load failed, as the delegate is told it.
struct UIWebViewError {
  std::string LocalizedDescription;
};

class UIWebViewDelegate {
 public:
  virtual ~UIWebViewDelegate() = default;
  virtual void DidStartLoad(UIWebView&) {}
  virtual void DidFinishLoad(UIWebView&) {}
  virtual void DidFailLoadWithError(UIWebView&, const UIWebViewError&) {}
};

class UIWebView : public UIView {
 public:
  explicit UIWebView(ViewKey key, const CGRect& frame = {});
  ~UIWebView() override;

  // For every web view: address loads wait for FinishHeldLoad/FailHeldLoad.
  static void HoldLoads(bool hold) noexcept;

  void SetDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UIWebViewDelegate> Delegate() const { return delegate_.lock(); }
  bool ScalesPageToFit() const noexcept { return scalesPageToFit_; }
  void SetScalesPageToFit(bool scales) noexcept { scalesPageToFit_ = scales; }

  void LoadRequest(const std::string& address);
  void LoadHtmlString(const std::string& html, const std::optional<std::string>& baseAddress);
  void StopLoading();
  bool Loading() const noexcept { return pending_ != 0; }

  // Ends a held address load; false when none is open.
  bool FinishHeldLoad();
  bool FailHeldLoad(const std::string& description);

  // What was asked, in order.
  const std::vector<std::string>& RequestedAddresses() const noexcept { return addresses_; }
  const std::vector<std::string>& LoadedHtml() const noexcept { return html_; }
  int StopCount() const noexcept { return stops_; }

  void DrawRect(const CGRect& rect) override;

 private:
  // Opens load number `load` and tells the delegate it started.
  void Start();
  // Ends the open load when it is still `load`.
  void End(unsigned load, std::optional<UIWebViewError> error);
  void EndOnNextTurn(std::optional<UIWebViewError> error);

  std::weak_ptr<UIWebViewDelegate> delegate_;
  std::vector<std::string> addresses_;
  std::vector<std::string> html_;
  std::string shown_;
  unsigned lastLoad_ = 0;
  unsigned pending_ = 0;  // the open load's number, 0 for none
  bool held_ = false;
  bool scalesPageToFit_ = false;
  int stops_ = 0;
};

}  // namespace UIKit

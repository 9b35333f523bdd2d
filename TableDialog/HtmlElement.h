#pragma once
// A row that opens a web page: selecting it pushes (or presents) a titled
// controller holding a web view for the row's address. While the page
// loads, the application's network-activity indicator is on and a spinner
// stands at the right of the navigation bar; a failed load shows an error
// page with the (escaped) reason. Leaving the page stops the load and drops
// the web view. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/Net/Url.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWebView.h"
#include "TableDialog/Element.h"

namespace TableDialog {

class HtmlElement : public Element {
 public:
  static constexpr std::string_view kCellKey = "TableDialog.HtmlElement";

  // The controller that shows the page; it names its element weakly and is
  // the web view's delegate.
  class WebViewController : public UIKit::UIViewController, public UIKit::UIWebViewDelegate {
   public:
    explicit WebViewController(const std::shared_ptr<HtmlElement>& container) : container_(container) {}
    // A page still loading counts its network activity out.
    ~WebViewController() override;

    std::shared_ptr<HtmlElement> Container() const noexcept { return container_.lock(); }
    bool Autorotate() const noexcept { return autorotate_; }
    void SetAutorotate(bool autorotate) noexcept { autorotate_ = autorotate; }

    bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) override;
    void ViewWillDisappear(bool animated) override;
    void DidStartLoad(UIKit::UIWebView& web) override;
    void DidFinishLoad(UIKit::UIWebView& web) override;
    void DidFailLoadWithError(UIKit::UIWebView& web, const UIKit::UIWebViewError& error) override;

   private:
    // The load's network activity counted out (once) and spinner gone.
    void LoadEnded();

    std::weak_ptr<HtmlElement> container_;
    bool autorotate_ = false;
    bool countedActivity_ = false;  // a load's network activity is counted in
  };

  HtmlElement(std::optional<std::string> caption, std::string url) : Element(std::move(caption)), url_(std::move(url)) {}
  // A parsed address: the page requested is its normalised text.
  HtmlElement(std::optional<std::string> caption, const Net::Url& url) : HtmlElement(std::move(caption), url.Text()) {}

  const std::string& Url() const noexcept { return url_; }
  void SetUrl(std::string url) { url_ = std::move(url); }
  // The web view while the page is shown.
  const std::shared_ptr<UIKit::UIWebView>& Web() const noexcept { return web_; }
  // Counts one user of the application's network-activity indicator in
  // (on) or out, so a page's load never hides the indicator of another
  // request that still runs.
  static void NetworkActivity(bool on);

  std::shared_ptr<UIKit::UITableViewCell> GetCell(DialogViewController& dialog, UIKit::UITableView& tableView) override;
  void Selected(DialogViewController& dialog, UIKit::UITableView& tableView, UIKit::NSIndexPath path) override;

 private:
  std::string url_;
  std::shared_ptr<UIKit::UIWebView> web_;
};

}  // namespace TableDialog

/*
 * Shows a web page for a row. Selected builds a WebViewController and a full-screen web view,
 * activates the controller through the dialog and starts the load. The controller is the web
 * view's delegate: while a load runs it shows a spinner in its navigation item and counts one
 * network activity, with countedActivity_ recording that count. The count is released on finish,
 * failure, disappearance or destruction. On disappearing it stops and drops the element's web
 * view, so the next selection builds a new one.
 */
#include "TableDialog/HtmlElement.h"

#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITableView.h"
#include "TableDialog/DialogViewController.h"

namespace TableDialog {

namespace {

// The page shown when a load fails; the reason goes in escaped, since it
// may repeat parts of the address or of a server's answer.
constexpr std::string_view kErrorPageStart = "<html><body><h3>The page could not be shown</h3><p>";
constexpr std::string_view kErrorPageEnd = "</p></body></html>";

// Each input byte is examined once, so an "&" produced by an escape is never escaped again; bytes
// of multibyte characters pass unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

using WebViewController = HtmlElement::WebViewController;

bool WebViewController::ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) {
  // With autorotation off, only portrait is accepted.
  return autorotate_ || orientation == UIKit::UIInterfaceOrientation::Portrait;
}

WebViewController::~WebViewController() {
  // Releases a count that a load still holds when the controller goes away.
  if (countedActivity_) NetworkActivity(false);
}

void WebViewController::LoadEnded() {
  if (countedActivity_) NetworkActivity(false);
  // Once the flag is false, a second call releases nothing more.
  countedActivity_ = false;
  NavigationItem()->SetRightBarButtonItem(nullptr);
}

void WebViewController::DidStartLoad(UIKit::UIWebView&) {
  // A start that follows another without an end adds no second count, though its new spinner
  // replaces the old one.
  if (!countedActivity_) NetworkActivity(true);
  countedActivity_ = true;
  auto spinner = UIKit::MakeView<UIKit::UIActivityIndicatorView>(UIKit::UIActivityIndicatorViewStyle::White);
  spinner->StartAnimating();
  NavigationItem()->SetRightBarButtonItem(std::make_shared<UIKit::UIBarButtonItem>(std::move(spinner)));
}

void WebViewController::DidFinishLoad(UIKit::UIWebView&) { LoadEnded(); }

void WebViewController::DidFailLoadWithError(UIKit::UIWebView& web, const UIKit::UIWebViewError& error) {
  LoadEnded();
  const auto element = Container();
  // A failure reported by a web view the element no longer holds, whether dropped on disappearing
  // or replaced by a later selection, shows no error page.
  if (!element || element->web_.get() != &web) return;
  web.LoadHtmlString(std::string(kErrorPageStart) + EscapeHtml(error.LocalizedDescription) + std::string(kErrorPageEnd),
                     std::nullopt);
}

void WebViewController::ViewWillDisappear(bool animated) {
  UIViewController::ViewWillDisappear(animated);
  const auto element = Container();
  // Nothing is left to stop once the web view has been dropped.
  if (!element || !element->web_) return;
  // A stopped load tells nobody, so its activity is counted out here.
  LoadEnded();
  // Stopped before it is removed and released, so no load of the dropped view goes on.
  element->web_->StopLoading();
  element->web_->RemoveFromSuperview();
  element->web_.reset();
}

void HtmlElement::NetworkActivity(bool on) {
  auto& application = UIKit::UIApplication::SharedApplication();
  // Every Begin here is matched by one End through countedActivity_.
  on ? application.BeginNetworkActivity() : application.EndNetworkActivity();
}

std::shared_ptr<UIKit::UITableViewCell> HtmlElement::GetCell(DialogViewController&, UIKit::UITableView& tableView) {
  // Only a new cell gets its selection style; the accessory and caption are set on every cell, new
  // or reused.
  auto cell = tableView.DequeueReusableCellWithIdentifier(kCellKey);
  if (!cell) {
    cell = UIKit::MakeView<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::Default, std::string(kCellKey));
    cell->SetSelectionStyle(UIKit::UITableViewCellSelectionStyle::Blue);
  }
  cell->SetAccessoryType(UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
  cell->TextLabel()->SetText(Caption().value_or(std::string()));
  return cell;
}

void HtmlElement::Selected(DialogViewController& dialog, UIKit::UITableView&, UIKit::NSIndexPath) {
  auto controller = std::make_shared<WebViewController>(std::static_pointer_cast<HtmlElement>(shared_from_this()));
  controller->SetAutorotate(dialog.Autorotate());
  // Sized to the screen at first; the autoresizing mask then keeps it fitted to the controller's
  // view.
  web_ = UIKit::MakeView<UIKit::UIWebView>(UIKit::UIScreen::MainScreen().Bounds());
  web_->SetBackgroundColor(UIKit::UIColor::WhiteColor());
  web_->SetScalesPageToFit(true);
  web_->SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleWidth | UIKit::UIViewAutoresizingFlexibleHeight);
  web_->SetDelegate(std::static_pointer_cast<UIKit::UIWebViewDelegate>(controller));
  controller->SetTitle(Caption().value_or(std::string()));
  controller->View()->AddSubview(web_);
  // Keep the web view: showing the controller may already reach the table.
  const auto web = web_;
  dialog.ActivateController(controller);
  // The load starts only after the controller has been activated, and through the local copy
  // rather than web_.
  web->LoadRequest(url_);
}

}  // namespace TableDialog

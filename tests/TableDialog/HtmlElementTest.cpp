// The web row: opening its page, the activity shown while it loads, the
// error page, and what leaving the page does. Loads are held by the web
// view stand-in where a test ends them itself.

#include <gtest/gtest.h>

#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationItem.h"
#include "TableDialog/HtmlElement.h"
#include "tests/TableDialog/DialogFixture.h"

namespace TableDialog {
namespace {

// Shows a one-row About dialog with a Help link, opens it, and keeps the pushed page and its web
// view for the checks.
class HtmlElementTest : public DialogFixture {
 protected:
  // HoldLoads is class-wide state. Turning it off here stops held loads from carrying over into
  // later tests.
  ~HtmlElementTest() override { UIKit::UIWebView::HoldLoads(false); }

  void ShowPage(const std::string& url) { ShowPage(std::make_shared<HtmlElement>("Help", url)); }
  // Checks that the row looks tappable, taps it, and takes the pushed page and web view. A failed
  // ASSERT here returns from this helper only, and the test goes on.
  void ShowPage(std::shared_ptr<HtmlElement> element) {
    html = std::move(element);
    auto root = std::make_shared<RootElement>("About");
    root->Add(std::make_shared<Section>("Links"));
    (*root)[0]->Add(html);
    dialog = std::make_shared<DialogViewController>(root);
    Show(dialog);
    const auto cell = html->GetActiveCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->AccessoryType(), UIKit::UITableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(cell->SelectionStyle(), UIKit::UITableViewCellSelectionStyle::Blue);
    ui->Tap(*ui->FindByText("Help"));
    // The dynamic_cast yields null unless the pushed controller is the element's web page
    // controller.
    page = dynamic_cast<HtmlElement::WebViewController*>(navigation->TopViewController());
    ASSERT_NE(page, nullptr);
    web = html->Web();
    ASSERT_NE(web, nullptr);
  }
  // Reads the application-wide network activity indicator. Other requests can keep it on too.
  static bool Indicator() { return UIKit::UIApplication::SharedApplication().NetworkActivityIndicatorVisible(); }
  // True only when the page's right bar item holds an animating white activity indicator.
  bool Spinning() const {
    const auto& item = page->NavigationItem()->RightBarButtonItem();
    const auto spinner = item ? std::dynamic_pointer_cast<UIKit::UIActivityIndicatorView>(item->CustomView()) : nullptr;
    return spinner && spinner->IsAnimating() && spinner->Style() == UIKit::UIActivityIndicatorViewStyle::White;
  }

  std::shared_ptr<HtmlElement> html;
  std::shared_ptr<DialogViewController> dialog;
  HtmlElement::WebViewController* page = nullptr;
  std::shared_ptr<UIKit::UIWebView> web;
};

TEST_F(HtmlElementTest, SelectingPushesATitledPageWhoseLoadShowsActivityUntilItFinishes) {
  // Held loads stay in progress until the test finishes or fails them, so the in-load state can be
  // checked.
  UIKit::UIWebView::HoldLoads(true);
  ShowPage("https://example.org/help");
  EXPECT_EQ(page->Title(), "Help");
  EXPECT_EQ(page->Container(), html);
  EXPECT_EQ(web->RequestedAddresses(), std::vector<std::string>{"https://example.org/help"});
  EXPECT_TRUE(web->ScalesPageToFit());
  EXPECT_EQ(web->Superview(), page->View().get());
  EXPECT_TRUE(Indicator());
  EXPECT_TRUE(Spinning());

  // Once the load finishes, the indicator goes off and the spinner item is removed. No error page
  // is loaded.
  ASSERT_TRUE(web->FinishHeldLoad());
  EXPECT_FALSE(Indicator());
  EXPECT_EQ(page->NavigationItem()->RightBarButtonItem(), nullptr);
  EXPECT_TRUE(web->LoadedHtml().empty());
}

TEST_F(HtmlElementTest, ARowMadeFromAParsedAddressOpensItsNormalisedText) {
  UIKit::UIWebView::HoldLoads(true);
  const auto address = Net::Url::TryParse("HTTPS://example.org");
  ASSERT_TRUE(address);
  ShowPage(std::make_shared<HtmlElement>("Help", *address));
  EXPECT_EQ(html->Url(), "https://example.org/");
  EXPECT_EQ(web->RequestedAddresses(), std::vector<std::string>{"https://example.org/"});
  EXPECT_TRUE(Spinning());
  ASSERT_TRUE(web->FinishHeldLoad());
  EXPECT_FALSE(Indicator());
}

TEST_F(HtmlElementTest, AnUnheldLoadFinishesOnTheNextTurnAndOtherAddressesFail) {
  struct Case {
    std::string url;
    bool fails;
  };
  // Loads that are not held end on the next turn. The http address succeeds with nothing loaded as
  // HTML, while the ftp address fails and loads exactly one error page.
  for (const Case& c : {Case{"http://127.0.0.1:8642/help", false}, Case{"ftp://example.org/file", true}}) {
    ShowPage(c.url);
    ui->Settle();
    EXPECT_FALSE(Indicator()) << c.url;
    EXPECT_FALSE(Spinning()) << c.url;
    EXPECT_EQ(web->LoadedHtml().size(), c.fails ? 1u : 0u) << c.url;
    // Popping the page lets the next case push its own page from the dialog.
    navigation->PopViewControllerAnimated(false);
    ui->Settle();
  }
}

TEST_F(HtmlElementTest, AFailureShowsItsReasonEscapedInTheErrorPage) {
  UIKit::UIWebView::HoldLoads(true);
  ShowPage("https://example.org/help");
  ASSERT_TRUE(web->FailHeldLoad("Bad <script>alert('x')</script> & more"));
  ASSERT_EQ(web->LoadedHtml().size(), 1u);
  const std::string& shown = web->LoadedHtml()[0];
  EXPECT_EQ(shown.find("<script>"), std::string::npos);
  // Each of <, >, ' and & must show as an entity, so the reason is displayed as text and never
  // runs as markup.
  EXPECT_NE(shown.find("Bad &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more"), std::string::npos) << shown;
  // The error page is a load of its own, over on the next turn.
  ui->Settle();
  EXPECT_FALSE(Indicator());
  EXPECT_FALSE(Spinning());
}

TEST_F(HtmlElementTest, LeavingThePageStopsTheLoadAndDropsTheWebView) {
  UIKit::UIWebView::HoldLoads(true);
  ShowPage("https://example.org/slow");
  ASSERT_TRUE(Indicator());
  navigation->PopViewControllerAnimated(false);
  ui->Settle();
  // Popping stops the load exactly once. The element and the page's view both let go of the web
  // view, while `web` still holds it for these checks.
  EXPECT_EQ(web->StopCount(), 1);
  EXPECT_EQ(html->Web(), nullptr);
  EXPECT_EQ(web->Superview(), nullptr);
  EXPECT_FALSE(Indicator()) << "a stopped load leaves no activity shown";
  EXPECT_FALSE(web->FinishHeldLoad()) << "the stopped load is over";
}

// Another request that runs through a page's load, its error page and the
// leaving of the page keeps the indicator on.
TEST_F(HtmlElementTest, APageNeverHidesTheActivityOfAnotherRequest) {
  // Another request holds the indicator on. The page's own begin and end must balance, so they
  // never switch it off under that request.
  auto& application = UIKit::UIApplication::SharedApplication();
  application.BeginNetworkActivity();
  UIKit::UIWebView::HoldLoads(true);
  ShowPage("https://example.org/help");
  ASSERT_TRUE(web->FailHeldLoad("refused"));
  ui->Settle();
  EXPECT_TRUE(Indicator()) << "the other request still runs";
  navigation->PopViewControllerAnimated(false);
  ui->Settle();
  EXPECT_TRUE(Indicator());
  // Only when the other request ends does the indicator go off.
  application.EndNetworkActivity();
  EXPECT_FALSE(Indicator());
}

TEST_F(HtmlElementTest, ThePageTurnsOnlyWhenTheShowingDialogDoes) {
  // In both settings the page copies the dialog's autorotation for landscape, and portrait is
  // allowed in either case.
  for (const bool autorotate : {false, true}) {
    html = std::make_shared<HtmlElement>("Help", "https://example.org/help");
    auto root = std::make_shared<RootElement>("About");
    root->Add(std::make_shared<Section>("Links"));
    (*root)[0]->Add(html);
    dialog = std::make_shared<DialogViewController>(root);
    dialog->SetAutorotate(autorotate);
    Show(dialog);
    ui->Tap(*ui->FindByText("Help"));
    page = dynamic_cast<HtmlElement::WebViewController*>(navigation->TopViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Autorotate(), autorotate);
    EXPECT_EQ(page->ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation::LandscapeLeft), autorotate);
    EXPECT_TRUE(page->ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation::Portrait));
    // Lets the push finish before the next case shows a new dialog.
    ui->Settle();
  }
}

}  // namespace
}  // namespace TableDialog

/*
 * Checks that a search bar reports its delegate callbacks in the order of a real search, with the
 * delegate toggling Cancel and resigning as a list screen does. It also checks that becoming and
 * resigning first responder in code begin and end editing only once each.
 */
#include <gtest/gtest.h>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

// Behaves as the list screens' search delegate does.
class ScreenLikeDelegate : public UISearchBarDelegate {
 public:
  void TextDidBeginEditing(UISearchBar& bar) override {
    events.push_back("began");
    // The test relies on this call: Cancel starts hidden and appears only once editing begins.
    bar.SetShowsCancelButton(true);
  }
  void TextDidEndEditing(UISearchBar& bar) override {
    events.push_back("ended");
    bar.SetShowsCancelButton(false);
  }
  void TextDidChange(UISearchBar&, const std::string& text) override { events.push_back("text " + text); }
  void SearchButtonClicked(UISearchBar& bar) override { events.push_back("search " + bar.Text()); }
  void CancelButtonClicked(UISearchBar& bar) override {
    events.push_back("cancel");
    // Resigning here is what makes "ended" follow "cancel" in the expected sequence.
    bar.ResignFirstResponder();
  }
  std::vector<std::string> events;
};

class SearchBarTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Resets the shared application so the window made key here does not carry into the next test.
  ~SearchBarTest() override { UIApplication::ResetShared(); }
};

TEST_F(SearchBarTest, CallbacksComeInTheOrderOfASearch) {
  auto window = UIKit::MakeView<UIWindow>();
  auto bar = UIKit::MakeView<UISearchBar>(CGRect(0, 0, 320, 44));
  bar->SetPlaceholder("Search");
  auto delegate = std::make_shared<ScreenLikeDelegate>();
  bar->SetDelegate(delegate);
  window->AddSubview(bar);
  window->MakeKeyAndVisible();
  MelodeckTest::UIKitDriver ui(window.get());
  ui.Settle();
  EXPECT_EQ(ui.FindByText("Search"), bar->TextField());
  EXPECT_TRUE(bar->CancelButton()->Hidden());

  ui.Tap(*bar->TextField());
  EXPECT_TRUE(bar->IsFirstResponder() || bar->TextField()->IsFirstResponder());
  EXPECT_FALSE(bar->CancelButton()->Hidden());
  // With Cancel shown, the text field must end left of the button rather than lie under it.
  EXPECT_LT(bar->TextField()->Frame().MaxX(), bar->CancelButton()->Frame().X());
  ui.Type("ja");
  ui.Return();
  EXPECT_TRUE(bar->TextField()->IsFirstResponder());
  // SetText in code sends no TextDidChange, so the list holds only "text j" and "text ja", and no
  // "text jazz".
  bar->SetText("jazz");  // silent
  ui.Tap(*bar->CancelButton());
  EXPECT_EQ(delegate->events,
            (std::vector<std::string>{"began", "text j", "text ja", "search ja", "cancel", "ended"}));
  EXPECT_TRUE(bar->CancelButton()->Hidden());
  EXPECT_FALSE(bar->TextField()->IsFirstResponder());

  // In code: becoming and resigning first responder begin and end editing.
  delegate->events.clear();
  EXPECT_TRUE(bar->BecomeFirstResponder());
  // A second call while already first responder still returns true but must not send a second
  // "began".
  EXPECT_TRUE(bar->BecomeFirstResponder());
  EXPECT_TRUE(bar->ResignFirstResponder());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"began", "ended"}));
}

}  // namespace
}  // namespace UIKit

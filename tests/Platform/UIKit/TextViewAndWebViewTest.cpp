// The multi-line text view (typing, the return key, a delegate that refuses
// changes), the web view's recorded loads and the order it tells its
// delegate, and the picker's file list.

#include <gtest/gtest.h>

#include <fstream>

#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIWebView.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/UIKitDriver.h"

namespace UIKit {
namespace {

// Making the window key and visible lets taps reach its views and lets it keep a first responder.
// The destructor turns load holding off because HoldLoads is set on the class, not on one view,
// and would otherwise carry into later tests.
class TextViewAndWebViewTest : public MelodeckTest::MainQueueFixture {
 protected:
  TextViewAndWebViewTest() { window->MakeKeyAndVisible(); }
  ~TextViewAndWebViewTest() override { UIWebView::HoldLoads(false); }

  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>();
  // The driver sends taps, typing and drags into this window.
  MelodeckTest::UIKitDriver ui{window.get()};
};

// Refuses changes that would hold a '#'; records what it was offered.
class HashRefuser : public UITextViewDelegate {
 public:
  // Records each offer as "location+length:replacement" and refuses any replacement containing
  // '#'.
  bool ShouldChangeTextInRange(UITextView&, std::size_t location, std::size_t length,
                               std::string_view replacement) override {
    offered.push_back(std::to_string(location) + "+" + std::to_string(length) + ":" + std::string(replacement));
    return replacement.find('#') == std::string_view::npos;
  }
  void DidChange(UITextView&) override { ++changes; }
  std::vector<std::string> offered;
  int changes = 0;
};

TEST_F(TextViewAndWebViewTest, ATappedTextViewTakesTypingAndReturnAsANewlineThroughItsDelegate) {
  auto text = UIKit::MakeView<UITextView>(CGRect{0, 0, 200, 100});
  window->AddSubview(text);
  auto delegate = std::make_shared<HashRefuser>();
  text->SetDelegate(delegate);
  // Typing is refused before a tap has made the view first responder.
  EXPECT_FALSE(ui.Type("x")) << "not first responder yet";
  ui.Tap(*text);
  ASSERT_EQ(window->FirstResponder(), text);
  // Offsets are byte counts: "é" takes two bytes in UTF-8, so the newline is offered at 3, not 2.
  ui.Type("hé");
  ui.Return();
  // The '#' is refused and not inserted, so "!" is offered at the same offset, 4.
  ui.Type("#");
  ui.Type("!");
  EXPECT_EQ(text->Text(), "hé\n!");
  ui.Backspace();
  ui.Backspace();
  EXPECT_EQ(text->Text(), "hé");
  // The backspaces are offered as empty replacements: first "!" at 4, then the newline at 3.
  EXPECT_EQ(delegate->offered,
            (std::vector<std::string>{"0+0:h", "1+0:é", "3+0:\n", "4+0:#", "4+0:!", "4+1:", "3+1:"}));
  // Six changes: h, é, the newline, !, and the two backspaces. The refused '#' makes none.
  EXPECT_EQ(delegate->changes, 6);

  // A view that is not editable ignores typing even though it is still first responder.
  text->SetEditable(false);
  ui.Type("z");
  EXPECT_EQ(text->Text(), "hé");
}

TEST_F(TextViewAndWebViewTest, ATextViewInAScrollViewKeepsItsTouchesSoTheScrollViewStillScrolls) {
  auto scroll = UIKit::MakeView<UIScrollView>(CGRect{0, 0, 320, 400});
  scroll->SetContentSize({320, 1000});
  window->AddSubview(scroll);
  auto text = UIKit::MakeView<UITextView>(CGRect{0, 0, 320, 100});
  scroll->AddSubview(text);
  ui.Tap(*text);
  EXPECT_EQ(window->FirstResponder(), text);
  // The tap made the text view first responder without leaving the scroll view tracking.
  EXPECT_FALSE(scroll->Tracking());
  // A drag below the text view moves the content by what the finger moved.
  ui.DragInWindow({160, 300}, {160, 200});
  EXPECT_EQ(scroll->ContentOffset(), CGPoint(0, 100));
}

// Tells the order of what the web view reports.
class RecordingWebDelegate : public UIWebViewDelegate {
 public:
  void DidStartLoad(UIWebView&) override { told.push_back("start"); }
  void DidFinishLoad(UIWebView&) override { told.push_back("finish"); }
  void DidFailLoadWithError(UIWebView&, const UIWebViewError& error) override {
    told.push_back("fail: " + error.LocalizedDescription);
  }
  std::vector<std::string> told;
};

TEST_F(TextViewAndWebViewTest, WebLoadsStartAtOnceAndEndOnTheNextTurnOrWhenATestEndsThem) {
  auto web = UIKit::MakeView<UIWebView>();
  auto delegate = std::make_shared<RecordingWebDelegate>();
  web->SetDelegate(delegate);

  // Start is reported at once; finish only comes once the main queue is pumped.
  web->LoadRequest("https://example.org/");
  EXPECT_EQ(delegate->told, std::vector<std::string>{"start"});
  EXPECT_TRUE(web->Loading());
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(delegate->told, (std::vector<std::string>{"start", "finish"}));

  // A file address load starts and then fails on the next turn, bringing the record to four
  // entries.
  web->LoadRequest("file:///etc/passwd");
  MelodeckTest::PumpUntilIdle();
  ASSERT_EQ(delegate->told.size(), 4u);
  EXPECT_EQ(delegate->told[3].rfind("fail: ", 0), 0u);

  // With loads held, pumping leaves the load open until FailHeldLoad ends it. A second call finds
  // nothing held and returns false.
  UIWebView::HoldLoads(true);
  web->LoadRequest("http://127.0.0.1/held");
  MelodeckTest::PumpUntilIdle();
  EXPECT_TRUE(web->Loading()) << "held";
  EXPECT_TRUE(web->FailHeldLoad("offline"));
  EXPECT_EQ(delegate->told.back(), "fail: offline");
  EXPECT_FALSE(web->FailHeldLoad("again"));

  // Stopping, or loading anew, ends the open load silently.
  web->LoadRequest("http://127.0.0.1/first");
  web->LoadHtmlString("<p>page</p>", std::nullopt);
  web->StopLoading();
  MelodeckTest::PumpUntilIdle();
  // Eight is the six entries so far plus the two new starts; the superseded and the stopped loads
  // report no end.
  EXPECT_EQ(delegate->told.size(), 8u) << "two starts, no ends";
  EXPECT_FALSE(web->Loading());
  // Only LoadRequest addresses are listed, in call order; the HTML string is listed separately by
  // LoadedHtml.
  EXPECT_EQ(web->RequestedAddresses(), (std::vector<std::string>{"https://example.org/", "file:///etc/passwd",
                                                                 "http://127.0.0.1/held", "http://127.0.0.1/first"}));
  EXPECT_EQ(web->LoadedHtml(), std::vector<std::string>{"<p>page</p>"});
  EXPECT_EQ(web->StopCount(), 1);
}

TEST_F(TextViewAndWebViewTest, ThePickerListsPngAndJpegFilesByNameAndNothingForAMissingFolder) {
  MelodeckTest::TempAppRoot folder;
  // The extension check ignores case ("b.JPG"), gif and txt files are left out, and the directory
  // named "f.png" is skipped too.
  for (const char* name : {"b.JPG", "a.png", "c.jpeg", "d.gif", "e.txt"}) std::ofstream(folder.Path() / name) << "x";
  std::filesystem::create_directory(folder.Path() / "f.png");
  auto picker = std::make_shared<UIImagePickerController>();
  EXPECT_EQ(picker->Folder(), UIImagePickerController::DefaultFolder());
  picker->SetFolder(folder.Path());
  // Results are ordered by name.
  EXPECT_EQ(picker->PictureFiles(), (std::vector<std::filesystem::path>{folder.Path() / "a.png", folder.Path() / "b.JPG",
                                                                         folder.Path() / "c.jpeg"}));
  picker->SetFolder(folder.Path() / "missing");
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(picker->PictureFiles().empty());
}

}  // namespace
}  // namespace UIKit

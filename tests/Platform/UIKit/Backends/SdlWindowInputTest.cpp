// The window's own input, through a real SDL window on a private X display:
// real X clients (xdotool, xclip) give the X server the wheel, the keys and
// the clipboard, and SDL hands them to the window backend, as a person's
// mouse and keyboard do. The window holds a list, a picker and two text
// fields (the second secure) over a plain view.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIWheelInput.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/support/MainQueue.h"
#include "tests/support/PrivateXServer.h"

// The X and SDL client libraries keep allocations until exit that the leak
// checker cannot tell from leaks; the headless runs of the same code are
// leak-checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libX11.so\nleak:libSDL2\nleak:libxcb\nleak:libdbus\n";
}

namespace UIKit {
namespace {

using MelodeckTest::RunXClient;

class Rows : public UITableViewDataSource {
 public:
  int NumberOfRowsInSection(UITableView&, int) override { return 100; }
  std::shared_ptr<UITableViewCell> CellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
    auto cell = table.DequeueReusableCellWithIdentifier("row");
    if (!cell) cell = UIKit::MakeView<UITableViewCell>(UITableViewCellStyle::Default, "row");
    cell->TextLabel()->SetText("Row " + std::to_string(path.Row));
    return cell;
  }
};

class Numbers : public UIPickerViewModel {
 public:
  int NumberOfComponents(UIPickerView&) override { return 1; }
  int NumberOfRowsInComponent(UIPickerView&, int) override { return 30; }
  std::string TitleForRow(UIPickerView&, int row, int) override { return std::to_string(row); }
  void DidSelectRow(UIPickerView&, int row, int) override {
    selected = row;
    if (onSelect) onSelect();
  }
  int selected = -1;
  std::function<void()> onSelect;
};

class SdlWindowInputTest : public MelodeckTest::MainQueueFixture {
 protected:
  SdlWindowInputTest() {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    list->SetDataSource(rows);
    picker->SetModel(numbers);
    secure->SetSecureTextEntry(true);
    window->AddSubview(list);
    window->AddSubview(picker);
    window->AddSubview(plain);
    plain->AddSubview(field);
    plain->AddSubview(secure);
    window->MakeKeyAndVisible();
    presenter = Backends::OpenPresenter();
    EXPECT_EQ(presenter->Name(), "sdl");
    id = RunXClient("xdotool search --sync --name '^Melodeck$' | head -n 1");
    id.erase(id.find_last_not_of("\n") + 1);
    // Keys go to the window with the input focus.
    RunXClient("xdotool windowfocus --sync " + id);
  }
  ~SdlWindowInputTest() override {
    presenter.reset();
    UIApplication::ResetShared();
    unsetenv("SDL_VIDEODRIVER");
  }

  // `button` clicked `times` with the pointer at `x`, `y` (window points at
  // scale 1): 4 and 5 are a wheel's notches up and down, 6 and 7 left and
  // right.
  void Wheel(int x, int y, int button, int times = 1) {
    RunXClient("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
               " click --repeat " + std::to_string(times) + " --delay 20 " + std::to_string(button));
  }
  void Key(const std::string& keys) { RunXClient("xdotool key --delay 20 " + keys); }
  // Pumps the main queue (the window polls SDL from it) until `condition`.
  bool Until(const std::function<bool()>& condition) { return MelodeckTest::PumpUntil(condition); }
  MelodeckTest::PrivateXServer x{640, 960};
  std::shared_ptr<UIWindow> window = UIKit::MakeView<UIWindow>();
  std::shared_ptr<UITableView> list = UIKit::MakeView<UITableView>(CGRect(0, 0, 320, 200));
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<UIPickerView> picker = UIKit::MakeView<UIPickerView>(CGRect(0, 200, 320, 216));
  std::shared_ptr<Numbers> numbers = std::make_shared<Numbers>();
  std::shared_ptr<UIView> plain = UIKit::MakeView<UIView>(CGRect(0, 416, 320, 64));
  std::shared_ptr<UITextField> field = UIKit::MakeView<UITextField>(CGRect(10, 10, 140, 30));
  std::shared_ptr<UITextField> secure = UIKit::MakeView<UITextField>(CGRect(170, 10, 140, 30));
  std::unique_ptr<Backends::Presenter> presenter;
  std::string id;
};

TEST_F(SdlWindowInputTest, TheWheelScrollsTheViewUnderThePointerWithinTheBoundsOfADrag) {
  const CGFloat notch = UIWheelInput::kPointsPerNotch;
  Wheel(160, 100, 5);
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y == notch; })) << list->ContentOffset().Y;
  // Up past the top stops there, never beyond (where a pull would begin).
  Wheel(160, 100, 4, 3);
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y == 0; })) << list->ContentOffset().Y;
  // Sideways: the list does not scroll that way. (The X server delivers in
  // order: once the notch after them has scrolled, they were handled.)
  Wheel(160, 100, 7, 2);
  Wheel(160, 100, 5);
  ASSERT_TRUE(Until([&] { return list->ContentOffset() == CGPoint(0, notch); })) << list->ContentOffset().X;
  Wheel(160, 100, 4);
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y == 0; }));

  // Over the picker: it turns, a row for each row height.
  Wheel(160, 300, 5);
  ASSERT_TRUE(Until([&] { return numbers->selected == 3; })) << numbers->selected;
  Wheel(160, 300, 4);
  ASSERT_TRUE(Until([&] { return numbers->selected == 0; })) << numbers->selected;

  // Over a view that does not scroll nothing moves, neither the views
  // beside it.
  Wheel(160, 470, 5, 2);
  Wheel(160, 100, 5);
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y > 0; }));
  EXPECT_EQ(list->ContentOffset().Y, notch);
  EXPECT_EQ(picker->SelectedRowInComponent(0), 0);
}

// The window is drawn into SDL's window surface by the CPU: drawing loads
// none of OpenGL's libraries (which bring Mesa and LLVM).
TEST_F(SdlWindowInputTest, DrawingTheWindowLoadsNoOpenGlLibrary) {
  // A scroll redraws the window; the presenter draws right after the events
  // it handled, so the frame is drawn once the offset has moved.
  Wheel(160, 100, 5);
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y > 0; }));
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    for (const char* name : {"libGL", "libEGL", "libgallium", "mesa", "LLVM", "_dri.so"}) {
      EXPECT_EQ(line.find(name), std::string::npos) << line;
    }
  }
}

// The program's own loop sleeps until a timer or a post is due: input
// wakes it through the display connection and is handled at once.
TEST_F(SdlWindowInputTest, InputWakesTheSleepingMainQueue) {
  Foundation::NSRunLoop& loop = Foundation::NSRunLoop::Main();
  bool gaveUp = false;
  const auto giveUp = Foundation::NSTimer::ScheduledTimer(std::chrono::seconds(20), false, [&] {
    gaveUp = true;
    loop.Stop();
  });
  numbers->onSelect = [&] { loop.Stop(); };
  MelodeckTest::PumpUntilIdle();  // the first frame drawn
  // Sent from the loop's first round: the X client starts while the loop
  // goes to sleep.
  std::future<void> wheel;
  const auto send = Foundation::NSTimer::ScheduledTimer(std::chrono::milliseconds(0), false, [&] {
    wheel = std::async(std::launch::async, [&] { Wheel(160, 300, 5); });
  });
  loop.Run();
  wheel.get();
  giveUp->Invalidate();
  EXPECT_FALSE(gaveUp) << "the wheel did not wake the queue";
  EXPECT_EQ(numbers->selected, 3);
}

TEST_F(SdlWindowInputTest, PagingKeysMoveTheFrontList) {
  const auto end = [&] { return list->MaximumContentOffset().Y; };
  Key("Next");
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y == 200; })) << list->ContentOffset().Y;
  Key("End");
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y == end(); })) << list->ContentOffset().Y;
  Key("Prior");
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y == end() - 200; })) << list->ContentOffset().Y;
  Key("Home");
  ASSERT_TRUE(Until([&] { return list->ContentOffset().Y == 0; })) << list->ContentOffset().Y;
}

TEST_F(SdlWindowInputTest, EscapeTapsTheAlertsCancelButton) {
  auto alert = UIKit::MakeView<UIAlertView>("Leave?", "", "Stay", std::vector<std::string>{"Leave"});
  int clicked = -1;
  alert->AddClickedHandler([&](UIAlertView&, int index) { clicked = index; });
  alert->Show();
  Key("Escape");
  ASSERT_TRUE(Until([&] { return !alert->Visible(); }));
  EXPECT_EQ(clicked, alert->CancelButtonIndex());
}

TEST_F(SdlWindowInputTest, TabMovesBetweenTheFieldsAndTheClipboardPastesAndCopies) {
  Key("Tab");
  ASSERT_TRUE(Until([&] { return field->IsFirstResponder(); }));
  Key("Tab");
  ASSERT_TRUE(Until([&] { return secure->IsFirstResponder(); }));

  // A paste into the secure field, its line break left out (no Return).
  RunXClient("printf 'pass w0rd\\n' | xclip -selection clipboard -i >/dev/null 2>&1");
  Key("ctrl+v");
  ASSERT_TRUE(Until([&] { return secure->Text() == "pass w0rd"; })) << secure->Text();
  EXPECT_TRUE(secure->IsFirstResponder());

  // Nothing is copied from the secure field; the other one's text is. (The
  // key after Ctrl+C is handled after it: once it has acted, so has Ctrl+C.)
  // The clipboard's owner may be this process, which answers while it pumps.
  const auto clipboard = [&] {
    auto read = std::async(std::launch::async, [] { return RunXClient("xclip -selection clipboard -o"); });
    EXPECT_TRUE(Until([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return read.get();
  };
  field->SetText("an address");
  Key("ctrl+c shift+Tab");
  ASSERT_TRUE(Until([&] { return field->IsFirstResponder(); }));
  EXPECT_EQ(clipboard(), "pass w0rd\n");
  Key("ctrl+c Tab");
  ASSERT_TRUE(Until([&] { return secure->IsFirstResponder(); }));
  EXPECT_EQ(clipboard(), "an address");
}

}  // namespace
}  // namespace UIKit

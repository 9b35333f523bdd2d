// The program in a real window on a private X display, driven as a desktop
// user drives it: real X clients (xdotool, xclip) give the X server the
// keys, the wheel and the clipboard, and SDL hands them to the window. A
// first start: the password is pasted into the sign-in screen (a wrong one
// first, whose alert Escape closes), then the lists scroll under the wheel
// and the paging keys, Escape closes the song pop-up and the settings
// screen, and over the player screen the wheel moves nothing.

#include <gtest/gtest.h>

#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Screens/PopUp/PopUpView.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Account/SignInScreen.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIWheelInput.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/support/MusicServiceFixture.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/RowAccessory.h"
#include "tests/support/ShownRows.h"
#include "tests/support/TempAppRoot.h"

// The X and SDL client libraries keep allocations until exit that the leak
// checker cannot tell from leaks; the headless runs of the same screens are
// leak-checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libX11.so\nleak:libSDL2\nleak:libxcb\nleak:libdbus\n";
}

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;

// The program's window, found through the X server.
class Window {
 public:
  Window() {
    id_ = RunXClient("xdotool search --sync --name '^Melodeck$' | head -n 1");
    id_.erase(id_.find_last_not_of('\n') + 1);
    // Keys go to the window with the input focus.
    RunXClient("xdotool windowfocus --sync " + id_);
  }
  void Key(const std::string& keys) const { RunXClient("xdotool key --delay 20 " + keys); }
  void Type(const std::string& text) const { RunXClient("xdotool type --delay 20 '" + text + "'"); }
  // A wheel notch down (button 5) or up (4) with the pointer at a point of
  // the window (scale 1: pixels are points).
  void Wheel(UIKit::CGPoint at, int button) const {
    RunXClient("xdotool mousemove --window " + id_ + " " + std::to_string(static_cast<int>(at.X)) + " " +
               std::to_string(static_cast<int>(at.Y)) + " click " + std::to_string(button));
  }

 private:
  std::string id_;
};

// The clipboard holds `text`, owned by an X client of its own.
void Copy(const std::string& text) {
  RunXClient("printf '%s' '" + text + "' | xclip -selection clipboard -i >/dev/null 2>&1");
}

// The scroll views in the key window, with their offsets.
std::vector<std::pair<std::weak_ptr<UIKit::UIScrollView>, UIKit::CGPoint>> ScrollOffsets(UIKitDriver& ui) {
  std::vector<std::pair<std::weak_ptr<UIKit::UIScrollView>, UIKit::CGPoint>> offsets;
  for (const auto& view : ui.FindAll<UIKit::UIScrollView>()) offsets.emplace_back(view, view->ContentOffset());
  return offsets;
}

TEST(WindowTest, PasteSignsInThenTheWheelAndTheKeysActOnWhatIsShown) {
  PrivateXServer display(640, 960);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    const auto presenter = UIKit::Backends::OpenPresenter();
    ASSERT_EQ(presenter->Name(), "sdl");
    const Window window;
    const auto screen = app.ShownSignInScreen();
    ASSERT_TRUE(screen);

    // Tab to the account field, typed; Tab to the password field, pasted.
    window.Key("Tab");
    ASSERT_TRUE(app.PumpUntil([&] { return screen->EmailField()->IsFirstResponder(); }, 10s));
    window.Type(service.Account());
    window.Key("Tab");
    ASSERT_TRUE(app.PumpUntil([&] { return screen->PasswordField()->IsFirstResponder(); }, 10s));
    Copy("not-" + service.Password());
    window.Key("ctrl+v Return");
    ASSERT_TRUE(app.PumpUntil([&] { return screen->Alert() && screen->Alert()->Visible(); }, 60s));
    EXPECT_EQ(screen->EmailField()->Text(), service.Account());
    window.Key("Escape");
    ASSERT_TRUE(app.PumpUntil([&] { return !screen->Alert() || !screen->Alert()->Visible(); }, 10s));
    EXPECT_EQ(app.SignInScreen(), screen);

    // The right password, pasted over the wrong one.
    ASSERT_TRUE(screen->PasswordField()->IsFirstResponder() || screen->PasswordField()->BecomeFirstResponder());
    app.Ui().DeleteAll(*screen->PasswordField());
    Copy(service.Password());
    window.Key("ctrl+v");
    ASSERT_TRUE(app.PumpUntil([&] { return screen->PasswordField()->Text() == service.Password(); }, 10s));
    window.Key("Return");
    ASSERT_TRUE(app.PumpUntil([&] { return !app.SignInScreen(); }, 60s)) << "signed in";
    EXPECT_EQ(Melodeck::AppSettings::UserName(), service.Account());

    // The songs list under the wheel and the paging keys.
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    auto& songs = app.Songs();
    auto& table = *songs.TableView();
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(table) == static_cast<int>(kRoadSongs); }));
    ASSERT_TRUE(app.PumpUntil(ClientIdle));
    const UIKit::CGPoint overList = table.ConvertRectToView(table.Bounds(), nullptr).Center();
    const UIKit::CGFloat top = table.ContentOffset().Y;
    window.Wheel(overList, 5);
    ASSERT_TRUE(app.PumpUntil([&] { return table.ContentOffset().Y > top; }, 10s));
    EXPECT_EQ(table.ContentOffset().Y, top + UIKit::UIWheelInput::kPointsPerNotch);
    window.Key("Next");
    ASSERT_TRUE(app.PumpUntil(
        [&] { return table.ContentOffset().Y == top + UIKit::UIWheelInput::kPointsPerNotch + table.Bounds().Height(); },
        10s))
        << table.ContentOffset().Y;
    window.Key("End");
    ASSERT_TRUE(app.PumpUntil([&] { return table.ContentOffset().Y == table.MaximumContentOffset().Y; }, 10s));
    window.Key("Home");
    ASSERT_TRUE(app.PumpUntil([&] { return table.ContentOffset().Y == table.MinimumContentOffset().Y; }, 10s));

    // Escape closes the song pop-up as a tap beside its bubble does.
    const std::vector<std::string> rows = ShownTexts(table);
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(TapRowAccessory(app.Ui(), table, rows.front()));
    ASSERT_TRUE(app.PumpUntil([&] { return app.Ui().Find<Melodeck::PopUpView>() != nullptr; }, 10s));
    window.Key("Escape");
    ASSERT_TRUE(app.PumpUntil([&] { return app.Ui().Find<Melodeck::PopUpView>() == nullptr; }, 10s));

    // Escape closes the settings screen.
    app.Ui().Tap(*songs.NavigationController()->NavigationBar()->LeftItemView());
    ASSERT_TRUE(songs.ModalViewController());
    window.Key("Escape");
    ASSERT_TRUE(app.PumpUntil([&] { return !songs.ModalViewController(); }, 10s));

    // The player screen: the wheel over it moves nothing; Escape goes back
    // (after the notch: once it is handled, so was the notch).
    const UIKit::CGPoint listOffset = table.ContentOffset();
    const auto cells = table.VisibleCells();
    ASSERT_FALSE(cells.empty());
    app.Ui().Tap(*cells.front());
    app.Ui().Settle();
    const auto player = app.Root().Screens().Player;
    ASSERT_TRUE(player && app.Root().OuterNavigation()->TopViewController() == player.get());
    const auto shown = ScrollOffsets(app.Ui());
    window.Wheel({160, 240}, 5);
    window.Key("Escape");
    ASSERT_TRUE(app.PumpUntil([&] { return app.Root().OuterNavigation()->TopViewController() != player.get(); }, 10s));
    for (const auto& [view, offset] : shown) {
      if (const auto live = view.lock()) {
        EXPECT_EQ(live->ContentOffset(), offset);
      }
    }
    EXPECT_EQ(table.ContentOffset(), listOffset);
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace MelodeckTest

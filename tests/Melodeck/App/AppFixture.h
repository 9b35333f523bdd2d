#pragma once
// Launches the program's application object and delegate the way the
// platform does (UIApplication::Launch by name) over plain screens, a
// private audio session, a recording of the play-control calls and fake
// players, in an app root shared by the whole test program (the library
// database's path is fixed once per process).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Melodeck/App/AppDelegate.h"
#include "tests/Melodeck/App/TickPlayer.h"
#include "tests/Melodeck/Playback/FakePlayerHost.h"
#include "tests/Melodeck/Screens/PlainScreens.h"
#include "tests/support/MainQueue.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {

class AppFixture : public MainQueueFixture {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  ~AppFixture() override;

  // Launches with the fixture's options (edit `options` first).
  void Launch();
  Melodeck::AppDelegate& Delegate() const;
  // Runs the delegate's WillTerminate. Should it not return within
  // Eventually's safety limit, `letGo` is called (from another thread) to
  // release what holds it, so a stop that waits fails its test instead of
  // hanging it. True when it returned without that.
  bool TerminateWithoutLettingGo(const std::function<void()>& letGo);
  // A fake player, made AppState's player.
  std::shared_ptr<TickPlayer> InstallPlayer(int state, double time);

  static TempAppRoot* root_;
  AudioToolbox::AudioSession session;
  PlainScreens screens;
  std::vector<std::string> controls;  // "playpause", "next", "previous", in order
  std::shared_ptr<FakePlayerHost> host = std::make_shared<FakePlayerHost>(root_->Path() / "fake-player");
  Melodeck::AppDelegateOptions options;
  std::shared_ptr<UIKit::UIApplication> application;
};

}  // namespace MelodeckTest

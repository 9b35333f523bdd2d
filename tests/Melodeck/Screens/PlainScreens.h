#pragma once
// Plain screens for tests of the root controller: list screens that count
// their table reloads (and the thread they ran on), and a player screen with
// a detail strip of labels and slider and a level meter.

#include <atomic>
#include <memory>
#include <thread>

#include "Melodeck/Screens/ScreenFactory.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace MelodeckTest {

class CountingListScreen : public Melodeck::ListScreen {
 public:
  std::atomic<int> Reloads{0};
  std::atomic<bool> ReloadedOnMain{true};

 protected:
  void ReloadTable() override {
    if (!Foundation::NSRunLoop::Main().IsMainThread()) ReloadedOnMain = false;
    ++Reloads;
  }
};

class StripPlayerScreen : public Melodeck::PlayerScreen {
 public:
  StripPlayerScreen() {
    SetTimeViews(UIKit::MakeView<UIKit::UILabel>(), UIKit::MakeView<UIKit::UILabel>(),
                 UIKit::MakeView<UIKit::UISlider>());
    SetMeter(UIKit::MakeView<Melodeck::LevelMeter>(UIKit::CGRect(0, 0, 320, 200)));
  }
  void UpdatePlayState(bool playing) override { PlayStates.push_back(playing); }
  void UpdateQueuePosition() override { ++QueueUpdates; }

  std::vector<bool> PlayStates;
  int QueueUpdates = 0;
};

struct PlainScreens {
  std::shared_ptr<CountingListScreen> Artists = std::make_shared<CountingListScreen>();
  std::shared_ptr<CountingListScreen> Albums = std::make_shared<CountingListScreen>();
  std::shared_ptr<CountingListScreen> Songs = std::make_shared<CountingListScreen>();
  std::shared_ptr<CountingListScreen> Genres = std::make_shared<CountingListScreen>();
  std::shared_ptr<CountingListScreen> Playlists = std::make_shared<CountingListScreen>();
  std::shared_ptr<StripPlayerScreen> Player = std::make_shared<StripPlayerScreen>();
  int Made = 0;

  // A factory handing out these screens (counting its calls).
  Melodeck::ScreenFactory Factory() {
    return [this] {
      ++Made;
      return Melodeck::RootScreens{Artists, Albums, Songs, Genres, Playlists, Player};
    };
  }
};

}  // namespace MelodeckTest

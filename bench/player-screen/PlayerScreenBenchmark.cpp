// bench player-screen: what the half-second now-playing tick costs while the
// player screen is up, against the player's own decoding of the same minute.
//  - tick_cpu_per_min: main-thread CPU time of 120 ticks (one minute of
//    playback), each the tick's work (the two time texts, UpdateTimes with
//    the slider and the meter's levels) and one render of the window at
//    scale 2;
//  - the baseline: process CPU time of the streaming player playing a cached
//    one-minute song into the unpaced null sink (read loop, parser,
//    decoding, sink).
// Best of several rounds each, the two taking turns (a shared machine).
// Goal: tick_vs_decode under 0.05.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateText.h"
#include "Melodeck/Playback/AppPlayerHost.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/AudioToolbox/NullAudioSink.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UIApplication.h"
#include "bench/ToneSong.h"
#include "tests/Melodeck/Screens/PlainScreens.h"
#include "tests/Melodeck/Screens/WindowDelegate.h"

namespace {

using namespace Melodeck;
using MelodeckBench::CpuSeconds;

constexpr int kRounds = 5;
constexpr int kTicksPerMinute = 120;
constexpr double kSeconds = 60.0;
constexpr auto kEndPoll = std::chrono::milliseconds(10);

// Levels that jump about as music's do from one half second to the next
// (about a quarter of the bar on average), cycled.
constexpr float kLevels[] = {0.62f, 0.35f, 0.81f, 0.47f, 0.28f, 0.74f, 0.55f, 0.9f,
                             0.41f, 0.66f, 0.3f, 0.58f, 0.85f, 0.5f, 0.33f, 0.71f};
constexpr std::size_t kLevelCount = sizeof kLevels / sizeof kLevels[0];

// A player at a given time with levels that change every tick, so that every
// tick draws the meter again, without decoding anything on the side.
class TickedPlayer final : public StreamingPlayer {
 public:
  explicit TickedPlayer(std::shared_ptr<PlayerHost> host) : StreamingPlayer(std::move(host)) {}
  int State() const noexcept override { return Playing; }
  double CurrentTime() const override { return time; }
  float Progress() const override { return static_cast<float>(time / kSeconds); }
  std::vector<AudioToolbox::AudioQueueLevelMeterState> GetLevels() const override {
    const auto tick = static_cast<std::size_t>(time * 2);
    const float left = kLevels[tick % kLevelCount], right = kLevels[(tick + 5) % kLevelCount];
    return {{left, left + 0.1f}, {right, right + 0.1f}};
  }
  double time = 0;
};

double DecodeCpuSeconds(const std::filesystem::path& file, AudioToolbox::AudioOutput& output) {
  StreamingPlayer player(std::make_shared<AppPlayerHost>(output));
  auto stream = std::make_shared<CachedAudioStream>(file, "bench song");
  stream->MarkComplete();
  const double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  player.PlayStream(stream, nullptr, 0);
  while (!player.PlayedOut()) std::this_thread::sleep_for(kEndPoll);
  const double spent = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
  player.Dispose();
  return spent;
}

// `renderer` has drawn the screen before: a tick redraws what it changed,
// as the app's renderer does while the screen stays up.
double TickCpuSeconds(iPhoneBaseViewController& root, UIKit::UIWindow& window, TickedPlayer& player,
                      UIKit::Backends::WindowRenderer& renderer) {
  const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (int tick = 1; tick <= kTicksPerMinute; ++tick) {
    player.time = tick * 0.5;
    const auto elapsed = std::chrono::seconds(static_cast<long>(player.time));
    const auto remaining = std::chrono::seconds(static_cast<long>(kSeconds)) - elapsed;
    std::string remainingText = "-";
    remainingText += AppState::FormatTime(remaining);
    root.UpdateTimes(AppState::FormatTime(elapsed), remainingText, player.Progress());
    renderer.Render(window, 2);
  }
  return CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
}

}  // namespace

int main() {
  try {
    Foundation::NSRunLoop::Main().AdoptCurrentThread();
    const auto folder = std::filesystem::temp_directory_path() / ("melodeck-bench-player-screen-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "song.mp3";
    MelodeckBench::WriteToneSong(file, kSeconds);
    AudioToolbox::AudioOutput output;
    output.UseSink(std::make_unique<AudioToolbox::NullAudioSink>(AudioToolbox::NullAudioSink::Unpaced{}));

    // The root controller with the player screen pushed, as while playing.
    const auto delegate = std::make_shared<MelodeckTest::WindowDelegate>();
    UIKit::UIApplication::SharedApplication().SetDelegate(delegate);
    MelodeckTest::PlainScreens plain;
    const auto screen = std::make_shared<PlayerViewController>();
    const auto root = std::make_shared<iPhoneBaseViewController>([&] {
      return RootScreens{plain.Artists, plain.Albums, plain.Songs, plain.Genres, plain.Playlists, screen};
    });
    AppState::SetRootController(root);
    delegate->window->MakeKeyAndVisible();
    root->ShowPlayer();
    Foundation::NSRunLoop::Main().RunUntilIdle();
    root->UpdatePlayState(true);
    const auto ticked = std::make_shared<TickedPlayer>(std::make_shared<AppPlayerHost>(output));
    // The screen's first drawing, when it appears, is not a tick's.
    UIKit::Backends::WindowRenderer renderer;
    renderer.Render(*delegate->window, 2);

    double decodeCpu = 1e30;
    double tickCpu = 1e30;
    for (int round = 0; round < kRounds; ++round) {
      AppState::SetPlayer(nullptr);
      decodeCpu = std::min(decodeCpu, DecodeCpuSeconds(file, output));
      Foundation::NSRunLoop::Main().RunUntilIdle();  // the play states the player posted
      AppState::SetPlayer(ticked);
      // Their redraw (a whole frame: the tree changed) is not a tick's.
      renderer.Render(*delegate->window, 2);
      tickCpu = std::min(tickCpu, TickCpuSeconds(*root, *delegate->window, *ticked, renderer));
    }
    AppState::SetPlayer(nullptr);
    AppState::SetRootController(nullptr);
    std::printf("bench player-screen tick_cpu_per_min %.2f ms\n", tickCpu * 1000);
    std::printf("bench player-screen decode_cpu_per_min %.2f ms\n", decodeCpu * 1000);
    std::printf("ratio player-screen tick_vs_decode %.3f\n", tickCpu / decodeCpu);
    std::filesystem::remove_all(folder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench player-screen: %s\n", error.what());
    return 1;
  }
  return 0;
}

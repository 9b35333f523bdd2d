// Worker threads change HUDs (texts, progress, mode) and hide them while the
// main thread pumps: no data race (run under ThreadSanitizer), each HUD's
// labels end with the last values its thread set, and each HUD finishes
// exactly once even when several threads hide it; tasks run side by side.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/LumoProgressHUD.h"
#include "QuorvelsLib/LumoRoundProgressView.h"
#include "tests/support/Eventually.h"
#include "tests/support/MainQueue.h"

namespace QuorvelsLib {
namespace {

using namespace std::chrono_literals;

TEST(LumoProgressHUDConcurrencyTest, WorkersChangeAndHideHudsWhileTheMainThreadPumps) {
  MelodeckTest::ScopedMainQueue mainQueue;
  MelodeckTest::ScopedManualClock clock;
  auto window = UIKit::MakeView<UIKit::UIWindow>();
  window->MakeKeyAndVisible();

  constexpr int kWorkers = 4;
  constexpr int kSteps = 200;
  std::vector<std::shared_ptr<LumoProgressHUD>> huds;
  std::vector<int> finishes(kWorkers + 1, 0);  // main thread only
  for (int i = 0; i <= kWorkers; ++i) {
    auto hud = UIKit::MakeView<LumoProgressHUD>();
    hud->AddWasHiddenHandler([&finishes, i](LumoProgressHUD&) { ++finishes[i]; });
    hud->Show(true);
    huds.push_back(std::move(hud));
  }
  const auto shared = huds.back();  // every worker hides this one too

  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      const auto& hud = huds[w];
      for (int step = 0; step < kSteps; ++step) {
        hud->SetTitleText("worker " + std::to_string(w) + " step " + std::to_string(step));
        hud->SetDetailText(std::to_string(step));
        hud->SetMode(step % 2 ? LumoProgressHUDMode::RoundProgress : LumoProgressHUDMode::Spinner);
        hud->SetProgress(static_cast<float>(step) / kSteps);
        shared->SetTitleText("shared " + std::to_string(step));
      }
      hud->Hide(true);
      shared->Hide(true);
      ++done;
    });
  }
  // Pump, moving the clock on so the fade-outs end.
  const auto finished = [&] {
    if (done.load() < kWorkers) return false;
    for (const auto& hud : huds) {
      if (!hud->IsFinished()) return false;
    }
    return true;
  };
  EXPECT_TRUE(MelodeckTest::Eventually([&] {
    MelodeckTest::PumpUntilIdle();
    clock->Advance(100ms);
    return finished();
  }));
  for (auto& worker : workers) worker.join();
  clock->Advance(1s);
  MelodeckTest::PumpUntilIdle();
  ASSERT_TRUE(finished());

  for (int w = 0; w < kWorkers; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(huds[w]->TitleLabel()->Text(), "worker " + std::to_string(w) + " step " + std::to_string(kSteps - 1));
    EXPECT_EQ(huds[w]->DetailLabel()->Text(), std::to_string(kSteps - 1));
    EXPECT_EQ(huds[w]->Mode(), LumoProgressHUDMode::RoundProgress);
    std::shared_ptr<LumoRoundProgressView> round;
    for (const auto& view : huds[w]->Subviews()) {
      if (auto found = std::dynamic_pointer_cast<LumoRoundProgressView>(view)) round = found;
    }
    ASSERT_TRUE(round);
    EXPECT_EQ(round->Progress(), static_cast<float>(kSteps - 1) / kSteps);
    EXPECT_EQ(huds[w]->Superview(), nullptr);
  }
  EXPECT_EQ(shared->TitleLabel()->Text(), "shared " + std::to_string(kSteps - 1));
  for (int i = 0; i <= kWorkers; ++i) EXPECT_EQ(finishes[i], 1) << i;
}

// A second task given while the first runs, from the main thread or from
// another: both run, side by side (the main thread never waits for the
// first), and the HUD stays until the last has ended.
TEST(LumoProgressHUDConcurrencyTest, ASecondTaskRunsBesideTheFirstAndTheHudHidesAfterBoth) {
  MelodeckTest::ScopedMainQueue mainQueue;
  MelodeckTest::ScopedManualClock clock;
  auto window = UIKit::MakeView<UIKit::UIWindow>();
  window->MakeKeyAndVisible();
  for (const bool fromMainThread : {true, false}) {
    SCOPED_TRACE(fromMainThread ? "from the main thread" : "from another thread");
    auto hud = UIKit::MakeView<LumoProgressHUD>();
    int wasHidden = 0;
    hud->AddWasHiddenHandler([&wasHidden](LumoProgressHUD&) { ++wasHidden; });
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    std::atomic<bool> firstStarted{false};
    std::atomic<bool> firstEnded{false};
    std::atomic<int> secondRuns{0};
    auto first = [&] {
      firstStarted = true;
      std::unique_lock lock(mutex);
      // The limit only keeps a broken build from hanging the suite.
      cv.wait_for(lock, 20s, [&] { return release; });
      firstEnded = true;
    };
    auto second = [&] { ++secondRuns; };
    if (fromMainThread) {
      hud->ShowForTask(first, false);
      MelodeckTest::PumpUntilIdle();
      hud->ShowForTask(second, false);
    } else {
      std::thread([&] {
        hud->ShowForTask(first, false);
        hud->ShowForTask(second, false);
      }).join();
    }
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return firstStarted && secondRuns > 0; }));
    MelodeckTest::PumpUntilIdle();
    EXPECT_FALSE(firstEnded) << "the main thread waited for the first task";
    EXPECT_EQ(secondRuns, 1);
    EXPECT_TRUE(hud->TaskRunning());
    EXPECT_EQ(hud->Superview(), window.get());
    EXPECT_EQ(wasHidden, 0);
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(MelodeckTest::PumpUntil([&] { return wasHidden == 1; }));
    EXPECT_FALSE(hud->TaskRunning());
    EXPECT_EQ(hud->Superview(), nullptr);
  }
}

}  // namespace
}  // namespace QuorvelsLib

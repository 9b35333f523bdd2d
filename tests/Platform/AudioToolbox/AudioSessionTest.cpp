/*
 * Checks that an audio session refuses a category before Initialize. It also checks that
 * interruption and route-change notifications raised on another thread are queued and reach
 * listeners only when the main queue is pumped, on the main thread.
 */
#include "Platform/AudioToolbox/AudioSession.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/MainQueue.h"

namespace AudioToolbox {
namespace {

class AudioSessionTest : public MelodeckTest::MainQueueFixture {};

TEST_F(AudioSessionTest, InterruptionsAndRouteChangesReachListenersOnTheMainThread) {
  AudioSession session;
  // Setting a category before Initialize throws logic_error; calling Initialize a second time is
  // accepted.
  EXPECT_THROW(session.SetCategory(AudioSessionCategories::MediaPlayback), std::logic_error);
  session.Initialize();
  session.Initialize();

  std::vector<std::string> events;
  bool allOnMain = true;
  auto note = [&](std::string what) {
    allOnMain = allOnMain && Foundation::NSRunLoop::Main().IsMainThread();
    events.push_back(std::move(what));
  };
  session.AddPropertyListener(AudioSessionProperty::AudioRouteChange, [&](AudioSessionPropertyID p) {
    note("route " + FourCCText(p));
  });
  session.AddInterruptionBeginListener([&] { note("begin"); });
  session.SetCategory(AudioSessionCategories::MediaPlayback);
  session.SetActive(true);
  const auto endId = session.AddInterruptionEndListener([&] { note("end"); });
  EXPECT_EQ(session.Category(), AudioSessionCategories::MediaPlayback);
  EXPECT_TRUE(session.IsActive());

  // Raised from another thread, as the sound system would.
  std::thread([&] {
    session.BeginInterruption();
    session.BeginInterruption();  // already interrupted: no second event
    session.ChangeRoute();
  }).join();
  EXPECT_TRUE(events.empty());  // nothing runs until the main queue does
  MelodeckTest::PumpUntilIdle();
  // The route-change listener receives its property code, shown here as 'roch'.
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "route roch"}));
  EXPECT_TRUE(session.IsInterrupted());
  // Beginning an interruption leaves the session inactive.
  EXPECT_FALSE(session.IsActive());

  session.EndInterruption();
  session.EndInterruption();
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(events.back(), "end");
  // The repeated EndInterruption added no event, so three in total.
  EXPECT_EQ(events.size(), 3u);
  EXPECT_TRUE(allOnMain);

  // With the end listener removed, a new interruption pair logs only "begin".
  session.RemoveListener(endId);
  session.BeginInterruption();
  session.EndInterruption();
  MelodeckTest::PumpUntilIdle();
  EXPECT_EQ(events.back(), "begin");
}

}  // namespace
}  // namespace AudioToolbox

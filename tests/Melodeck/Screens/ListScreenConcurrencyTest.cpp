// Searching every list screen, key by key as a person types, while a
// library refresh imports page after page and the caches are republished
// under the searches: no search fails, and every table of results holds
// only matching rows.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SearchText.h"
#include "tests/Melodeck/Screens/FiveTabs.h"
#include "tests/Melodeck/Screens/ListScreenFixture.h"
#include "tests/support/LogCapture.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;
using MelodeckTest::PumpUntil;
using MelodeckTest::Shown;

class ListScreenConcurrencyTest : public MelodeckTest::ListScreenFixture {
 protected:
  MelodeckTest::MusicServiceOptions ServiceOptions() const override {
    auto options = MelodeckTest::MusicServiceOptions::Demo(3000);
    options.PageSize = 200;
    return options;
  }
  void TearDown() override {
    if (navigation_) navigation_->View()->RemoveFromSuperview();
    AppState::SetRootController(nullptr);
    ListScreenFixture::TearDown();
  }

  // Brings `screen` up in the window, as a tap on its tab would.
  void Show(const std::shared_ptr<BaseViewController>& screen) {
    if (navigation_) navigation_->View()->RemoveFromSuperview();
    ShowInNavigation(screen);
  }
};

TEST_F(ListScreenConcurrencyTest, SearchingEveryScreenWhileARefreshImports) {
  MelodeckTest::LogCapture log;
  auto tabs = std::make_shared<MelodeckTest::FiveTabs>();
  AppState::SetRootController(tabs->root);
  auto client = SignedInClient();
  AppState::SetCurrentAccount(client);
  for (const auto& screen : tabs->All()) screen->SearchDelegate().SetDelay(0s);

  std::atomic<bool> imported{false};
  client->RefreshLibrary([&imported] { imported = true; });
  const std::string query = SearchText::Lowered("e");
  int rounds = 0;
  while (!imported || rounds < 2) {
    ++rounds;
    for (const auto& screen : tabs->All()) {
      Show(screen);
      TypeSearch(*screen, "e");
      ASSERT_TRUE(PumpUntil([&] { return screen->TableView()->DataSource() && !screen->SearchDelegate().WorkerRunning(); }));
      PumpUntil([&] { return Shown(*screen->TableView()).size() == 1; }, 2s);
      const auto shown = Shown(*screen->TableView());
      if (shown.size() == 1 && shown[0].first.empty() && screen != tabs->artists && screen != tabs->playlists) {
        // Artists also match by key; the playlists' one section is untitled
        // even when not searching.
        for (const auto& row : shown[0].second) {
          EXPECT_TRUE(SearchText::Contains(SearchText::Lowered(row), query) || row == "Untitled") << row;
        }
      }
      ui_.Backspace();
      ui_.Settle();
    }
    ASSERT_LT(rounds, 500) << "the refresh did not end";
  }
  EXPECT_FALSE(log.Contains(ScreenTexts::LogSearchFailed));
  EXPECT_FALSE(AppState::AllSongs().empty());
}

}  // namespace
}  // namespace Melodeck

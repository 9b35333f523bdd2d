// The road a user takes, each step on what the one before left: a first
// start with the stored account imports the road library while the songs
// tab fills; the other tabs show the service's names; a search narrows the
// songs to one section and cancel brings the sections back. A second start,
// a new process, with the service stalling every request, lists the
// database's rows before any reply; once the stall is removed it signs in
// once (from the saved cookies), asks the status once and pulls no page (the
// state is unchanged).
// Expected values come from the service's control endpoint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Service/MusicService.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UITextField.h"
#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/ShownRows.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A "new process" start: the environment this test binary's child reads.
constexpr const char* kChildRoot = "ROAD_CHILD_ROOT";
constexpr const char* kChildService = "ROAD_CHILD_SERVICE";

std::set<std::string> ServiceNames(const nlohmann::json& library, const char* member) {
  std::set<std::string> names;
  for (const auto& song : library["songs"]) names.insert(song.value(member, ""));
  return names;
}

std::set<std::string> ShownSet(Melodeck::BaseViewController& screen) {
  const auto texts = ShownTexts(*screen.TableView());
  return {texts.begin(), texts.end()};
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Polls (the service is another program) until `condition` holds, up to a minute.
bool PollUntil(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + 60s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(20ms);  // the other program's pace; nothing here is timed
  }
  return true;
}

int CountRequests(const std::vector<LoggedRequest>& log, std::string_view path) {
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const LoggedRequest& request) {
    return request.Path == path;
  }));
}

TEST(RoadTest, ImportListsSearchThenASecondStartOffTheDatabase) {
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  Melodeck::AppSettings::SetPassword(service.Password());
  Melodeck::AppSettings::SetUserName(service.Account());
  const nlohmann::json library = service.Library();
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    std::set<int> counts;
    ASSERT_TRUE(app.PumpUntil([&] {
      const int rows = RowCount(*app.Songs().TableView());
      counts.insert(rows);
      return rows == static_cast<int>(library["songs"].size());
    })) << "rows: " << RowCount(*app.Songs().TableView());
    EXPECT_GE(std::count_if(counts.begin(), counts.end(), [](int n) { return n > 0 && n < 1000; }), 2)
        << "the songs tab fills while the import runs";

    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Artists));
    EXPECT_EQ(ShownSet(app.Artists()), ServiceNames(library, "artist"));
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Albums));
    EXPECT_EQ(ShownSet(app.Albums()), ServiceNames(library, "album"));
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Genres));
    EXPECT_EQ(ShownSet(app.Genres()), ServiceNames(library, "genre"));
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Playlists));
    std::set<std::string> playlists;
    for (const auto& list : library["user_playlists"]) playlists.insert(list.value("title", ""));
    // The playlists come after the songs' last page; the automatic lists
    // are listed beside the user's.
    EXPECT_TRUE(app.PumpUntil([&] {
      const std::set<std::string> shown = ShownSet(app.Playlists());
      return std::includes(shown.begin(), shown.end(), playlists.begin(), playlists.end());
    }, 30s));

    // Search: part of a title, in another case than the titles have it.
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    auto& songs = app.Songs();
    app.Ui().Tap(*songs.SearchBar()->TextField());
    app.Ui().Type("NIGHT");
    std::vector<std::string> expected;
    for (const auto& song : library["songs"]) {
      if (Lower(song.value("title", "")).find("night") != std::string::npos) expected.push_back(song["title"]);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(app.PumpUntil([&] { return songs.TableView()->NumberOfSections() == 1; }, 30s));
    auto found = ShownTexts(*songs.TableView());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    ASSERT_TRUE(songs.SearchBar()->ShowsCancelButton());
    app.Ui().Tap(*songs.SearchBar()->CancelButton());
    app.Ui().Settle();
    EXPECT_GT(songs.TableView()->NumberOfSections(), 1);
    EXPECT_EQ(RowCount(*songs.TableView()), 1000);
  }
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());

  // The second start: a new process while every request stalls.
  const int state = service.LibraryState();
  const int stall = service.AddFault("stall");
  service.ClearRequestLog();
  const fs::path stopFile = root.Path().string() + ".stop";
  ChildProcess child({"/proc/self/exe", "--gtest_filter=RoadTest.DISABLED_SecondStart", "--gtest_also_run_disabled_tests"},
                     {{kChildRoot, root.Path().string()}, {kChildService, service.BaseUrl()}},
                     root.Path().string() + "-child.log");
  ASSERT_TRUE(child.WaitForLog("lists shown before any reply")) << child.LogText();
  for (const auto& request : service.RequestLog()) EXPECT_EQ(request.Status, 0) << request.Path << " was answered";
  service.RemoveFault(stall);
  // The stored-account sign-in, then its status request, answered; the
  // child then ends once its refresh has ended.
  ASSERT_TRUE(PollUntil([&] {
    const auto log = service.RequestLog();
    return std::any_of(log.begin(), log.end(), [](const LoggedRequest& request) {
      return request.Path == "/library/status" && request.Status != 0;
    });
  }));
  std::ofstream(stopFile) << "stop\n";
  EXPECT_EQ(child.Wait(120s), 0) << child.LogText();
  const auto requests = service.RequestLog();
  std::string paths;
  for (const auto& request : requests) paths += request.Path + " ";
  SCOPED_TRACE("requests: " + paths);
  // The one sign-in is made from the cookie file the first start saved: no
  // password is sent again.
  EXPECT_NE(child.LogText().find("Signing in with stored cookies"), std::string::npos) << child.LogText();
  EXPECT_EQ(CountRequests(requests, "/account/signin/password"), 0);
  EXPECT_EQ(CountRequests(requests, "/library/status"), 1);
  EXPECT_EQ(CountRequests(requests, "/library/songs"), 0);
  EXPECT_EQ(service.LibraryState(), state);
  ExpectSecretsInPlace(root.Path(), service.Password(), child.LogLines());
}

// Run only as the child of the test above.
TEST(RoadTest, DISABLED_SecondStart) {
  const char* rootPath = std::getenv(kChildRoot);
  const char* serviceUrl = std::getenv(kChildService);
  ASSERT_TRUE(rootPath && serviceUrl);
  EndToEndApp app(rootPath, serviceUrl);
  ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
  ASSERT_TRUE(app.PumpUntil([&] { return RowCount(*app.Songs().TableView()) == 1000; }, 60s));
  EXPECT_EQ(app.Root().OuterNavigation()->ModalViewController(), nullptr) << "no sign-in screen";
  std::cout << "lists shown before any reply" << std::endl;
  ASSERT_TRUE(app.PumpUntil([&] { return fs::exists(std::string(rootPath) + ".stop"); }, 120s));
  ASSERT_TRUE(app.PumpUntil(ClientIdle));
}

}  // namespace
}  // namespace MelodeckTest

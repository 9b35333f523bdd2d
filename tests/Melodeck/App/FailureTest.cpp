// The failures a user meets, each losing nothing stored (database rows,
// settings, cookie file):
//
// | case                        | how                             | the user sees / what stays                       |
// |-----------------------------|---------------------------------|--------------------------------------------------|
// | service down                | service stopped, account stored | the connection alert; the lists from the database |
// | session expired mid-refresh | expire-session on page 3        | signed in again: the whole library                 |
// | page cut short              | malformed-json on page 3        | the header back to idle, one log line; pages 1-2, no update point |
//
// After a refresh cut short the next start (a new process: this binary run as
// its child) signs in and completes the library to 1,000 songs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Service/MusicService.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Platform/UIKit/UIAlertView.h"
#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/Melodeck/App/EndToEndApp.h"
#include "tests/Melodeck/App/RoadLibrary.h"
#include "tests/Melodeck/App/StoredState.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Melodeck::ServiceTexts::ConnectionAlertTitle;

// What the next start (the child) is told.
constexpr const char* kChildRoot = "FAILURE_CHILD_ROOT";
constexpr const char* kChildService = "FAILURE_CHILD_SERVICE";
constexpr const char* kChildAlert = "FAILURE_CHILD_ALERT";  // an alert title it must show; empty: none
constexpr const char* kChildDone = "next start done";

bool AlertShown(std::string_view title) {
  const auto alerts = UIKit::UIAlertView::ShownAlerts();
  return std::any_of(alerts.begin(), alerts.end(), [&](const auto& alert) { return alert->Title() == title; });
}

// Runs the next start as a new process and returns its log.
std::string NextStart(const TempAppRoot& root, const std::string& serviceUrl, std::string_view alert = {}) {
  ChildProcess child({"/proc/self/exe", "--gtest_filter=FailureTest.DISABLED_NextStart", "--gtest_also_run_disabled_tests"},
                     {{kChildRoot, root.Path().string()}, {kChildService, serviceUrl}, {kChildAlert, std::string(alert)}},
                     root.Path().string() + "-child.log");
  EXPECT_EQ(child.Wait(300s), 0) << child.LogText();
  EXPECT_NE(child.LogText().find(kChildDone), std::string::npos) << child.LogText();
  return child.LogText();
}

void StoreAccount(const MusicServiceFixture& service) {
  Melodeck::AppSettings::SetPassword(service.Password());
  Melodeck::AppSettings::SetUserName(service.Account());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FailureTest, ServiceDownShowsTheConnectionAlertOverTheDatabaseLists) {
  MusicServiceFixture service(RoadService());
  TempAppRoot root;
  StoreAccount(service);
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(*app.Songs().TableView()) == 1000 && ClientIdle(); }));
  }
  const StoredState before = StoredState::Read(root.Path());
  ASSERT_EQ(before.SongIds.size(), 1000u);
  const std::string password = service.Password();
  service.Stop();

  const std::string childLog = NextStart(root, service.BaseUrl(), ConnectionAlertTitle);
  EXPECT_EQ(StoredState::Read(root.Path()), before);
  ExpectSecretsInPlace(root.Path(), password, logs.Lines());
  ExpectSecretsInPlace(root.Path(), password, Lines(childLog));
}

// A refresh that fails at page 3 keeps pages 1 and 2, stores no update
// point, and the next start completes the library.
void RefreshFailsAtPageThree(const std::string& fault) {
  auto options = RoadService();
  options.Faults = {fault};
  MusicServiceFixture service(options);
  TempAppRoot root;
  StoreAccount(service);
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    ASSERT_TRUE(app.PumpUntil([&] {
      const auto client = CurrentClient();
      return logs.Contains(Melodeck::ServiceTexts::LogLibraryRefreshFailed) && client &&
             !client->LibraryRefreshBusy() && !app.Songs().Reloading();
    })) << "the refresh ends and the header is back to idle";
    app.Ui().Settle();
    EXPECT_EQ(RowCount(*app.Songs().TableView()), 200);
    const auto lines = logs.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                              return line.find(Melodeck::ServiceTexts::LogLibraryRefreshFailed) != std::string::npos;
                            }),
              1);
  }
  const StoredState failed = StoredState::Read(root.Path());
  EXPECT_EQ(failed.SongIds.size(), 200u) << "pages 1 and 2 stay";
  EXPECT_FALSE(failed.Settings.contains(std::string(Melodeck::AppSettings::Keys::UpdatePoint)));
  EXPECT_EQ(failed.Settings.value(std::string(Melodeck::AppSettings::Keys::UserName), ""), service.Account());
  EXPECT_EQ(DatabaseIntegrity(root.Path()), "ok");

  service.ClearFaults();
  const std::string childLog = NextStart(root, service.BaseUrl());
  const StoredState completed = StoredState::Read(root.Path());
  EXPECT_EQ(completed.SongIds.size(), 1000u);
  EXPECT_TRUE(std::includes(completed.SongIds.begin(), completed.SongIds.end(), failed.SongIds.begin(),
                            failed.SongIds.end()));
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
  ExpectSecretsInPlace(root.Path(), service.Password(), Lines(childLog));
}

// The service ends the session at page 3: the client signs in again with the
// stored account and the refresh goes on from that page to the whole library.
TEST(FailureTest, SessionExpiredMidRefreshSignsInAgainAndGoesOn) {
  auto options = RoadService();
  options.Faults = {"expire-session:on=page,page=3"};
  MusicServiceFixture service(options);
  TempAppRoot root;
  StoreAccount(service);
  LogCapture logs;
  {
    EndToEndApp app(root.Path(), service.BaseUrl());
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    ASSERT_TRUE(app.PumpUntil([&] {
      return RowCount(*app.Songs().TableView()) == 1000 && ClientIdle() && !app.Songs().Reloading();
    })) << "the whole library after signing in again";
    EXPECT_TRUE(logs.Contains(Melodeck::ServiceTexts::LogSessionRenewal));
    EXPECT_FALSE(logs.Contains(Melodeck::ServiceTexts::LogLibraryRefreshFailed));
  }
  const StoredState stored = StoredState::Read(root.Path());
  EXPECT_EQ(stored.SongIds.size(), 1000u);
  EXPECT_TRUE(stored.Settings.contains(std::string(Melodeck::AppSettings::Keys::UpdatePoint)));
  EXPECT_EQ(DatabaseIntegrity(root.Path()), "ok");
  ExpectSecretsInPlace(root.Path(), service.Password(), logs.Lines());
}

TEST(FailureTest, PageCutShortKeepsTheFirstPagesAndNoUpdatePoint) {
  RefreshFailsAtPageThree("malformed-json:on=page,page=3");
}

// Run only as the child of the tests above: a start that ends once its
// lists show what the service has (or, with it down, the database has) and,
// when asked, the alert has been shown.
TEST(FailureTest, DISABLED_NextStart) {
  const char* rootPath = std::getenv(kChildRoot);
  const char* serviceUrl = std::getenv(kChildService);
  const char* alert = std::getenv(kChildAlert);
  ASSERT_TRUE(rootPath && serviceUrl);
  EndToEndApp app(rootPath, serviceUrl);
  if (alert && *alert) {
    ASSERT_TRUE(app.PumpUntil([&] { return AlertShown(alert); }));
    // Laid out first: a person taps the button where it is drawn.
    app.Ui().Settle();
    const auto ok = app.Ui().FindByText(Melodeck::ServiceTexts::AlertButton);
    ASSERT_TRUE(ok);
    app.Ui().Tap(*ok);
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    EXPECT_EQ(RowCount(*app.Songs().TableView()), 1000) << "the lists from the database";
  } else {
    ASSERT_TRUE(app.ShowTab(EndToEndApp::Tab::Songs));
    ASSERT_TRUE(app.PumpUntil([&] { return RowCount(*app.Songs().TableView()) == 1000 && ClientIdle(); }));
  }
  std::cout << kChildDone << std::endl;
}

}  // namespace
}  // namespace MelodeckTest

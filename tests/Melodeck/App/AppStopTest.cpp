// The orderly stop: WillTerminate while a library page stalls mid-import
// returns within 3 s and leaves the settings readable with the account, the
// database whole with the committed pages and no write-ahead log; and the
// melodeck program itself stops cleanly on SIGTERM.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Service/MusicService.h"
#include "tests/Melodeck/App/AppFixture.h"
#include "tests/support/MusicServiceFixture.h"

extern char** environ;

namespace MelodeckTest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Opens the file read-only, as another program would: integrity and song rows.
std::pair<std::string, int> CheckDatabase(const fs::path& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string integrity;
  int songs = -1;
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
  if (sqlite3_step(statement) == SQLITE_ROW) integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"Song\"", -1, &statement, nullptr);
  if (sqlite3_step(statement) == SQLITE_ROW) songs = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return {integrity, songs};
}

int SongRows() {
  return static_cast<int>(Melodeck::LibraryDatabase::Instance()->Table<Melodeck::Song>().Count());
}

class AppStopTest : public AppFixture {};

TEST_F(AppStopTest, WillTerminateWhileAPageStallsLeavesEverythingWhole) {
  auto serviceOptions = MusicServiceOptions::Demo(300);
  serviceOptions.PageSize = 100;
  serviceOptions.Faults = {"stall:on=page,page=3"};
  MusicServiceFixture service(serviceOptions);
  setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
  Launch();
  Melodeck::AppSettings::SetUserName(service.Account());
  {
    auto client = std::make_shared<Melodeck::MusicService>();
    client->SetSessionToken(service.SignIn().SessionToken);
    Melodeck::AppState::SetCurrentAccount(client);
    ASSERT_TRUE(client->RefreshLibrary());
  }
  // Pages 1 and 2 are committed; page 3, requested while page 2 was
  // imported, gets no reply.
  ASSERT_TRUE(PumpUntil([] { return SongRows() == 200; }, 30s));

  const auto start = std::chrono::steady_clock::now();
  Delegate().WillTerminate(*application);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  unsetenv("MELODECK_SERVICE_URL");

  const fs::path settings = root_->Path() / "Preferences/standard.json";
  std::ifstream file(settings);
  const nlohmann::json parsed = nlohmann::json::parse(file, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded());
  EXPECT_NE(parsed.dump().find(service.Account()), std::string::npos);

  const fs::path database = Melodeck::AppState::DatabasePath();
  EXPECT_FALSE(fs::exists(database.string() + "-wal"));
  EXPECT_EQ(CheckDatabase(database), std::make_pair(std::string("ok"), 200));
  EXPECT_THROW(Melodeck::LibraryDatabase::Instance(), std::logic_error);
}

TEST(MelodeckProgramTest, StopsCleanlyOnSigterm) {
  TempAppRoot root;
  const fs::path screenshot = root.Path() / "screen.png";
  setenv("MELODECK_SCREENSHOT", screenshot.c_str(), 1);
  setenv("MELODECK_AUDIO", "null", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  char* argv[] = {const_cast<char*>(MELODECK_BINARY), nullptr};
  const fs::path log = root.Path() / "stderr.log";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, MELODECK_BINARY, &files, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&files);
  unsetenv("MELODECK_SCREENSHOT");
  // A failed check below leaves no program running.
  struct Reaper {
    pid_t& pid;
    ~Reaper() {
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaper{pid};
  const auto logSays = [&log](std::string_view text) {
    std::ifstream file(log);
    const std::string contents{std::istreambuf_iterator<char>(file), {}};
    return contents.find(text) != std::string::npos;
  };

  // The launch opens the database after the presenter has taken SIGUSR1;
  // the program is up once it answers that with a screenshot.
  const fs::path database = root.Path() / "melodeck-lib.db";
  const auto giveUp = std::chrono::steady_clock::now() + 60s;
  const auto waitFor = [&](const fs::path& path) {
    while (!fs::exists(path) && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(20ms);  // the program's own pace; nothing here is timed
    }
    return fs::exists(path);
  };
  ASSERT_TRUE(waitFor(database));
  kill(pid, SIGUSR1);
  ASSERT_TRUE(waitFor(screenshot));

  // The program's own stop ends with its "Stopped" line; the sanitizers'
  // exit checks after it are not the program's time.
  const auto start = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  while (!logSays("Stopped") && std::chrono::steady_clock::now() - start < 10s) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  pid = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(database.string() + "-wal"));
  EXPECT_EQ(CheckDatabase(database).first, "ok");
}

}  // namespace
}  // namespace MelodeckTest

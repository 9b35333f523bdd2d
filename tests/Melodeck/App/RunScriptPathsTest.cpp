// ./run's own handling of paths and of its children, over stand-in programs
// (small shell scripts in a build folder of their own), so nothing is built
// and the case is quick: paths a person gives relative to the folder they run
// ./run from stay theirs, paths with spaces work, the app's exit status is
// ./run's and the service is stopped when the app ends.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/Melodeck/App/ChildProcess.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void WriteProgram(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n" << text;
  fs::permissions(file, fs::perms::owner_all);
}

// A temporary folder with a space in its name, removed afterwards.
class SpacedFolder {
 public:
  SpacedFolder() {
    std::string pattern = (fs::temp_directory_path() / "melodeck run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~SpacedFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const noexcept { return path_; }

 private:
  fs::path path_;
};

// Starts `child` from `folder`, as a person who is there would.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

pid_t NumberAfter(const std::string& text, std::string_view marker) {
  const auto at = text.find(marker);
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + marker.size());
}

// The three programs as stand-ins in `build`: the service prints the port
// $STAND_IN_PORT (4321) after $STAND_IN_DELAY seconds (none), the account
// tool does nothing, the app prints what it was given and exits with 3.
void WriteStandIns(const fs::path& build) {
  WriteProgram(build / "tools/music-service/music-service",
               "sleep \"${STAND_IN_DELAY:-0}\"\necho \"port ${STAND_IN_PORT:-4321}\"\n"
               "echo 'control-token stand-in'\nexec sleep 60\n");
  WriteProgram(build / "tools/melodeck-account/melodeck-account", "exit 0\n");
  WriteProgram(build / "Melodeck/App/melodeck",
               "echo \"app home=$MELODECK_HOME\"\necho \"app audio=$MELODECK_AUDIO\"\n"
               "echo \"app screenshot=$MELODECK_SCREENSHOT\"\necho \"app args=$*\"\nexit 3\n");
}

TEST(RunScriptPathsTest, RelativePathsAreTheCallersAndTheAppsStatusEndsTheRun) {
  SpacedFolder folder;
  WriteStandIns(folder.Path() / "my build");

  int status = -1;
  std::string log;
  {
    WorkingFolder here(folder.Path());
    ChildProcess run({MELODECK_RUN_SCRIPT, "--audio", "wav:take one.wav"},
                     {{"MELODECK_HOME", "home dir"},
                      {"MELODECK_RUN_BUILD", "my build"},
                      {"MELODECK_SCREENSHOT", ""},
                      {"MELODECK_AUDIO", ""},
                      {"DISPLAY", ""},
                      {"WAYLAND_DISPLAY", ""}},
                     folder.Path() / "run.log");
    status = run.Wait(60s);
    log = run.LogText();
  }
  EXPECT_EQ(status, 3) << log;
  const std::string base = folder.Path().string();
  EXPECT_NE(log.find("app home=" + base + "/home dir\n"), std::string::npos) << log;
  EXPECT_NE(log.find("app audio=wav:" + base + "/take one.wav\n"), std::string::npos) << log;
  EXPECT_NE(log.find("app screenshot=" + base + "/home dir/screen.png\n"), std::string::npos) << log;
  EXPECT_NE(log.find("app args=--service http://127.0.0.1:4321\n"), std::string::npos) << log;
  const pid_t service = NumberAfter(log, "(pid ");
  ASSERT_GT(service, 0) << log;
  EXPECT_FALSE(ProcessExists(service)) << "the service ends with the app";
}

// Two runs at once (two app roots, or the test suite): each app is given
// its own service's port, though the later service starts first.
TEST(RunScriptPathsTest, TwoRunsAtOnceEachTalkToTheirOwnService) {
  SpacedFolder folder;
  WriteStandIns(folder.Path() / "build");
  const auto start = [&](const std::string& name, const std::string& port, const std::string& delay) {
    return std::make_unique<ChildProcess>(std::vector<std::string>{MELODECK_RUN_SCRIPT, "--audio", "null"},
                                          ChildProcess::Environment{{"MELODECK_HOME", (folder.Path() / name).string()},
                                                                    {"MELODECK_RUN_BUILD", (folder.Path() / "build").string()},
                                                                    {"STAND_IN_PORT", port},
                                                                    {"STAND_IN_DELAY", delay},
                                                                    {"DISPLAY", ""},
                                                                    {"WAYLAND_DISPLAY", ""}},
                                          folder.Path() / (name + ".log"));
  };
  auto slow = start("slow", "1111", "1");
  auto quick = start("quick", "2222", "0");
  EXPECT_EQ(quick->Wait(60s), 3) << quick->LogText();
  EXPECT_EQ(slow->Wait(60s), 3) << slow->LogText();
  EXPECT_NE(slow->LogText().find("app args=--service http://127.0.0.1:1111\n"), std::string::npos) << slow->LogText();
  EXPECT_NE(quick->LogText().find("app args=--service http://127.0.0.1:2222\n"), std::string::npos)
      << quick->LogText();
}

// Several first runs at once (the test suite starts ./run from more than one
// test): one demo password is made, and every run starts its service and app
// with it. A copy of the script in a fresh folder is a checkout whose
// build/run-secrets does not exist yet.
TEST(RunScriptPathsTest, FirstRunsAtOnceShareOneDemoPassword) {
  SpacedFolder folder;
  fs::copy_file(MELODECK_RUN_SCRIPT, folder.Path() / "run");
  WriteStandIns(folder.Path() / "build");
  // The stand-in service tells the password it was given.
  WriteProgram(folder.Path() / "build/tools/music-service/music-service",
               "while [ $# -gt 0 ]; do [ \"$1\" = --password-file ] && echo \"password $(cat \"$2\")\" >&2; shift; done\n"
               "echo 'port 4321'\necho 'control-token stand-in'\nexec sleep 60\n");
  constexpr int kRuns = 8;
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int run = 0; run < kRuns; ++run) {
    const std::string name = "run" + std::to_string(run);
    runs.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{(folder.Path() / "run").string(), "--audio", "null"},
        ChildProcess::Environment{{"MELODECK_HOME", (folder.Path() / name).string()},
                                  {"MELODECK_RUN_BUILD", (folder.Path() / "build").string()},
                                  {"DISPLAY", ""},
                                  {"WAYLAND_DISPLAY", ""}},
        folder.Path() / (name + ".log")));
  }
  for (auto& run : runs) EXPECT_EQ(run->Wait(60s), 3) << run->LogText();
  std::string stored;
  std::getline(std::ifstream(folder.Path() / "build/run-secrets/demo-password"), stored);
  ASSERT_FALSE(stored.empty());
  for (auto& run : runs)
    EXPECT_NE(run->LogText().find("password " + stored + "\n"), std::string::npos) << run->LogText();
}

}  // namespace
}  // namespace MelodeckTest

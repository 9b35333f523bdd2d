// ./run as a person starts it, without a display: it starts the demo music
// service, stores its account and runs melodeck signed in; SIGUSR1 to the
// printed process id writes the screen; SIGINT to ./run ends both programs.
// The three programs come from this build (MELODECK_RUN_BUILD), so the test
// builds nothing.

#include <gtest/gtest.h>

#include <cairo.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/support/SecretsScan.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The number right after the first `marker` in `text`; -1 when there is none.
pid_t NumberAfter(const std::string& text, std::string_view marker) {
  const auto at = text.find(marker);
  if (at == std::string::npos) return -1;
  const auto start = at + marker.size();
  const auto end = text.find_first_not_of("0123456789", start);
  return end == start ? -1 : std::stoi(text.substr(start, end - start));
}

TEST(RunScriptTest, RunsTheDemoHeadlessAndStopsBothOnSigint) {
  TempAppRoot root;
  const fs::path screen = root.Path() / "screen.png";
  ChildProcess run({MELODECK_RUN_SCRIPT, "--audio", "null"},
                   {{"MELODECK_HOME", root.Path().string()},
                    {"MELODECK_RUN_BUILD", MELODECK_BUILD_DIR},
                    {"MELODECK_SCREENSHOT", screen.string()},
                    {"MELODECK_AUDIO", ""},
                    {"DISPLAY", ""},
                    {"WAYLAND_DISPLAY", ""}},
                   root.Path().parent_path() / (root.Path().filename().string() + "-run.log"));

  // Signed in and imported: the playlists are the last request of an import.
  ASSERT_TRUE(run.WaitForLog("/library/playlists")) << run.LogText();
  ASSERT_TRUE(run.WaitForLog("kill -USR1 ")) << run.LogText();
  const std::string log = run.LogText();
  EXPECT_NE(log.find("Signing in"), std::string::npos) << log;
  EXPECT_NE(log.find("Library page: "), std::string::npos) << log;
  const pid_t app = NumberAfter(log, "kill -USR1 ");
  const pid_t service = NumberAfter(log, "(pid ");
  ASSERT_GT(app, 0);
  ASSERT_GT(service, 0);
  EXPECT_NE(log.find(screen.string()), std::string::npos) << "./run names the screenshot's path";

  kill(app, SIGUSR1);
  ASSERT_TRUE(run.WaitForLog("Screen written to")) << run.LogText();
  cairo_surface_t* picture = cairo_image_surface_create_from_png(screen.c_str());
  EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(picture), 320);
  EXPECT_EQ(cairo_image_surface_get_height(picture), 480);
  cairo_surface_destroy(picture);

  run.Signal(SIGINT);
  EXPECT_EQ(run.Wait(60s), 130) << run.LogText();
  EXPECT_FALSE(ProcessExists(app));
  EXPECT_FALSE(ProcessExists(service));
  EXPECT_NE(run.LogText().find("music-service: stopped"), std::string::npos);
  EXPECT_FALSE(fs::exists(root.Path() / "melodeck-lib.db-wal")) << "melodeck stopped in order";
  ExpectSecretsInPlace(root.Path(), "", run.LogLines());
}

}  // namespace
}  // namespace MelodeckTest

// The program as a Linux desktop gets it: `cmake --install` into a fresh
// prefix places the three programs, the desktop entry, the AppStream
// description and the icons; the installed program starts from there, opens
// its window as "Melodeck" of class melodeck (the entry's StartupWMClass)
// with the drawn icon, and shows its first screen. The Debian package names
// its dependencies and holds the same files.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGImageSource.h"
#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kInstalled = {
    "bin/melodeck",
    "bin/music-service",
    "bin/melodeck-account",
    "share/applications/melodeck.desktop",
    "share/metainfo/org.melodeck.Melodeck.metainfo.xml",
    "share/icons/hicolor/scalable/apps/melodeck.svg",
    "share/icons/hicolor/48x48/apps/melodeck.png",
    "share/icons/hicolor/64x64/apps/melodeck.png",
    "share/icons/hicolor/128x128/apps/melodeck.png",
    "share/icons/hicolor/256x256/apps/melodeck.png",
};

bool WaitForFile(const fs::path& file) {
  for (int i = 0; i < 3000 && !fs::exists(file); ++i) usleep(20'000);  // the program's own pace
  return fs::exists(file);
}

TEST(InstallTest, AnInstallIntoAPrefixStartsFromThereAndShowsItsFirstScreenInItsWindow) {
  TempAppRoot root;
  const fs::path prefix = root.Path() / "prefix";
  const CommandOutput install =
      RunCommand("cmake --install '" MELODECK_BUILD_DIR "' --prefix '" + prefix.string() + "' 2>&1");
  ASSERT_EQ(install.Status, 0) << install.Output;
  for (const auto& file : kInstalled) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

  // Started from the prefix: its window, on the test's X server.
  const fs::path home = root.Path() / "home";
  const ChildProcess::Environment environment = {
      {"MELODECK_HOME", home.string()}, {"MELODECK_AUDIO", "null"}, {"DBUS_SESSION_BUS_ADDRESS", ""}};
  {
    // The X libraries SDL loads keep allocations of their own past the
    // unloading, which the leak check can only name as an unknown module.
    ChildProcess::Environment windowed = environment;
    windowed.push_back({"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"});
    ChildProcess app({(prefix / "bin/melodeck").string()}, windowed, root.Path() / "window.log");
    ASSERT_TRUE(WaitForFile(home / "melodeck-lib.db")) << app.LogText();
    std::string window = RunCommand("xdotool search --sync --classname '^melodeck$' 2>&1 | head -1").Output;
    window = window.substr(0, window.find('\n'));
    EXPECT_EQ(RunCommand("xdotool getwindowname " + window).Output, "Melodeck\n");
    EXPECT_EQ(RunCommand("xprop -id " + window + " WM_CLASS").Output, "WM_CLASS(STRING) = \"melodeck\", \"melodeck\"\n");
    // The drawn icon, 64 pixels square.
    EXPECT_NE(RunCommand("xprop -id " + window + " _NET_WM_ICON").Output.find("Icon (64 x 64)"), std::string::npos);
    app.Signal(SIGTERM);
    EXPECT_EQ(app.Wait(), 0) << app.LogText();
  }
  // And headless, its first screen written on request.
  const fs::path screenshot = root.Path() / "first.png";
  ChildProcess::Environment headless = environment;
  headless.push_back({"DISPLAY", ""});
  headless.push_back({"MELODECK_SCREENSHOT", screenshot.string()});
  ChildProcess app({(prefix / "bin/melodeck").string()}, headless, root.Path() / "headless.log");
  ASSERT_TRUE(app.WaitForLog("Rating prompt: launch counted")) << app.LogText();
  app.Signal(SIGUSR1);
  ASSERT_TRUE(WaitForFile(screenshot)) << app.LogText();
  app.Signal(SIGTERM);
  EXPECT_EQ(app.Wait(), 0) << app.LogText();
  const auto image = CoreGraphics::CGImageSource::CreateImageFromFile(screenshot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 320);
  EXPECT_EQ(image->Height(), 480);
}

TEST(InstallTest, TheDebianPackageNamesItsDependenciesAndHoldsTheProgramsEntryAndIcons) {
  TempAppRoot root;
  const CommandOutput pack = RunCommand("cd '" + root.Path().string() + "' && cpack --config '" MELODECK_BUILD_DIR
                                        "/CPackConfig.cmake' -B '" + root.Path().string() + "' 2>&1");
  ASSERT_EQ(pack.Status, 0) << pack.Output;
  fs::path package;
  for (const auto& entry : fs::directory_iterator(root.Path())) {
    if (entry.path().extension() == ".deb") package = entry.path();
  }
  ASSERT_FALSE(package.empty()) << pack.Output;
  const std::string info = RunCommand("dpkg-deb --info '" + package.string() + "'").Output;
  EXPECT_NE(info.find("Package: melodeck"), std::string::npos) << info;
  // From dpkg-shlibdeps: the libraries the programs link.
  for (const char* library : {"libsqlite3-0", "libmpg123-0", "libcairo2", "libsecret-1-0", "libicu"}) {
    EXPECT_NE(info.find(library), std::string::npos) << library << " in\n" << info;
  }
  const std::string contents = RunCommand("dpkg-deb --contents '" + package.string() + "'").Output;
  for (const auto& file : kInstalled) EXPECT_NE(contents.find("./usr/" + file), std::string::npos) << file;
}

}  // namespace
}  // namespace MelodeckTest

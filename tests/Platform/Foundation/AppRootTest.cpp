/*
 * Checks where the app's root folder is placed and how its folders are made, and how FileInFolder
 * joins a name to a folder. The root comes from the first usable value of MELODECK_HOME,
 * XDG_DATA_HOME or HOME; an empty or relative value counts as unusable. AppRootLocation only names
 * the folder, while AppRootPath also makes it with mode 0700.
 */
#include "Platform/Foundation/AppRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Foundation/FileInFolder.h"
#include "tests/support/FileMode.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempAppRoot.h"

namespace Foundation {
namespace {

namespace fs = std::filesystem;

using MelodeckTest::ScopedEnv;

TEST(AppRoot, ChoosesTheFirstUsableSettingAndMakesPrivateFolders) {
  MelodeckTest::TempAppRoot scratch;
  const std::string base = scratch.Path().string();
  // Each row uses folders that no earlier row has touched, such as xdg and xdg2 or home and home2.
  // The check that the location does not exist yet would fail on a folder that an earlier row's
  // AppRootPath made.
  struct Case {
    std::optional<std::string> melodeckHome, xdgDataHome, home;
    std::string expected;
  } cases[] = {
      {base + "/explicit", base + "/xdg", base + "/home", base + "/explicit"},
      {"", base + "/xdg", base + "/home", base + "/xdg/melodeck"},
      {std::nullopt, base + "/xdg2", base + "/home", base + "/xdg2/melodeck"},
      {std::nullopt, "relative/xdg", base + "/home", base + "/home/.local/share/melodeck"},
      {std::nullopt, std::nullopt, base + "/home2", base + "/home2/.local/share/melodeck"},
  };
  for (const auto& c : cases) {
    ScopedEnv melodeck("MELODECK_HOME", c.melodeckHome);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(AppRootLocation(), fs::path(c.expected));
    EXPECT_FALSE(fs::exists(c.expected)) << "the location alone makes nothing";
    EXPECT_EQ(AppRootPath(), fs::path(c.expected));
    // In the fourth row, AppRootPath makes base/home, then .local, then .local/share and then
    // melodeck. The check after the loop looks at .local.
    EXPECT_EQ(MelodeckTest::FileModeOf(c.expected), 0700u) << c.expected;
  }
  // Every folder made on the way is private too.
  EXPECT_EQ(MelodeckTest::FileModeOf(base + "/home/.local"), 0700u);
}

TEST(AppRoot, PrivateFolderIsKeptAt0700) {
  MelodeckTest::TempAppRoot root;
  const fs::path folder = root.Path() / "Private";
  fs::create_directory(folder);
  // The folder is set to 0755 beforehand, so the check below shows that PrivateFolderPath tightens
  // a folder that already exists.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(PrivateFolderPath(), folder);
  EXPECT_EQ(MelodeckTest::FileModeOf(folder), 0700u);
}

TEST(AppRoot, AFileWhereTheRootShouldBeIsAClearError) {
  MelodeckTest::TempAppRoot scratch;
  const fs::path blocker = scratch.Path() / "file";
  // fopen with "w" makes an empty regular file, so the root asked for below would lie under a file
  // and cannot be made.
  std::fclose(std::fopen(blocker.c_str(), "w"));
  ScopedEnv melodeck("MELODECK_HOME", (blocker / "root").string());
  EXPECT_THROW(AppRootPath(), std::system_error);
}

TEST(FileInFolder, KeepsEveryNameInsideItsFolder) {
  const fs::path folder = "/data/songs";
  EXPECT_EQ(FileInFolder(folder, "abc123.mp3"), fs::path("/data/songs/abc123.mp3"));
  EXPECT_EQ(FileInFolder(folder, "..hidden"), fs::path("/data/songs/..hidden"));
  for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."),
                               std::string_view("../etc"), std::string_view("a/b"), std::string_view("/abs"),
                               std::string_view("nul\0x", 5)}) {
    EXPECT_THROW(FileInFolder(folder, bad), std::invalid_argument) << bad;
  }
  // 255 bytes is the longest name accepted, which is the usual limit for one path component on
  // Linux file systems.
  EXPECT_THROW(FileInFolder(folder, std::string(256, 'x')), std::invalid_argument);
  EXPECT_NO_THROW(FileInFolder(folder, std::string(255, 'x')));
}

}  // namespace
}  // namespace Foundation

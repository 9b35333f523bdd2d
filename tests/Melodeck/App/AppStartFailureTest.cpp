// An app root the program cannot prepare (a file where the root or the
// offline-copies folder should be): melodeck says why in one line on standard
// error and exits with status 1, instead of aborting; the file in the way is
// left as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/Melodeck/App/ChildProcess.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(AppStartFailureTest, AFileInPlaceOfAFolderIsOneLineAndStatusOne) {
  struct Case {
    const char* name;
    fs::path appRoot;   // under the test's root
    fs::path inTheWay;  // the file where a folder should be, under the test's root
  };
  const Case cases[] = {
      {"the app root is a file", "root", "root"},
      {"the offline copies folder is a file", "root", "root/offline-copies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempAppRoot base;
    const fs::path appRoot = base.Path() / c.appRoot;
    const fs::path inTheWay = base.Path() / c.inTheWay;
    fs::create_directories(inTheWay.parent_path());
    std::ofstream(inTheWay, std::ios::binary) << "not a folder";

    ChildProcess app({MELODECK_BINARY}, {{"MELODECK_HOME", appRoot.string()}, {"MELODECK_AUDIO", "null"},
                                          {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                     base.Path() / "melodeck.log");
    EXPECT_EQ(app.Wait(), 1) << app.LogText();
    EXPECT_NE(app.LogText().find("melodeck: cannot make folder " + inTheWay.string()), std::string::npos)
        << app.LogText();
    EXPECT_EQ(Contents(inTheWay), "not a folder");
  }
}

// Another user could read the library and the secrets in an app root they
// own, or swap what is in it: melodeck refuses it as it refuses one it cannot
// make, and touches nothing there.
TEST(AppStartFailureTest, AnAppRootOfAnotherUserIsOneLineAndStatusOne) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  TempAppRoot base;
  const fs::path appRoot = base.Path() / "theirs";
  fs::create_directories(appRoot);
  ASSERT_EQ(chown(appRoot.c_str(), 65534, 65534), 0);

  ChildProcess app({MELODECK_BINARY}, {{"MELODECK_HOME", appRoot.string()}, {"MELODECK_AUDIO", "null"},
                                        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
                   base.Path() / "melodeck.log");
  EXPECT_EQ(app.Wait(), 1) << app.LogText();
  EXPECT_NE(app.LogText().find("melodeck: the app root " + appRoot.string() + " belongs to another user"),
            std::string::npos)
      << app.LogText();
  EXPECT_TRUE(fs::is_empty(appRoot));
}

}  // namespace
}  // namespace MelodeckTest

// melodeck-account against app roots laid out to mislead it: it keeps the
// program's own rules for the app root, so the password ends up inside it,
// in a 0600 file of a 0700 folder, whatever links were there, and an app
// root that another user owns is refused.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "correct horse";

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

fs::perms ModeOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

struct Outcome {
  int Status = -1;
  std::string Errors;
};

// Runs the tool with MELODECK_HOME = `home`; its standard error is kept.
Outcome StoreAccount(const TempAppRoot& base, const fs::path& home) {
  const fs::path passwordFile = base.Path() / "password";
  std::ofstream(passwordFile) << kPassword << '\n';
  fs::permissions(passwordFile, fs::perms(0600), fs::perm_options::replace);
  const fs::path errors = base.Path() / "errors.txt";
  // Without a session bus the password goes to the credential file.
  const std::string command = "env -u DBUS_SESSION_BUS_ADDRESS MELODECK_HOME='" + home.string() + "' '" MELODECK_ACCOUNT_BINARY
                              "' --account me@example.test --password-file '" + passwordFile.string() + "' >/dev/null 2>'" +
                              errors.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(errors)};
}

TEST(MelodeckAccountTool, ThePasswordStaysInsideTheAppRootWhateverLinksAreThere) {
  struct Case {
    const char* Name;
    bool RootIsALink;     // MELODECK_HOME names a link to the real folder
    bool PrivateIsALink;  // Private/ is a link to a folder outside
  } cases[] = {
      {"a link at Private/", false, true},
      {"the app root is a link to a 0755 folder", true, false},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempAppRoot base;
    const fs::path real = base.Path() / "real-root";
    const fs::path outside = base.Path() / "outside";
    fs::create_directories(real);
    fs::create_directories(outside);
    fs::permissions(real, fs::perms(0755), fs::perm_options::replace);
    fs::permissions(outside, fs::perms(0755), fs::perm_options::replace);
    if (c.PrivateIsALink) fs::create_directory_symlink(outside, real / "Private");
    fs::path home = real;
    if (c.RootIsALink) {
      home = base.Path() / "link-root";
      fs::create_directory_symlink(real, home);
    }

    const Outcome outcome = StoreAccount(base, home);
    ASSERT_EQ(outcome.Status, 0) << outcome.Errors;

    EXPECT_TRUE(fs::is_empty(outside)) << "nothing is written through the link";
    EXPECT_FALSE(fs::is_symlink(real / "Private"));
    const fs::path credentials = real / "Private" / "credentials.json";
    EXPECT_NE(Contents(credentials).find(kPassword), std::string::npos);
    EXPECT_EQ(ModeOf(credentials), fs::perms(0600));
    EXPECT_EQ(ModeOf(real / "Private"), fs::perms(0700));
    EXPECT_EQ(ModeOf(real), fs::perms(0700));
  }
}

TEST(MelodeckAccountTool, AnAppRootOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  TempAppRoot base;
  const fs::path home = base.Path() / "theirs";
  fs::create_directories(home);
  ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);

  const Outcome outcome = StoreAccount(base, home);
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_NE(outcome.Errors.find("belongs to another user"), std::string::npos) << outcome.Errors;
  EXPECT_EQ(std::count(outcome.Errors.begin(), outcome.Errors.end(), '\n'), 1) << outcome.Errors;
  EXPECT_TRUE(fs::is_empty(home));
}

}  // namespace
}  // namespace MelodeckTest

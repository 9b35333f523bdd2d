// The credential store with the user's keyring, on a private session bus
// with a real Secret Service (gnome-keyring-daemon, unlocked with a test
// password) and read back with secret-tool: the password lives in the
// keyring and not in the file; a file password moves into the keyring at the
// next read; without a Secret Service the file keeps it; a locked keyring
// keeps nothing and says so once; the password shows in no log line, no
// file and no bus message (the keyring's own are encrypted).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Foundation/CredentialStore.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestKeyring.h"

namespace Foundation {
namespace {

using MelodeckTest::RunCommand;
using MelodeckTest::TestKeyring;

constexpr const char* kService = "melodeck";
constexpr const char* kAccount = "account-password";
constexpr const char* kPassword = "s3cret-Pässwort-9f2c";

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Lookup() { return TestKeyring::Lookup(kService, kAccount); }

class CredentialKeyringTest : public ::testing::Test {
 protected:
  std::filesystem::path CredentialFile() const { return root_.Path() / "Private" / "credentials.json"; }
  std::filesystem::path KeyringHome() const { return root_.Path().parent_path() / (root_.Path().filename().string() + "-keyring"); }
  ~CredentialKeyringTest() override { std::filesystem::remove_all(KeyringHome()); }

  MelodeckTest::TempAppRoot root_;
};

TEST_F(CredentialKeyringTest, WithoutASecretServiceTheFileKeepsIt) {
  ASSERT_FALSE(TestKeyring::Answers());
  CredentialStore::Replace(kService, kAccount, kPassword);
  EXPECT_NE(FileText(CredentialFile()).find(kPassword), std::string::npos);
  EXPECT_EQ(CredentialStore::Get(kService, kAccount), kPassword);
}

TEST_F(CredentialKeyringTest, ThePasswordLivesInTheKeyringAndAFileOneMovesThere) {
  // Stored while no Secret Service runs: the file.
  CredentialStore::Replace(kService, kAccount, "from-before");
  ASSERT_NE(FileText(CredentialFile()).find("from-before"), std::string::npos);

  MelodeckTest::LogCapture logs;
  TestKeyring keyring(KeyringHome());
  ASSERT_TRUE(TestKeyring::Answers());
  // The next read moves it.
  EXPECT_EQ(CredentialStore::Get(kService, kAccount), "from-before");
  EXPECT_EQ(Lookup(), "from-before");
  EXPECT_EQ(FileText(CredentialFile()).find("from-before"), std::string::npos) << "the file copy is gone";

  // A sign-in's store goes to the keyring only.
  CredentialStore::Replace(kService, kAccount, kPassword);
  EXPECT_EQ(Lookup(), kPassword);
  EXPECT_EQ(CredentialStore::Get(kService, kAccount), kPassword);
  EXPECT_EQ(FileText(CredentialFile()).find(kPassword), std::string::npos);
  for (const auto& line : logs.Lines()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;

  EXPECT_TRUE(CredentialStore::Delete(kService, kAccount));
  EXPECT_EQ(Lookup(), "");
  EXPECT_FALSE(CredentialStore::Get(kService, kAccount));
}

TEST_F(CredentialKeyringTest, ALockedKeyringKeepsNothingAndSaysSoOnce) {
  TestKeyring keyring(KeyringHome());
  ASSERT_TRUE(TestKeyring::Answers());
  TestKeyring::Lock();
  MelodeckTest::LogCapture logs;
  EXPECT_NO_THROW(CredentialStore::Replace(kService, kAccount, kPassword));
  EXPECT_NO_THROW(CredentialStore::Replace(kService, kAccount, kPassword));
  EXPECT_FALSE(std::filesystem::exists(CredentialFile()) && FileText(CredentialFile()).find(kPassword) != std::string::npos)
      << "no fall back to the file";
  int refusals = 0;
  for (const auto& line : logs.Lines()) {
    EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    if (line.find("Keyring refused") != std::string::npos) ++refusals;
  }
  EXPECT_EQ(refusals, 1);
}

TEST_F(CredentialKeyringTest, ThePasswordCrossesTheBusOnlyEncryptedToTheKeyring) {
  TestKeyring keyring(KeyringHome());
  ASSERT_TRUE(TestKeyring::Answers());
  const std::filesystem::path traffic = root_.Path() / "traffic.txt";
  const std::string monitor =
      RunCommand("dbus-monitor --session > '" + traffic.string() + "' 2>&1 & echo $!").Output;
  // Listening once it shows its own name's coming and going.
  for (int i = 0; i < 500 && FileText(traffic).find("NameLost") == std::string::npos; ++i) {
    usleep(20'000);  // dbus-monitor's own pace
  }
  CredentialStore::Replace(kService, kAccount, kPassword);
  EXPECT_EQ(CredentialStore::Get(kService, kAccount), kPassword);
  RunCommand("kill " + monitor);
  const std::string seen = FileText(traffic);
  EXPECT_NE(seen.find("org.freedesktop.Secret"), std::string::npos) << "the monitor saw the keyring's traffic";
  EXPECT_EQ(seen.find(kPassword), std::string::npos) << "the password in the clear on the bus";
}

}  // namespace
}  // namespace Foundation

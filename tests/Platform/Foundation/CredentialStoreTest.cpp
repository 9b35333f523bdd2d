/*
 * Checks the credentials file. Entries are keyed by the pair of service and account, and the file
 * is 0600 inside the 0700 Private folder. A damaged file is deleted rather than set aside, so its
 * secret is left nowhere. Items of an unexpected shape survive a rewrite but never match a lookup.
 */
#include "Platform/Foundation/CredentialStore.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/AtomicFile.h"
#include "tests/support/FileMode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace Foundation {
namespace {

namespace fs = std::filesystem;

TEST(CredentialStore, GetReplaceAndDeleteByServiceAndAccount) {
  MelodeckTest::TempAppRoot root;
  EXPECT_EQ(CredentialStore::Get("svc", "alice"), std::nullopt);
  CredentialStore::Replace("svc", "alice", "first");
  CredentialStore::Replace("svc", "bob", "bobs");
  // The same account under another service is a separate entry, so the key is the pair and not the
  // account alone.
  CredentialStore::Replace("other", "alice", "elsewhere");
  CredentialStore::Replace("svc", "alice", "second");
  EXPECT_EQ(CredentialStore::Get("svc", "alice"), "second");
  EXPECT_EQ(CredentialStore::Get("svc", "bob"), "bobs");
  EXPECT_EQ(CredentialStore::Get("other", "alice"), "elsewhere");
  EXPECT_TRUE(CredentialStore::Delete("svc", "alice"));
  // Delete reports whether it removed anything, so a second call on the same pair returns false.
  EXPECT_FALSE(CredentialStore::Delete("svc", "alice"));
  EXPECT_EQ(CredentialStore::Get("svc", "alice"), std::nullopt);
  EXPECT_EQ(CredentialStore::Get("svc", "bob"), "bobs");
}

TEST(CredentialStore, FileIs0600InsideThe0700PrivateFolder) {
  MelodeckTest::TempAppRoot root;
  CredentialStore::Replace("svc", "alice", "secret");
  const fs::path folder = PrivateFolderPath();
  EXPECT_EQ(folder.parent_path(), root.Path());
  EXPECT_EQ(MelodeckTest::FileModeOf(folder), 0700u);
  EXPECT_EQ(MelodeckTest::FileModeOf(folder / "credentials.json"), 0600u);
}

TEST(CredentialStore, ADamagedFileIsRemovedWithoutLoggingItsContents) {
  MelodeckTest::TempAppRoot root;
  const fs::path file = PrivateFolderPath() / "credentials.json";
  // The text stops inside the secret's string, so the file cannot be parsed.
  AtomicFile::Write(file, R"({"items":[{"service":"svc","account":"alice","secret":"hunter2)", 0600);
  MelodeckTest::LogCapture log;
  EXPECT_EQ(CredentialStore::Get("svc", "alice"), std::nullopt);
  EXPECT_TRUE(log.Contains("was damaged"));
  EXPECT_FALSE(log.Contains("hunter2"));
  // The password it held must not linger in a file set aside.
  for (const auto& entry : fs::directory_iterator(PrivateFolderPath())) {
    EXPECT_EQ(entry.path().filename(), "credentials.json") << "left beside it: " << entry.path();
  }
  EXPECT_FALSE(fs::exists(file));
  // After removal, the store starts empty and Replace writes a new file.
  CredentialStore::Replace("svc", "alice", "fresh");
  EXPECT_EQ(CredentialStore::Get("svc", "alice"), "fresh");
}

TEST(CredentialStore, ItemsOfAnotherShapeAreKeptButNeverMatched) {
  MelodeckTest::TempAppRoot root;
  const fs::path file = PrivateFolderPath() / "credentials.json";
  // The first item's account is a number rather than a string, so a lookup of "1" must not match
  // it. The stray string item and the extra top-level field must both survive the rewrite that
  // Replace makes.
  AtomicFile::Write(file, R"({"items":[{"service":"svc","account":1,"secret":"x"},"stray"],"extra":true})", 0600);
  EXPECT_EQ(CredentialStore::Get("svc", "1"), std::nullopt);
  CredentialStore::Replace("svc", "alice", "pw");
  const std::string text = *AtomicFile::Read(file);
  EXPECT_NE(text.find("stray"), std::string::npos);
  EXPECT_NE(text.find("extra"), std::string::npos);
}

}  // namespace
}  // namespace Foundation

/*
 * Checks the static AppSettings accessors against a temporary app root. The tests cover the
 * defaults on a fresh installation and round trips through each setter. They also check which
 * setters reach disk before any explicit synchronise, the fallback of the download length cap, the
 * separation of reserved and live keys, and removal by nullopt. The rest cover where the password
 * is written, the text form and parsing of LastUpdate, and whether a value is seen across threads.
 * Restart stands in for a new process by discarding whatever has not been synchronised.
 */
#include "Melodeck/Core/AppSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "tests/support/FileMode.h"
#include "tests/support/TempAppRoot.h"

namespace Melodeck {
namespace {

namespace fs = std::filesystem;
using Foundation::DateTime;

class AppSettingsTest : public ::testing::Test {
 protected:
  // What a fresh process would read from disk.
  static void Restart() { Foundation::NSUserDefaults::ReloadAllDiscardingChanges(); }

  // The password test scans every regular file under root.Path(), so anything the settings write
  // has to land beneath this directory for that count to mean anything.
  MelodeckTest::TempAppRoot root;
};

// Every getter starts from its fallback. LastUpdate falls back to DateTime::MinValue, whose text
// is "0001-01-01 00:00:00". The download cap falls back to 1 << 30, that is 1,073,741,824.
TEST_F(AppSettingsTest, AFreshInstallationGivesEveryDefault) {
  EXPECT_EQ(AppSettings::UserName(), std::nullopt);
  EXPECT_EQ(AppSettings::Password(), std::nullopt);
  EXPECT_EQ(AppSettings::ReservedText(), std::nullopt);
  EXPECT_EQ(AppSettings::ReservedNumber(), 0);
  EXPECT_EQ(AppSettings::UpdatePoint(), std::nullopt);
  EXPECT_EQ(AppSettings::LastUpdate(), DateTime::MinValue());
  EXPECT_EQ(AppSettings::LastUpdate().Format(), "0001-01-01 00:00:00");
  EXPECT_EQ(AppSettings::LibraryVersion(), 0);
  EXPECT_EQ(AppSettings::LibraryCheckValue(), 0);
  EXPECT_FALSE(AppSettings::Shuffle());
  EXPECT_FALSE(AppSettings::DownloadFlag());
  EXPECT_EQ(AppSettings::RepeatMode(), 0);
  EXPECT_FALSE(AppSettings::PlaybackOption());
  EXPECT_EQ(AppSettings::DownloadLengthCap(), std::int64_t{1} << 30);
}

// Each accessor keeps what it is given; `synchronises` says whether the value
// is on disk as soon as the setter returns.
TEST_F(AppSettingsTest, EveryAccessorStoresWhatItIsGivenAndSynchronisesAsItShould) {
  // set writes one value and holds reports whether the getter returns it. synchronises is the
  // value holds must give after a Restart when nothing was synchronised explicitly.
  struct Case {
    const char* name;
    bool synchronises;
    std::function<void()> set;
    std::function<bool()> holds;
  } cases[] = {
      {"UserName", true, [] { AppSettings::SetUserName("someone@example.com"); },
       [] { return AppSettings::UserName() == "someone@example.com"; }},
      {"ReservedText", true, [] { AppSettings::SetReservedText("kept"); },
       [] { return AppSettings::ReservedText() == "kept"; }},
      {"ReservedNumber", true, [] { AppSettings::SetReservedNumber(-42); },
       [] { return AppSettings::ReservedNumber() == -42; }},
      {"UpdatePoint", true, [] { AppSettings::SetUpdatePoint(R"({"t":"2024-05-01","n":3})"); },
       [] { return AppSettings::UpdatePoint() == R"({"t":"2024-05-01","n":3})"; }},
      {"LastUpdate", false, [] { AppSettings::SetLastUpdate(DateTime::FromParts(2024, 2, 29, 23, 59, 58)); },
       [] { return AppSettings::LastUpdate() == DateTime::FromParts(2024, 2, 29, 23, 59, 58); }},
      {"LibraryVersion", false, [] { AppSettings::SetLibraryVersion(2147483647); },
       [] { return AppSettings::LibraryVersion() == 2147483647; }},
      {"LibraryCheckValue", false, [] { AppSettings::SetLibraryCheckValue(17); },
       [] { return AppSettings::LibraryCheckValue() == 17; }},
      {"Shuffle", false, [] { AppSettings::SetShuffle(true); }, [] { return AppSettings::Shuffle(); }},
      {"DownloadFlag", false, [] { AppSettings::SetDownloadFlag(true); }, [] { return AppSettings::DownloadFlag(); }},
      {"RepeatMode", false, [] { AppSettings::SetRepeatMode(7); }, [] { return AppSettings::RepeatMode() == 7; }},
      {"PlaybackOption", false, [] { AppSettings::SetPlaybackOption(true); },
       [] { return AppSettings::PlaybackOption(); }},
      {"DownloadLengthCap", false, [] { AppSettings::SetDownloadLengthCap(std::int64_t{5} << 30); },
       [] { return AppSettings::DownloadLengthCap() == std::int64_t{5} << 30; }},
  };
  // Each case runs in turn against the same root, and no two cases share a key, so a value left by
  // an earlier case cannot satisfy a later one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_TRUE(c.holds());
    Restart();
    // A setter that does not write through is lost on Restart, so holds() is false. That is
    // expected for LastUpdate and every case after it, while the text and number cases above must
    // survive.
    EXPECT_EQ(c.holds(), c.synchronises);
    // The value is set again because the Restart may have dropped it. An explicit Synchronize then
    // lets the last check show that every setting round-trips through disk.
    c.set();
    Foundation::NSUserDefaults::StandardUserDefaults().Synchronize();
    Restart();
    EXPECT_TRUE(c.holds()) << "every value survives a restart once synchronised";
  }
}

// A stored cap of 0 or -1 reads back as kDefaultDownloadLengthCap. The value 1 is kept, so 1 is
// the smallest cap a caller can set.
TEST_F(AppSettingsTest, DownloadLengthCapBelowOneByteMeansTheDefault) {
  for (const std::int64_t stored : {std::int64_t{0}, std::int64_t{-1}}) {
    AppSettings::SetDownloadLengthCap(stored);
    EXPECT_EQ(AppSettings::DownloadLengthCap(), AppSettings::kDefaultDownloadLengthCap) << stored;
  }
  AppSettings::SetDownloadLengthCap(1);
  EXPECT_EQ(AppSettings::DownloadLengthCap(), 1);
}

// Writing the live values before and after the reserved ones shows that neither pair overwrites
// the other, whichever is written last.
TEST_F(AppSettingsTest, ReservedKeysNeverTouchTheLiveKeysOfTheSameLength) {
  AppSettings::SetUpdatePoint("live point");
  AppSettings::SetLibraryVersion(5);
  AppSettings::SetReservedText("reserved text");
  AppSettings::SetReservedNumber(99);
  EXPECT_EQ(AppSettings::UpdatePoint(), "live point");
  EXPECT_EQ(AppSettings::LibraryVersion(), 5);
  AppSettings::SetUpdatePoint("newer point");
  AppSettings::SetLibraryVersion(6);
  EXPECT_EQ(AppSettings::ReservedText(), "reserved text");
  EXPECT_EQ(AppSettings::ReservedNumber(), 99);
}

// Passing std::nullopt removes the stored value instead of storing an empty text, so the getters
// return nullopt again.
TEST_F(AppSettingsTest, NullTextsRemoveTheirValues) {
  AppSettings::SetUserName("someone");
  AppSettings::SetPassword("secret");
  AppSettings::SetUserName(std::nullopt);
  AppSettings::SetPassword(std::nullopt);
  EXPECT_EQ(AppSettings::UserName(), std::nullopt);
  EXPECT_EQ(AppSettings::Password(), std::nullopt);
}

// The password is written and synchronised, then read back after a Restart. The credentials file
// must carry mode 0600, and a scan of every regular file under the root must find the password
// text in that file and nowhere else.
TEST_F(AppSettingsTest, ThePasswordIsOnlyInThePrivateCredentialFile) {
  const std::string password = "pw-5e1f0a-unique";
  AppSettings::SetUserName("someone@example.com");
  AppSettings::SetPassword(password);
  AppSettings::SetShuffle(true);
  Foundation::NSUserDefaults::SynchronizeAll();
  Restart();
  EXPECT_EQ(AppSettings::Password(), password);

  const fs::path credentials = Foundation::PrivateFolderPath() / "credentials.json";
  EXPECT_EQ(MelodeckTest::FileModeOf(credentials), 0600u);
  int filesWithPassword = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root.Path())) {
    if (!entry.is_regular_file()) continue;
    if (Foundation::AtomicFile::Read(entry.path())->find(password) == std::string::npos) continue;
    ++filesWithPassword;
    EXPECT_EQ(entry.path(), credentials);
  }
  EXPECT_EQ(filesWithPassword, 1);
}

// LastUpdate is kept as "YYYY-MM-DD HH:MM:SS" text, and an empty text reads as MinValue. A "T"
// separator, month 13 and year 0 each make the getter throw FormatException instead of returning a
// date.
TEST_F(AppSettingsTest, LastUpdateReadsEmptyAsMinimumAndRejectsUnreadableText) {
  auto& defaults = Foundation::NSUserDefaults::StandardUserDefaults();
  const auto key = AppSettings::Keys::LastUpdate;
  AppSettings::SetLastUpdate(DateTime::FromParts(2020, 1, 2, 3, 4, 5));
  EXPECT_EQ(defaults.StringForKey(key), "2020-01-02 03:04:05");
  defaults.SetString(key, "");
  EXPECT_EQ(AppSettings::LastUpdate(), DateTime::MinValue());
  for (const char* bad : {"yesterday", "2020-01-02T03:04:05", "2020-13-01 00:00:00", "0000-01-01 00:00:00"}) {
    defaults.SetString(key, bad);
    EXPECT_THROW(AppSettings::LastUpdate(), Foundation::FormatException) << bad;
  }
  // The other settings still read.
  EXPECT_EQ(AppSettings::LibraryVersion(), 0);
}

// Joining the writer before the reader starts orders the write before the read. The value must
// then be visible on the second thread without a Restart or a Synchronize.
TEST_F(AppSettingsTest, AUserNameSetOnOneThreadIsReadOnAnotherRightAfter) {
  std::thread writer([] { AppSettings::SetUserName("from a worker"); });
  writer.join();
  std::optional<std::string> seen;
  std::thread reader([&] { seen = AppSettings::UserName(); });
  reader.join();
  EXPECT_EQ(seen, "from a worker");
}

}  // namespace
}  // namespace Melodeck

#include "Platform/Foundation/NSUserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/JsonStoreFile.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/FileMode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace Foundation {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
 protected:
  // Reads the store back as a fresh process would.
  static void Reload() { NSUserDefaults::ReloadAllDiscardingChanges(); }
  static std::vector<fs::path> DamagedCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().find(".damaged-") != std::string::npos) copies.push_back(entry.path());
    }
    return copies;
  }

  MelodeckTest::TempAppRoot root;
  NSUserDefaults& defaults = NSUserDefaults::StandardUserDefaults();
};

TEST_F(UserDefaultsTest, EveryTypeRoundTripsThroughTheFile) {
  defaults.SetString("text", "caf\xc3\xa9 \"quoted\"");
  defaults.SetString("empty", "");
  defaults.SetInteger("big", -9'000'000'000'000'000'000);
  defaults.SetBool("on", true);
  defaults.SetBool("off", false);
  defaults.SetDouble("ratio", 0.25);
  defaults.SetString("gone", "x");
  defaults.RemoveObject("gone");
  ASSERT_TRUE(defaults.Synchronize());
  Reload();
  EXPECT_EQ(defaults.StringForKey("text"), "caf\xc3\xa9 \"quoted\"");
  EXPECT_EQ(defaults.StringForKey("empty"), "");
  EXPECT_EQ(defaults.IntegerForKey("big"), -9'000'000'000'000'000'000);
  EXPECT_TRUE(defaults.BoolForKey("on"));
  EXPECT_FALSE(defaults.BoolForKey("off"));
  EXPECT_EQ(defaults.DoubleForKey("ratio"), 0.25);
  EXPECT_EQ(defaults.StringForKey("gone"), std::nullopt);

  EXPECT_EQ(MelodeckTest::FileModeOf(defaults.FilePath()), 0600u);
}

TEST_F(UserDefaultsTest, MissingKeysAndOtherTypesGiveTheDefaults) {
  defaults.SetString("number as text", "12");
  defaults.SetInteger("number", 7);
  EXPECT_EQ(defaults.StringForKey("absent"), std::nullopt);
  EXPECT_EQ(defaults.IntegerForKey("absent"), 0);
  EXPECT_FALSE(defaults.BoolForKey("absent"));
  EXPECT_EQ(defaults.DoubleForKey("absent"), 0.0);
  EXPECT_EQ(defaults.IntegerForKey("number as text"), 0);
  EXPECT_EQ(defaults.StringForKey("number"), std::nullopt);
  EXPECT_TRUE(defaults.BoolForKey("number"));
  EXPECT_EQ(defaults.DoubleForKey("number"), 7.0);
}

TEST_F(UserDefaultsTest, UnsavedChangesAreNotOnDiskUntilSynchronize) {
  defaults.SetInteger("count", 3);
  ASSERT_TRUE(defaults.Synchronize());
  defaults.SetInteger("count", 4);
  Reload();  // discards the unsaved 4, as a crash would
  EXPECT_EQ(defaults.IntegerForKey("count"), 3);
}

TEST_F(UserDefaultsTest, NamedStoresAreSeparateFiles) {
  NSUserDefaults& prompt = NSUserDefaults::Named("rating");
  EXPECT_EQ(&NSUserDefaults::Named("rating"), &prompt);
  EXPECT_EQ(&NSUserDefaults::Named(NSUserDefaults::kStandardName), &defaults);
  prompt.SetInteger("launches", 5);
  EXPECT_EQ(defaults.IntegerForKey("launches"), 0);
  ASSERT_TRUE(prompt.Synchronize());
  EXPECT_EQ(prompt.FilePath().filename(), "rating.json");
  EXPECT_TRUE(fs::exists(prompt.FilePath()));
  EXPECT_THROW(NSUserDefaults::Named("../escape"), std::invalid_argument);
  EXPECT_THROW(NSUserDefaults::Named(""), std::invalid_argument);
}

TEST_F(UserDefaultsTest, ATruncatedFileIsSetAsideAndStartUpCarriesOn) {
  defaults.SetString("user", "someone@example.com");
  defaults.SetInteger("version", 12);
  ASSERT_TRUE(defaults.Synchronize());
  const fs::path file = defaults.FilePath();
  const std::string whole = *AtomicFile::Read(file);
  AtomicFile::Write(file, whole.substr(0, whole.size() / 2), 0600);
  Reload();

  MelodeckTest::LogCapture log;
  EXPECT_EQ(defaults.StringForKey("user"), std::nullopt);
  EXPECT_EQ(defaults.IntegerForKey("version"), 0);
  EXPECT_TRUE(log.Contains("was damaged"));
  const auto copies = DamagedCopies(file.parent_path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(AtomicFile::Read(copies[0]), whole.substr(0, whole.size() / 2)) << "the damaged bytes are kept";

  defaults.SetInteger("version", 13);
  ASSERT_TRUE(defaults.Synchronize());
  Reload();
  EXPECT_EQ(defaults.IntegerForKey("version"), 13);
}

// The parser's callback form, which refused the deep values, rescanned the
// enclosing array at every object's end: a file of a million small objects
// took minutes to read at start-up.
TEST(JsonStoreFileTest, AMillionObjectsReadInLinearTime) {
  std::string text = "{\"list\":[{}";
  for (int i = 1; i < 1'000'000; ++i) text += ",{}";
  text += "]}";
  const auto outcome = MelodeckTest::RunInBoundedChild(
      [&] {
        if (JsonStoreFile::Parse(text)->at("list").size() != 1'000'000) throw std::runtime_error("objects lost");
      },
     
      MelodeckTest::kSanitizedCpuSeconds);
  EXPECT_TRUE(outcome.Finished) << "ended by signal " << outcome.Signal;
}

// A value nested a hundred thousand levels deep is valid JSON but would
// overflow the stack when read or written again; such a file counts as
// damaged, while nesting a person could write stays readable.
TEST_F(UserDefaultsTest, AFileNestedTooDeeplyIsSetAsideNotACrash) {
  const fs::path file = defaults.FilePath();
  const std::size_t depth = 100'000;
  AtomicFile::Write(file, "{\"deep\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"n\":1}", 0600);
  Reload();

  MelodeckTest::LogCapture log;
  EXPECT_EQ(defaults.StringForKey("deep"), std::nullopt);
  EXPECT_EQ(defaults.IntegerForKey("n"), 0);
  EXPECT_TRUE(log.Contains("was damaged"));
  EXPECT_EQ(DamagedCopies(file.parent_path()).size(), 1u);
  defaults.SetInteger("n", 2);
  ASSERT_TRUE(defaults.Synchronize());

  AtomicFile::Write(file, "{\"nested\":" + std::string(64, '[') + std::string(64, ']') + ",\"n\":3}", 0600);
  Reload();
  EXPECT_EQ(defaults.IntegerForKey("n"), 3);
  EXPECT_FALSE(defaults.BoolForKey("nested"));
  EXPECT_EQ(DamagedCopies(file.parent_path()).size(), 1u);
}

// A store file that cannot be read (a folder), or that is no file at all (a
// FIFO, whose open would wait for a writer that never comes, or a link to a
// device, which would be read for ever), is left as it is and never written
// over, and holds nothing up: the store works in memory.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  const fs::path file = defaults.FilePath();
  struct Case {
    const char* name;
    std::function<void()> make;
    fs::file_type type;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(file); }, fs::file_type::directory},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"a link to a device", [&] { fs::create_symlink("/dev/zero", file); }, fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    fs::remove_all(file);
    c.make();
    MelodeckTest::LogCapture log;
    defaults.SetBool("flag", true);
    EXPECT_TRUE(defaults.BoolForKey("flag")) << "the store still works in memory";
    EXPECT_FALSE(defaults.Synchronize());
    EXPECT_EQ(fs::symlink_status(file).type(), c.type);
    EXPECT_TRUE(log.Contains("cannot be read"));
  }
}

TEST_F(UserDefaultsTest, AWriteOnOneThreadIsReadAtOnceOnAnother) {
  std::atomic<int> published{0};
  std::thread writer([&] {
    for (int i = 1; i <= 200; ++i) {
      defaults.SetInteger("counter", i);
      published = i;
    }
  });
  std::thread reader([&] {
    int seen = 0;
    while (seen < 200) {
      const int floor = published.load();
      const auto value = defaults.IntegerForKey("counter");
      EXPECT_GE(value, floor) << "a value published before the read must be visible";
      seen = static_cast<int>(value);
    }
  });
  writer.join();
  reader.join();
  EXPECT_TRUE(defaults.Synchronize());
}

}  // namespace
}  // namespace Foundation

#include "Platform/Foundation/AtomicFile.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/FileMode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace Foundation {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FolderEntries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(AtomicFile, WriteReplacesWholeFilesWithTheGivenModeAndLeavesNoTemporary) {
  MelodeckTest::TempAppRoot root;
  const fs::path file = root.Path() / "store.json";
  EXPECT_EQ(AtomicFile::Read(file), std::nullopt);
  AtomicFile::Write(file, "first version, longer than the second", 0644);
  AtomicFile::Write(file, "second", 0600);
  EXPECT_EQ(AtomicFile::Read(file), "second");
  EXPECT_EQ(MelodeckTest::FileModeOf(file), 0600u);
  EXPECT_EQ(FolderEntries(root.Path()), std::set<std::string>{"store.json"});

  EXPECT_THROW(AtomicFile::Write(root.Path() / "missing" / "x", "data", 0600), std::system_error);
  EXPECT_THROW(AtomicFile::Read(root.Path()), std::system_error) << "a folder is not a readable file";
}

TEST(AtomicFile, SetAsideNeverOverwritesAnEarlierCopy) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::LogCapture log;
  const fs::path file = root.Path() / "store.json";
  AtomicFile::Write(file, "{broken", 0600);
  const fs::path first = AtomicFile::SetAside(file, "Test store", "truncated");
  AtomicFile::Write(file, "{also broken", 0600);
  const fs::path second = AtomicFile::SetAside(file, "Test store", "truncated");
  EXPECT_NE(first, second);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(AtomicFile::Read(first), "{broken");
  EXPECT_EQ(AtomicFile::Read(second), "{also broken");
  EXPECT_TRUE(log.Contains("Test store was damaged (truncated); set aside as "));
}

}  // namespace
}  // namespace Foundation

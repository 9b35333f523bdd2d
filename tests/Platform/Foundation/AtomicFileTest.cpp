/*
 * Checks that AtomicFile::Write replaces a whole file, leaves no temporary beside it and gives it
 * the mode of the latest call. Read returns nullopt for a missing file and throws for one it
 * cannot read. A folder that cannot be flushed after the rename only logs. SetAside moves a
 * damaged file to a new name on every call.
 */
#include "Platform/Foundation/AtomicFile.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <system_error>

#include "tests/support/FileMode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace Foundation {
namespace {

namespace fs = std::filesystem;

// Collects the names in a folder so that a comparison against an exact set catches any temporary
// left behind.
std::set<std::string> FolderEntries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(AtomicFile, WriteReplacesWholeFilesWithTheGivenModeAndLeavesNoTemporary) {
  MelodeckTest::TempAppRoot root;
  const fs::path file = root.Path() / "store.json";
  EXPECT_EQ(AtomicFile::Read(file), std::nullopt);
  // The first text is longer and its mode is different, so the checks below show that nothing of
  // its tail remains and that the mode comes from the latest Write.
  AtomicFile::Write(file, "first version, longer than the second", 0644);
  AtomicFile::Write(file, "second", 0600);
  EXPECT_EQ(AtomicFile::Read(file), "second");
  EXPECT_EQ(MelodeckTest::FileModeOf(file), 0600u);
  EXPECT_EQ(FolderEntries(root.Path()), std::set<std::string>{"store.json"});

  EXPECT_THROW(AtomicFile::Write(root.Path() / "missing" / "x", "data", 0600), std::system_error);
  EXPECT_THROW(AtomicFile::Read(root.Path()), std::system_error) << "a folder is not a readable file";
}

// While it lives, this thread is held to the permission bits as any user is:
// root's overrides of them are out of its effective capabilities.
class PermissionBitsHold {
 public:
  // Capability version 3 spreads the bits over two data structs. Both cleared capabilities sit in
  // the first word. Only the effective set is narrowed and the permitted set is left as it was,
  // which lets the destructor raise the saved effective bits again.
  PermissionBitsHold() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, saved_) != 0) throw std::system_error(errno, std::generic_category(), "capget");
    __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
    held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (syscall(SYS_capset, &header_, held) != 0) throw std::system_error(errno, std::generic_category(), "capset");
  }
  ~PermissionBitsHold() { syscall(SYS_capset, &header_, saved_); }
  PermissionBitsHold(const PermissionBitsHold&) = delete;
  PermissionBitsHold& operator=(const PermissionBitsHold&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
};

TEST(AtomicFile, AFolderThatCannotBeFlushedAfterTheRenameIsLoggedNotThrown) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::LogCapture log;
  const fs::path folder = root.Path() / "unlisted";
  fs::create_directory(folder);
  const fs::path file = folder / "store.json";
  AtomicFile::Write(file, "old", 0600);
  // Files can be made and renamed in it, but it cannot be opened to flush.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
  {
    // Without this, a run as root would open the folder anyway and no flush failure would be
    // logged.
    const PermissionBitsHold held;
    EXPECT_NO_THROW(AtomicFile::Write(file, "new", 0600));
  }
  // Read access is given back so that the reads and the listing below can open the folder.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(AtomicFile::Read(file), "new");
  EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"store.json"});
  EXPECT_TRUE(log.Contains("Cannot open the folder " + folder.string() + " to flush it"));
}

TEST(AtomicFile, SetAsideNeverOverwritesAnEarlierCopy) {
  MelodeckTest::TempAppRoot root;
  MelodeckTest::LogCapture log;
  const fs::path file = root.Path() / "store.json";
  AtomicFile::Write(file, "{broken", 0600);
  // SetAside returns the path the file was moved to. The second call, for the same file, must pick
  // a different path, and the first copy must still hold its own text.
  const fs::path first = AtomicFile::SetAside(file, "Test store", "truncated");
  AtomicFile::Write(file, "{also broken", 0600);
  const fs::path second = AtomicFile::SetAside(file, "Test store", "truncated");
  EXPECT_NE(first, second);
  // The damaged file is moved away, not copied, so a later Write starts a new file.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(AtomicFile::Read(first), "{broken");
  EXPECT_EQ(AtomicFile::Read(second), "{also broken");
  EXPECT_TRUE(log.Contains("Test store was damaged (truncated); set aside as "));
}

}  // namespace
}  // namespace Foundation

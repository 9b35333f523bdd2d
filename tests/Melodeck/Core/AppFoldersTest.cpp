/*
 * Tests for AppFolders: the paths that Under derives from a root, and what PrepareForStartUp does
 * to the disk. Each start-up test builds a scratch root with TempAppRoot, often calls
 * PrepareForStartUp once to make the folders, plants files, links or loose modes, calls it again
 * and inspects the result. Together they expect start-up to create missing folders owner-only,
 * empty only the top level of the cache, replace links rather than follow them, and tighten the
 * modes of the root, the secret folders' files and the database files. They also expect it to
 * refuse a root owned by another user and to log a cache file it cannot delete without stopping.
 */
#include "Melodeck/Core/AppFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "Melodeck/Database/LibraryDatabase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppRoot.h"

namespace fs = std::filesystem;
using Melodeck::AppFolders;

namespace {

// The stream is a temporary, so the file is flushed and closed at the end of this statement,
// before the caller's next step reads or changes it.
void WriteFile(const fs::path& path, const std::string& text = "data") { std::ofstream(path) << text; }

// Masking with perms::all compares only the nine rwx bits, ignoring set-id and sticky bits;
// fs::status follows links, so a link reports its target's mode.
fs::perms ModeOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

}  // namespace

TEST(AppFolders, LayoutUnderTheRoot) {
  // The root is given with a trailing slash, and the expected AppRoot has none, so Under must
  // strip it.
  const AppFolders folders = AppFolders::Under("/home/u/.local/share/melodeck/");
  EXPECT_EQ(folders.AppRoot, "/home/u/.local/share/melodeck");
  // rfind with position 0 only matches at the start, so this checks that AppRoot is a prefix of
  // DatabasePath.
  ASSERT_EQ(folders.DatabasePath.rfind(folders.AppRoot, 0), 0u);
  const std::string relative = folders.DatabasePath.substr(folders.AppRoot.size());
  EXPECT_EQ(relative.size(), 16u);
  EXPECT_EQ(relative.front(), '/');

  // A reference member is enough here: the strings belong to folders, which outlives the loop.
  struct Case {
    const std::string& folder;
    std::size_t nameLength;
  };
  // The expected size is root, '/', name, trailing '/'; the lengths 10 and 14 match the song-cache
  // and offline-copies folders named in a later test.
  for (const Case& c : {Case{folders.CacheFolder, 10}, Case{folders.OfflineFolder, 14}}) {
    EXPECT_EQ(c.folder.back(), '/') << c.folder;
    EXPECT_EQ(c.folder.size(), folders.AppRoot.size() + 1 + c.nameLength + 1) << c.folder;
  }
  EXPECT_EQ(folders.DocumentsFolder.back(), '/');
  // With the trailing slash, "root/Documents/" has parent "root/Documents" and then "root", so two
  // parent_path calls reach the root.
  EXPECT_EQ(fs::path(folders.DocumentsFolder).parent_path().parent_path(), fs::path(folders.AppRoot));
  EXPECT_NE(folders.CacheFolder, folders.OfflineFolder);
}

TEST(AppFolders, StartUpWithoutFoldersMakesThemPrivate) {
  MelodeckTest::TempAppRoot root;
  // The root sits under folders that do not exist yet, so start-up must create missing parents
  // too.
  const AppFolders folders = AppFolders::Under((root.Path() / "fresh" / "home").string());
  folders.PrepareForStartUp();
  for (const std::string& folder : {folders.CacheFolder, folders.OfflineFolder, folders.DocumentsFolder}) {
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(ModeOf(folder), fs::perms::owner_all) << folder;
    EXPECT_TRUE(fs::is_empty(folder)) << folder;
  }
}

TEST(AppFolders, StartUpEmptiesTheCacheOfAnEarlierRunOnly) {
  MelodeckTest::TempAppRoot root;
  const AppFolders folders = AppFolders::Under(root.Path().string());
  // This first call only makes the folders; the second, after the earlier run's files are planted,
  // is the one under test.
  folders.PrepareForStartUp();
  // An earlier run's downloads, a link to a file outside, and a sub-folder.
  WriteFile(folders.CacheFolder + "song1.mp3");
  WriteFile(folders.CacheFolder + "song2.mp3");
  const fs::path outside = root.Path() / "outside.txt";
  WriteFile(outside);
  fs::create_symlink(outside, folders.CacheFolder + "link.mp3");
  fs::create_directory(folders.CacheFolder + "sub");
  WriteFile(folders.CacheFolder + "sub/kept.mp3");
  WriteFile(folders.OfflineFolder + "offline.mp3");

  folders.PrepareForStartUp();

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folders.CacheFolder)) left.push_back(entry.path().filename().string());
  // Only "sub" may remain: top-level files and the link go, while the sub-folder and its file
  // stay.
  EXPECT_EQ(left, std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::exists(folders.CacheFolder + "sub/kept.mp3"));
  EXPECT_TRUE(fs::exists(outside)) << "the link's target must survive";
  EXPECT_TRUE(fs::exists(folders.OfflineFolder + "offline.mp3")) << "offline copies are never cleaned";
}

TEST(AppFolders, CacheFolderThatIsALinkIsReplacedNotFollowed) {
  MelodeckTest::TempAppRoot root;
  const AppFolders folders = AppFolders::Under((root.Path() / "home").string());
  const fs::path elsewhere = root.Path() / "elsewhere";
  fs::create_directories(elsewhere);
  WriteFile(elsewhere / "precious.txt");
  fs::create_directories(folders.AppRoot);
  // parent_path drops the trailing slash, so the cache folder itself becomes a link to a folder
  // holding a file that must survive.
  fs::create_directory_symlink(elsewhere, fs::path(folders.CacheFolder).parent_path());

  folders.PrepareForStartUp();

  EXPECT_TRUE(fs::exists(elsewhere / "precious.txt"));
  const fs::path cache = fs::path(folders.CacheFolder).parent_path();
  EXPECT_FALSE(fs::is_symlink(cache));
  EXPECT_TRUE(fs::is_directory(cache));
}

// A file the clean-up cannot delete: immutable when the file system and our
// rights allow it, else a cache folder without write permission.
class UndeletableFile {
 public:
  // The immutable flag is tried first; failing that, and not running as root (which ignores
  // permission bits), the parent folder loses owner write. Under root without immutable support
  // neither works, and Works reports false.
  explicit UndeletableFile(const fs::path& file) : file_(file) {
    WriteFile(file);
    if (SetImmutable(true)) {
      immutable_ = true;
    } else if (geteuid() != 0) {
      // This makes the whole cache folder unwritable, so no file in it can be deleted; that is why
      // the test checks a.mp3's removal only in the immutable case.
      fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::remove);
      readOnlyFolder_ = true;
    }
  }
  // Both changes are undone so the scratch root can be removed afterwards.
  ~UndeletableFile() {
    if (immutable_) SetImmutable(false);
    if (readOnlyFolder_) fs::permissions(file_.parent_path(), fs::perms::owner_write, fs::perm_options::add);
  }
  bool Works() const { return immutable_ || readOnlyFolder_; }
  bool IsImmutable() const { return immutable_; }

 private:
  // Reads the file's flags and writes them back with only the immutable bit changed; any failure
  // of open or either ioctl returns false.
  bool SetImmutable(bool on) const {
    const int fd = open(file_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  fs::path file_;
  bool immutable_ = false;
  bool readOnlyFolder_ = false;
};

// The cookie and credential folders are never followed into another folder,
// and what an older build left open to other users is closed at the start.
TEST(AppFolders, SecretFoldersAreRealAndEverythingIsPrivate) {
  MelodeckTest::TempAppRoot root;
  const AppFolders folders = AppFolders::Under((root.Path() / "home").string());
  const fs::path home = folders.AppRoot;
  // Each round wipes home and the target folder so the two secret folders are tested from the same
  // start.
  for (const char* secret : {"Documents", "Private"}) {
    SCOPED_TRACE(secret);
    fs::remove_all(home);
    const fs::path elsewhere = root.Path() / "elsewhere";
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    WriteFile(elsewhere / "theirs.txt");
    // The target's file gets a known mode, so a change made through the link would show.
    fs::permissions(elsewhere / "theirs.txt", fs::perms(0644), fs::perm_options::replace);
    fs::create_directories(home);
    fs::create_directory_symlink(elsewhere, home / secret);

    folders.PrepareForStartUp();

    EXPECT_FALSE(fs::is_symlink(home / secret));
    EXPECT_TRUE(fs::is_directory(home / secret));
    EXPECT_TRUE(fs::is_empty(home / secret));
    EXPECT_EQ(ModeOf(elsewhere / "theirs.txt"), fs::perms(0644)) << "the link's target is not touched";
  }

  // Loosened modes, as an older build might leave them, which the second start-up must tighten.
  fs::permissions(home, fs::perms(0777), fs::perm_options::replace);
  fs::create_directories(home / "Preferences");
  fs::permissions(home / "Preferences", fs::perms(0755), fs::perm_options::replace);
  fs::permissions(home / "Documents", fs::perms(0777), fs::perm_options::replace);
  WriteFile(home / "Documents" / "cookies_a");
  WriteFile(home / "Private" / "credentials.json");
  WriteFile(home / "outside-secrets.txt");
  for (const fs::path& file : {home / "Documents" / "cookies_a", home / "Private" / "credentials.json",
                               home / "outside-secrets.txt"}) {
    fs::permissions(file, fs::perms(0666), fs::perm_options::replace);
  }
  folders.PrepareForStartUp();

  for (const fs::path& folder : {home, home / "Preferences", home / "Documents", home / "Private",
                                 home / "song-cache", home / "offline-copies"}) {
    EXPECT_EQ(ModeOf(folder), fs::perms(0700)) << folder;
  }
  EXPECT_EQ(ModeOf(home / "Documents" / "cookies_a"), fs::perms(0600));
  EXPECT_EQ(ModeOf(home / "Private" / "credentials.json"), fs::perms(0600));
  // A file directly under the root keeps its mode: only files in the secret folders are tightened.
  EXPECT_EQ(ModeOf(home / "outside-secrets.txt"), fs::perms(0666)) << "only the secret folders' files";
}

// An app root reached through a link is closed to others like any other, and
// the database with its log files is the user's alone, from a fresh start on
// and whatever an older start left.
TEST(AppFolders, TheRootBehindALinkAndTheDatabaseArePrivate) {
  MelodeckTest::TempAppRoot root;
  const fs::path real = root.Path() / "real";
  fs::create_directories(real);
  fs::permissions(real, fs::perms(0755), fs::perm_options::replace);
  // The root is reached through a link, so the checks on real show that modes are applied to the
  // link's target.
  fs::create_directory_symlink(real, root.Path() / "link");
  const AppFolders folders = AppFolders::Under((root.Path() / "link").string());

  folders.PrepareForStartUp();
  EXPECT_EQ(ModeOf(real), fs::perms(0700));
  ASSERT_TRUE(fs::exists(folders.DatabasePath));
  EXPECT_EQ(ModeOf(folders.DatabasePath), fs::perms(0600));
  {
    // Opening the database creates the -wal and -shm files; the scope closes it before they are
    // overwritten below.
    Melodeck::LibraryDatabase database(folders.DatabasePath);
    for (const char* suffix : {"-wal", "-shm"}) {
      ASSERT_TRUE(fs::exists(folders.DatabasePath + suffix)) << suffix;
      EXPECT_EQ(ModeOf(folders.DatabasePath + suffix), fs::perms(0600)) << suffix;
    }
  }

  // Loosens the modes again and recreates the database files at 0644, as an older start may have
  // left them.
  fs::permissions(real, fs::perms(0755), fs::perm_options::replace);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    WriteFile(folders.DatabasePath + suffix);
    fs::permissions(folders.DatabasePath + suffix, fs::perms(0644), fs::perm_options::replace);
  }
  folders.PrepareForStartUp();
  EXPECT_EQ(ModeOf(real), fs::perms(0700));
  for (const char* suffix : {"", "-wal", "-shm"}) {
    EXPECT_EQ(ModeOf(folders.DatabasePath + suffix), fs::perms(0600)) << suffix;
  }
}

TEST(AppFolders, AnAppRootOfAnotherUserIsRefused) {
  // Only root can give a folder to another user.
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  MelodeckTest::TempAppRoot root;
  const fs::path theirs = root.Path() / "theirs";
  fs::create_directories(theirs);
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  const AppFolders folders = AppFolders::Under(theirs.string());
  EXPECT_THROW(folders.PrepareForStartUp(), std::runtime_error);
  // The folder stays empty, so the refusal comes before anything is created inside it.
  EXPECT_TRUE(fs::is_empty(theirs));
}

TEST(AppFolders, UndeletableCacheFileIsLoggedAndStartUpGoesOn) {
  MelodeckTest::TempAppRoot root;
  const AppFolders folders = AppFolders::Under(root.Path().string());
  folders.PrepareForStartUp();
  WriteFile(folders.CacheFolder + "a.mp3");
  UndeletableFile stuck(folders.CacheFolder + "stuck.mp3");
  if (!stuck.Works()) GTEST_SKIP() << "cannot make an undeletable file here";
  // With the offline folder gone, the test shows that start-up carries on past the failed clean-up
  // and makes it again.
  fs::remove_all(folders.OfflineFolder);

  MelodeckTest::LogCapture log;
  ASSERT_NO_THROW(folders.PrepareForStartUp());

  EXPECT_TRUE(fs::exists(folders.CacheFolder + "stuck.mp3"));
  if (stuck.IsImmutable()) {
    EXPECT_FALSE(fs::exists(folders.CacheFolder + "a.mp3"));
    // One line, because a.mp3 was deleted and only the stuck file failed.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_TRUE(log.Contains("stuck.mp3"));
  EXPECT_TRUE(fs::is_directory(folders.OfflineFolder)) << "the offline folder is made after the clean-up";
}

#include "Melodeck/Core/AppFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {
namespace fs = std::filesystem;
namespace {

// Fixed names under the app root (the database path starts with the separator).
constexpr const char* kDatabaseRelativePath = "/melodeck-lib.db";
constexpr const char* kCacheFolderName = "song-cache";
constexpr const char* kOfflineFolderName = "offline-copies";
constexpr const char* kDocumentsFolderName = "Documents";
// The credential store's folder (Foundation::PrivateFolderPath).
constexpr const char* kPrivateFolderName = "Private";
constexpr fs::perms kPrivateFolderMode = fs::perms::owner_all;
constexpr fs::perms kPrivateFileMode = fs::perms::owner_read | fs::perms::owner_write;

std::string FolderText(const std::string& root, const char* name) { return root + '/' + name + '/'; }

// The stream cache is emptied at every start, and the cookie and credential
// folders hold secrets, so each must be a real folder of ours: a link there
// could lead the clean-up to another folder's files or our secrets into
// another folder, and is replaced (as is a stray file) by a new, empty folder.
void MakeRealFolder(const std::string& folderText) {
  // Without its trailing separator, so the link itself is looked at.
  const fs::path folder = fs::path(folderText).parent_path();
  const fs::file_status status = fs::symlink_status(folder);
  if (fs::exists(status) && !fs::is_directory(status)) {
    Foundation::Log("Replacing a non-folder at ", folder.string());
    fs::remove(folder);
  }
  Foundation::MakeFolder(folder);
}

// Sets `mode` on `path` when it is a real file or folder (never through a
// link); a failure is logged.
void Tighten(const fs::path& path, fs::perms mode) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || fs::is_symlink(status) || (status.permissions() & fs::perms::all) == mode) return;
  fs::permissions(path, mode, fs::perm_options::replace, error);
  if (error) Foundation::Log("Cannot make private: ", path.string(), ": ", error.message());
}

// Folders and files an older build or the user left open (0777, 0666) are
// closed to other users: every folder directly under the root 0700 (the
// root itself is MakeRootPrivate's), the files directly in `secretFolders`
// 0600.
void TightenModes(const fs::path& root, std::initializer_list<fs::path> secretFolders) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
    std::error_code entryError;
    if (fs::is_directory(entry.symlink_status(entryError))) Tighten(entry.path(), kPrivateFolderMode);
  }
  for (const fs::path& folder : secretFolders) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      std::error_code entryError;
      if (fs::is_regular_file(entry.symlink_status(entryError))) Tighten(entry.path(), kPrivateFileMode);
    }
  }
}

// The app root itself may be a link (to another disk, say): the folder it
// leads to is the one that must be the user's own and closed to others. One
// that another user owns (who could read or swap everything in it) is
// refused, as is one still open to writing by others after it was tightened.
void MakeRootPrivate(const fs::path& root) {
  struct stat status {};
  if (stat(root.c_str(), &status) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot look at the app root " + root.string());
  }
  if (status.st_uid != geteuid()) {
    throw std::runtime_error("the app root " + root.string() + " belongs to another user (uid " +
                             std::to_string(status.st_uid) + ")");
  }
  if ((status.st_mode & 07777) != 0700 && chmod(root.c_str(), 0700) != 0) {
    Foundation::Log("Cannot make private: ", root.string(), ": ", std::generic_category().message(errno));
  }
  if (stat(root.c_str(), &status) != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    throw std::runtime_error("the app root " + root.string() + " can be written by other users");
  }
}

// The database and the log files beside it hold the whole library: 0600.
// A missing database is made empty with that mode, so the files the
// database library then makes beside it (which take the database's mode)
// are private from their first byte. Links are left as they are.
void MakeDatabasePrivate(const std::string& databasePath) {
  const int made = open(databasePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (made >= 0) close(made);
  for (const char* suffix : {"", "-wal", "-shm"}) Tighten(databasePath + suffix, kPrivateFileMode);
}

void EmptyCacheFolder(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    Foundation::Log("Cannot list the stream cache: ", error.message());
    return;
  }
  for (const fs::directory_entry& entry : entries) {
    std::error_code entryError;
    const fs::file_status status = entry.symlink_status(entryError);
    if (!entryError && fs::is_directory(status)) continue;  // only files directly in the folder
    if (!entryError) fs::remove(entry.path(), entryError);  // a link goes as a link
    if (entryError) Foundation::Log("Cannot delete stale cache file ", entry.path().string(), ": ", entryError.message());
  }
}

}  // namespace

AppFolders AppFolders::Under(std::string appRoot) {
  while (appRoot.size() > 1 && appRoot.back() == '/') appRoot.pop_back();
  AppFolders folders;
  folders.DatabasePath = appRoot + kDatabaseRelativePath;
  folders.CacheFolder = FolderText(appRoot, kCacheFolderName);
  folders.OfflineFolder = FolderText(appRoot, kOfflineFolderName);
  folders.DocumentsFolder = FolderText(appRoot, kDocumentsFolderName);
  folders.AppRoot = std::move(appRoot);
  return folders;
}

void AppFolders::PrepareFolders() const {
  Foundation::MakeFolder(AppRoot);
  MakeRootPrivate(AppRoot);
  const std::string privateFolder = FolderText(AppRoot, kPrivateFolderName);
  MakeRealFolder(DocumentsFolder);
  MakeRealFolder(privateFolder);
  MakeRealFolder(CacheFolder);
  Foundation::MakeFolder(OfflineFolder);
  TightenModes(AppRoot, {fs::path(DocumentsFolder), fs::path(privateFolder)});
  MakeDatabasePrivate(DatabasePath);
}

void AppFolders::PrepareForStartUp() const {
  PrepareFolders();
  EmptyCacheFolder(CacheFolder);
}

}  // namespace Melodeck

#include "Melodeck/Core/AppFolders.h"

#include <filesystem>
#include <initializer_list>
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
// closed to other users: the root and every folder directly under it 0700,
// the files directly in `secretFolders` 0600.
void TightenModes(const fs::path& root, std::initializer_list<fs::path> secretFolders) {
  Tighten(root, kPrivateFolderMode);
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

void AppFolders::PrepareForStartUp() const {
  Foundation::MakeFolder(AppRoot);
  const std::string privateFolder = FolderText(AppRoot, kPrivateFolderName);
  MakeRealFolder(DocumentsFolder);
  MakeRealFolder(privateFolder);
  MakeRealFolder(CacheFolder);
  EmptyCacheFolder(CacheFolder);
  Foundation::MakeFolder(OfflineFolder);
  TightenModes(AppRoot, {fs::path(DocumentsFolder), fs::path(privateFolder)});
}

}  // namespace Melodeck

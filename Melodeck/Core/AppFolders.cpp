#include "Melodeck/Core/AppFolders.h"

#include <filesystem>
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

std::string FolderText(const std::string& root, const char* name) { return root + '/' + name + '/'; }

// The stream cache is emptied at every start, so it must be a real folder of
// ours: a link there could lead the clean-up to another folder's files, and is
// replaced (as is a stray file) by a new, empty folder.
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
  Foundation::MakeFolder(DocumentsFolder);
  MakeRealFolder(CacheFolder);
  EmptyCacheFolder(CacheFolder);
  Foundation::MakeFolder(OfflineFolder);
}

}  // namespace Melodeck

/*
 * Works out the app root afresh on each call and makes folders private to the user one level at a
 * time. ConfiguredRoot checks the root set with SetAppRoot under its mutex, then MELODECK_HOME,
 * then an absolute XDG_DATA_HOME, then the home folder. AppRootPath creates the folder it returns.
 * PrivateFolderPath also refuses a symbolic link and resets the mode of a folder that already
 * existed.
 */
#include "Platform/Foundation/AppRoot.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace Foundation {
namespace {

namespace fs = std::filesystem;

// A variable set to the empty string counts as unset, so "HOME=" falls through to the password
// database.
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

fs::path HomeFolder() {
  if (const char* home = NonEmptyEnv("HOME")) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
  throw std::runtime_error("no home folder: set MELODECK_HOME");
}

std::mutex setRootMutex;
// Empty means no root was set and the environment decides.
fs::path setRoot;  // guarded by setRootMutex

fs::path ConfiguredRoot() {
  {
    // The lock covers only the read of setRoot; the environment is read outside it.
    const std::lock_guard lock(setRootMutex);
    if (!setRoot.empty()) return setRoot;
  }
  if (const char* home = NonEmptyEnv("MELODECK_HOME")) return home;
  // A relative XDG_DATA_HOME is ignored: "data" falls through to ~/.local/share/melodeck.
  if (const char* data = NonEmptyEnv("XDG_DATA_HOME"); data && fs::path(data).is_absolute()) {
    return fs::path(data) / "melodeck";
  }
  return HomeFolder() / ".local" / "share" / "melodeck";
}

}  // namespace

void MakeFolder(const fs::path& folder) {
  // Walk down from the first missing ancestor so every folder we make gets
  // 0700 directly from mkdir (no window with wider rights).
  fs::path built;
  // For "/a/./b" the normalised parts are "/", "a", "b", so built becomes "/", "/a", "/a/b". A
  // trailing separator yields an empty last part, which is skipped.
  for (const auto& part : folder.lexically_normal()) {
    built /= part;
    if (part.empty()) continue;
    if (mkdir(built.c_str(), 0700) == 0) continue;
    const int error = errno;
    struct stat status {};
    // An existing entry passes only if stat, which follows links, finds a folder. An existing file
    // is reported as ENOTDIR.
    if (error == EEXIST && stat(built.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    throw std::system_error(error == EEXIST ? ENOTDIR : error, std::generic_category(),
                            "cannot make folder " + built.string());
  }
}

void SetAppRoot(fs::path root) {
  const std::lock_guard lock(setRootMutex);
  setRoot = std::move(root);
}

fs::path AppRootLocation() { return ConfiguredRoot(); }

fs::path AppRootPath() {
  fs::path root = ConfiguredRoot();
  MakeFolder(root);
  return root;
}

fs::path PrivateFolderPath() {
  fs::path folder = AppRootPath() / "Private";
  // Secrets never go through a link to somewhere else (the start-up
  // replaces one with a real folder).
  if (std::error_code error; fs::is_symlink(fs::symlink_status(folder, error))) {
    throw std::system_error(ELOOP, std::generic_category(), "the private folder is a link: " + folder.string());
  }
  MakeFolder(folder);
  // MakeFolder leaves existing folders as they are, so one made earlier with wider rights is
  // narrowed here.
  if (chmod(folder.c_str(), 0700) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make folder private: " + folder.string());
  }
  return folder;
}

}  // namespace Foundation

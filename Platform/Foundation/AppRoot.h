#pragma once
// The app root: the folder that holds everything Melodeck keeps on disk (the
// platform's application folder).
//
// The root set with SetAppRoot, else $MELODECK_HOME, else
// $XDG_DATA_HOME/melodeck (when that is an absolute path), else
// ~/.local/share/melodeck. The environment is read afresh on every call, so a
// test can point it elsewhere. Folders Melodeck makes are private to the user
// (0700). Every member may be called from any thread.

#include <filesystem>

namespace Foundation {

// Makes `root` the app root of every later call, whatever the environment
// says (the start-up's configured root); an empty path goes back to the
// environment's.
void SetAppRoot(std::filesystem::path root);

// Where the app root is, without making it: for paths looked up often (a
// cache file per image) whose folders are made only when written to.
std::filesystem::path AppRootLocation();

// The app root, created (0700) when missing. Throws std::system_error when it
// cannot be made, std::runtime_error when no home folder is known.
std::filesystem::path AppRootPath();

// The app root's private folder for secrets (credential and cookie files),
// created when missing and always kept at mode 0700. Throws
// std::system_error when it cannot be made or is a symbolic link.
std::filesystem::path PrivateFolderPath();

// Creates `folder` and any missing parents, each new one with mode 0700.
// Throws std::system_error on failure or when `folder` exists but is not a folder.
void MakeFolder(const std::filesystem::path& folder);

}  // namespace Foundation

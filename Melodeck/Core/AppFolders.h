#pragma once
// Where the program keeps its files under the app root, and the start-up
// clean-up of the stream cache.
//
// CacheFolder, OfflineFolder and DocumentsFolder end with the path separator:
// callers append a file name to them directly. DatabasePath is the app root
// followed directly by a relative path that begins with the separator.
//
// An AppFolders value is immutable and may be read from any thread.

#include <string>

namespace Melodeck {

struct AppFolders {
  std::string AppRoot;          // no trailing separator
  std::string DatabasePath;     // the library database file
  std::string CacheFolder;      // partial and complete downloads of this run
  std::string OfflineFolder;    // copies the user keeps offline
  std::string DocumentsFolder;  // the per-account cookie files

  // The layout under `appRoot` (trailing separators are dropped). Touches no file.
  static AppFolders Under(std::string appRoot);

  // Makes the app root safe to keep secrets in, by the program's rules, for
  // it or for a tool that writes there: makes the app root (with its
  // parents), the documents, private (credentials), cache and offline
  // folders when they are missing (mode 0700). The cache, documents and
  // private folders must be real folders (a link or file at their name is
  // replaced, logged, never followed). The app root may be a link; the
  // folder it leads to must belong to this user (else std::runtime_error)
  // and is set to 0700 (still writable by others after that: runtime_error).
  // Then looser modes left from before are tightened: the folders directly
  // under the root to 0700, the files in the documents and private folders
  // and the database with its -wal and -shm files to 0600 (links are left
  // as they are); a missing database is made empty with mode 0600. An entry
  // that cannot be tightened is logged and skipped. Throws
  // std::system_error when a folder cannot be made.
  void PrepareFolders() const;
  // PrepareFolders, then empties the cache folder, so no download of an
  // earlier run is taken for this run's: only entries directly in it are
  // removed, a symbolic link as a link, and sub-folders are left alone (one
  // that cannot be removed is logged and skipped). For the program's start
  // only: a running program's downloads are in there.
  void PrepareForStartUp() const;
};

}  // namespace Melodeck

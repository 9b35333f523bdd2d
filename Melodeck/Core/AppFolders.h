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

  // Prepares the folders for a new run: makes the app root (with its parents),
  // the documents, private (credentials) and offline folders when they are
  // missing (mode 0700), and empties the cache folder (or makes it), so no
  // download of an earlier run is taken for this run's. The cache, documents
  // and private folders must be real folders (a link or file at their name is
  // replaced, logged, never followed); only entries directly in the cache are
  // removed, a symbolic link as a link, and sub-folders are left alone. Then
  // looser modes left from before are tightened: the root and the folders
  // directly under it to 0700, the files in the documents and private folders
  // to 0600 (links are left as they are). An entry that cannot be removed or
  // tightened is logged and skipped. Throws std::system_error when a folder
  // cannot be made.
  void PrepareForStartUp() const;
};

}  // namespace Melodeck

#include "Platform/Foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "Platform/Foundation/DateTime.h"
#include "Platform/Foundation/Log.h"

namespace Foundation {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& file) {
  throw std::system_error(errno, std::generic_category(), what + " " + file.string());
}

// Closes a descriptor and, unless released, removes the temporary file.
class TemporaryFile {
 public:
  TemporaryFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const noexcept { return fd_; }
  const fs::path& Path() const noexcept { return path_; }
  int ReleaseFd() noexcept { return std::exchange(fd_, -1); }
  void Keep() noexcept { path_.clear(); }

 private:
  int fd_;
  fs::path path_;
};

// Flushes the folder's entries (the rename just made in it) to disk. By then
// the file is replaced and every reader sees the new contents; a failure
// leaves only their surviving a power cut in doubt, which the caller cannot
// mend, so it is logged rather than reported as a write that did not happen.
void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Log("Cannot open the folder ", folder.string(), " to flush it: ", std::generic_category().message(errno));
    return;
  }
  if (fsync(fd) != 0) Log("Cannot flush the folder ", folder.string(), ": ", std::generic_category().message(errno));
  close(fd);
}

// Writes everything to `fd` or throws for `what`.
void WriteAll(int fd, std::string_view bytes, const fs::path& what) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot write", what);
    }
    written += static_cast<std::size_t>(n);
  }
}

// Makes a temporary file beside `file` with `mode`, lets `fill` write it,
// flushes it and renames it over `file`; the temporary goes on any failure.
template <typename Fill>
void ReplaceWith(const fs::path& file, mode_t mode, const Fill& fill) {
  std::string pattern = file.string() + ".tmp-XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) ThrowErrno("cannot create a temporary file for", file);
  TemporaryFile temporary(fd, pattern);
  if (fchmod(fd, mode) != 0) ThrowErrno("cannot set the mode of", temporary.Path());
  fill(fd, temporary.Path());
  if (fsync(fd) != 0) ThrowErrno("cannot flush", temporary.Path());
  if (close(temporary.ReleaseFd()) != 0) ThrowErrno("cannot close", temporary.Path());
  if (rename(temporary.Path().c_str(), file.c_str()) != 0) ThrowErrno("cannot replace", file);
  temporary.Keep();
  SyncFolder(file.parent_path());
}

}  // namespace

void AtomicFile::Write(const fs::path& file, std::string_view contents, mode_t mode) {
  ReplaceWith(file, mode, [&](int fd, const fs::path& temporary) { WriteAll(fd, contents, temporary); });
}

void AtomicFile::Copy(const fs::path& source, const fs::path& file, mode_t mode) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) ThrowErrno("cannot open", source);
  TemporaryFile input(in, {});
  ReplaceWith(file, mode, [&](int fd, const fs::path& temporary) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n == 0) return;
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowErrno("cannot read", source);
      }
      WriteAll(fd, std::string_view(buffer, static_cast<std::size_t>(n)), temporary);
    }
  });
}

std::optional<std::string> AtomicFile::Read(const fs::path& file) {
  // Not blocking: the open of a FIFO at the name would wait for a writer
  // that never comes (a regular file's reads do not block either way).
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno("cannot open", file);
  }
  TemporaryFile guard(fd, {});
  // A FIFO, a device (a link to /dev/zero would be read for ever) or a
  // folder is no store file.
  struct stat status {};
  if (fstat(fd, &status) != 0) ThrowErrno("cannot read", file);
  if (!S_ISREG(status.st_mode)) {
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    ThrowErrno("cannot read, not a regular file:", file);
  }
  std::string contents;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot read", file);
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  return contents;
}

fs::path AtomicFile::SetAside(const fs::path& file, std::string_view what, std::string_view why) {
  const DateTime now = DateTime::UtcNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  const std::string base = file.string() + ".damaged-" + stamp;
  for (int n = 0;; ++n) {
    const fs::path target = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    // Never replaces a file already set aside. A file system without the
    // no-replace rename falls back to a checked plain rename.
    int moved = renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {
      std::error_code ignored;
      if (fs::exists(target, ignored)) {
        errno = EEXIST;
      } else {
        moved = rename(file.c_str(), target.c_str());
      }
    }
    if (moved == 0) {
      Log(what, " was damaged (", why, "); set aside as ", target.string());
      return target;
    }
    if (errno != EEXIST) ThrowErrno("cannot set aside", file);
  }
}

}  // namespace Foundation


/*
 * Wraps one POSIX file descriptor as a Stream. The factories open it read-only or write-only, and
 * readable_, fixed at open, decides whether Read or Write and SetLength are allowed. Every
 * operation goes through Descriptor(), which throws once Dispose() has closed the descriptor.
 * Moving hands the descriptor over and leaves the source at -1, so only one object ever closes it.
 */
#include "Platform/Foundation/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace Foundation {
namespace {

[[noreturn]] void ThrowErrno(const char* what, const std::filesystem::path& file) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + file.string());
}

// O_CLOEXEC keeps the descriptor out of programs started by exec. An open interrupted by a signal
// is retried rather than reported.
int OpenOrThrow(const std::filesystem::path& file, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(file.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno("cannot open", file);
  return fd;
}

}  // namespace

FileStream FileStream::OpenRead(const std::filesystem::path& file) {
  return FileStream(OpenOrThrow(file, O_RDONLY, 0), true, file);
}

FileStream FileStream::OpenAppend(const std::filesystem::path& file) {
  // The file is not opened with O_APPEND: the position is set to the end once, and a later Seek or
  // SetPosition moves where writes land.
  FileStream stream(OpenOrThrow(file, O_WRONLY | O_CREAT, 0600), false, file);
  stream.Seek(0, SeekOrigin::End);
  return stream;
}

FileStream::FileStream(int fd, bool readable, std::filesystem::path file) noexcept
    : fd_(fd), readable_(readable), file_(std::move(file)) {}

FileStream::FileStream(FileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), readable_(other.readable_), file_(std::move(other.file_)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    // Closes what this object held before taking the other's descriptor; the self-check keeps a
    // self-move from closing its own.
    Dispose();
    fd_ = std::exchange(other.fd_, -1);
    readable_ = other.readable_;
    file_ = std::move(other.file_);
  }
  return *this;
}

FileStream::~FileStream() { Dispose(); }

int FileStream::Descriptor() const {
  if (fd_ < 0) throw ObjectDisposedException("file stream used after dispose: " + file_.string());
  return fd_;
}

void FileStream::Fail(const char* what) const { ThrowErrno(what, file_); }

std::int64_t FileStream::Length() {
  struct stat info {};
  if (::fstat(Descriptor(), &info) != 0) Fail("cannot stat");
  return info.st_size;
}

// A seek of 0 from the current position moves nothing and returns the offset.
std::int64_t FileStream::Position() { return Seek(0, SeekOrigin::Current); }

void FileStream::SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }

std::size_t FileStream::Read(std::span<std::byte> buffer, std::stop_token) {
  const int fd = Descriptor();
  if (!readable_) throw NotSupportedException("file stream opened for writing: " + file_.string());
  ssize_t count;
  do {
    count = ::read(fd, buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) Fail("cannot read");
  return static_cast<std::size_t>(count);
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t position = ::lseek(Descriptor(), offset, whence);
  if (position < 0) Fail("cannot seek in");
  return position;
}

void FileStream::SetLength(std::int64_t length) {
  const int fd = Descriptor();
  if (readable_) throw NotSupportedException("file stream opened for reading: " + file_.string());
  if (::ftruncate(fd, length) != 0) Fail("cannot set the length of");
}

void FileStream::Write(std::span<const std::byte> bytes) {
  const int fd = Descriptor();
  if (readable_) throw NotSupportedException("file stream opened for reading: " + file_.string());
  // write may take fewer bytes than asked; the loop sends the rest until the span is empty, and
  // retries on EINTR.
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write");
    }
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
}

void FileStream::Flush() {
  // Writes are unbuffered: every other handle already sees them.
  Descriptor();
}

// fd_ becomes -1 before close, so a second call, including the destructor's, does nothing.
void FileStream::Dispose() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace Foundation

#pragma once
// Stands in for the platform's file stream: one open file descriptor with its
// own position. Writes go straight to the file (no user-space buffer), so
// another handle on the same file sees them as soon as Write() returns.
//
// Not thread-safe: one thread at a time, or a lock held by the owner. Errors
// are std::system_error (with the errno and the file name); use after
// Dispose() is ObjectDisposedException.

#include <filesystem>

#include "Platform/Foundation/Stream.h"

namespace Foundation {

class FileStream final : public Stream {
 public:
  // Opens an existing file for reading, at its start.
  static FileStream OpenRead(const std::filesystem::path& file);
  // Opens the file for writing, creating it (mode 0600) when missing, and
  // places the position at its end: nothing already there is overwritten.
  static FileStream OpenAppend(const std::filesystem::path& file);

  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  ~FileStream() override;

  bool CanRead() const noexcept override { return fd_ >= 0 && readable_; }
  bool CanSeek() const noexcept override { return fd_ >= 0; }
  bool CanWrite() const noexcept override { return fd_ >= 0 && !readable_; }

  std::int64_t Length() override;
  std::int64_t Position() override;
  void SetPosition(std::int64_t position) override;
  using Stream::Read;
  // A file read never blocks for long, so `cancel` is not consulted.
  std::size_t Read(std::span<std::byte> buffer, std::stop_token cancel) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  void SetLength(std::int64_t length) override;
  void Write(std::span<const std::byte> bytes) override;
  void Flush() override;
  void Dispose() noexcept override;

 private:
  FileStream(int fd, bool readable, std::filesystem::path file) noexcept;
  int Descriptor() const;
  [[noreturn]] void Fail(const char* what) const;

  int fd_ = -1;
  bool readable_ = false;
  std::filesystem::path file_;
};

}  // namespace Foundation

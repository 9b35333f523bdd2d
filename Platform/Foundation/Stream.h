#pragma once
// Stands in for the platform's abstract byte stream: read, write, seek,
// length, position and dispose, answered alike by a file (FileStream) and by
// a song's growing cache file (Melodeck::CachedAudioStream), so a reader can
// take either.
//
// A stream is used by one thread at a time unless the implementation says
// otherwise. Dispose() releases the stream's resources; it is idempotent and
// the destructor of every implementation calls it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <stop_token>

namespace Foundation {

// The stream was used after Dispose().
class ObjectDisposedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The stream does not offer the operation (a write on a read-only stream).
class NotSupportedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum class SeekOrigin { Begin, Current, End };

class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream() = default;

  virtual bool CanRead() const noexcept = 0;
  virtual bool CanSeek() const noexcept = 0;
  virtual bool CanWrite() const noexcept = 0;

  // Length in bytes, or -1 while it is not known.
  virtual std::int64_t Length() = 0;
  virtual std::int64_t Position() = 0;
  virtual void SetPosition(std::int64_t position) = 0;

  // Reads up to buffer.size() bytes at the position and advances it; returns
  // the count, 0 only at the end of the input. A stream that can block
  // (waiting for data still to come) returns 0 once `cancel` is requested.
  virtual std::size_t Read(std::span<std::byte> buffer, std::stop_token cancel) = 0;
  std::size_t Read(std::span<std::byte> buffer) { return Read(buffer, std::stop_token{}); }

  // Moves the position; returns the new position.
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual void SetLength(std::int64_t length) = 0;
  // Writes every byte at the position or fails with an exception.
  virtual void Write(std::span<const std::byte> bytes) = 0;
  // Hands written bytes to the file system, so other handles see them.
  virtual void Flush() = 0;

  virtual void Dispose() noexcept = 0;
};

}  // namespace Foundation

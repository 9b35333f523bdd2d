#pragma once
// A song's cache file, read by the player while the download worker is still
// appending to it.
//
// The download worker pushes the body of the song's HTTP reply into the file
// (Push), sets the expected length (SetTotalLength) and, once the download is
// over for good, calls MarkComplete. The player's read loop reads the same
// file through the ordinary stream interface; Read blocks while the reader has
// caught up with the download. Writer and reader are two handles on the one
// file and meet at one lock.
//
// Thread-safety: every member may be called from any thread; one writer and
// one reader at a time is the intended use. The members share the one lock
// and hold it only for their own work: Read holds it while it reads one
// buffer and releases it while it waits, so Push, MarkComplete, Seek,
// Position and Dispose wait for a read in progress but never for a blocked
// reader. Push, MarkComplete, Dispose and a cancel wake a waiting reader;
// SetTotalLength and Seek do not.
//
// Lifetime: Dispose closes both handles and wakes every blocked reader; the
// file stays on disk. After it, Read returns 0 (with a log line); Push,
// MarkComplete, Seek, Position and DownloadedLength throw
// Foundation::ObjectDisposedException (the download worker then ends the
// song's download without retrying). The destructor disposes, so it must not
// run while another thread is inside a member: the worker and the player's
// read loop each hold a share of the stream while they use it.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "Platform/Foundation/FileStream.h"

namespace Melodeck {

class CachedAudioStream final : public Foundation::Stream {
 public:
  // Opens `file` (created when missing) for appending and for reading. Bytes
  // already in it (a partial download of this run) are kept and count as
  // written. `songText` names the song in log lines. Throws std::system_error
  // when the file cannot be opened.
  CachedAudioStream(const std::filesystem::path& file, std::string songText);
  ~CachedAudioStream() override;

  bool CanRead() const noexcept override { return true; }
  bool CanSeek() const noexcept override { return true; }
  bool CanWrite() const noexcept override { return false; }

  // The whole song's length in bytes (TotalLength), -1 while unknown.
  std::int64_t Length() override { return TotalLength(); }
  // The reader's position.
  std::int64_t Position() override;
  // Not supported: use Seek.
  void SetPosition(std::int64_t position) override;

  // Waits until more than buffer.size() bytes are in the file past the
  // reader's position, or MarkComplete was called (reaching TotalLength is
  // not enough: the last bytes wait for it), or `cancel` is requested, or the
  // stream is disposed; then reads. Returns 0 at the end of a complete
  // file, once cancelled or disposed, and on any error (logged); never throws.
  // Cancelling ends only the waiting call: the stream stays usable, so a new
  // reader can take over where the old one stopped.
  using Stream::Read;
  std::size_t Read(std::span<std::byte> buffer, std::stop_token cancel) override;

  // Moves the reader. Throws ObjectDisposedException after Dispose.
  std::int64_t Seek(std::int64_t offset, Foundation::SeekOrigin origin) override;
  // Not supported: the stream is written through Push.
  void SetLength(std::int64_t length) override;
  void Write(std::span<const std::byte> bytes) override;
  // Nothing to do: every Push reaches the file before it returns.
  void Flush() override {}
  void Dispose() noexcept override;

  // The bytes the reader can see: the file's current length. Throws
  // ObjectDisposedException after Dispose.
  std::int64_t DownloadedLength();

  // Appends `bytes` to the file and wakes the reader. When this makes Written
  // equal TotalLength, calls the Completed callback (after the lock is
  // released). Throws ObjectDisposedException after Dispose and
  // std::system_error when the write fails.
  void Push(std::span<const std::byte> bytes);

  // The download is over for good: a waiting reader gets the rest of the file
  // and then 0. TotalLength becomes the file's length. A failed attempt that
  // will be retried must not call this. Throws ObjectDisposedException after
  // Dispose.
  void MarkComplete();

  // Bytes in the file: its length when the stream was made plus every push.
  std::int64_t Written() const;
  bool IsComplete() const;

  // The expected length of the whole song (bytes already cached plus the
  // reply's length, or the reply's range total); -1 when unknown.
  std::int64_t TotalLength() const;
  void SetTotalLength(std::int64_t length);

  // Called once by the Push that completes TotalLength, on the pushing thread,
  // without the stream's lock held.
  void SetCompleted(std::function<void()> completed);

  // Readers blocked in Read right now (for diagnostics and tests).
  int WaitingReaders() const;

 private:
  // Read's work with the caller's held lock of mutex_, which it releases
  // while it waits for more of the download.
  std::size_t Read(std::unique_lock<std::mutex>& lock, std::span<std::byte> buffer, const std::stop_token& cancel);
  // Reads from the reader's position and moves readPosition_ along.
  std::size_t ReadAndAdvance(std::span<std::byte> buffer);

  const std::string songText_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  Foundation::FileStream writer_;
  Foundation::FileStream reader_;
  std::function<void()> completed_;
  std::int64_t written_ = 0;
  std::int64_t totalLength_ = -1;
  bool isComplete_ = false;
  bool disposed_ = false;
  int waitingReaders_ = 0;
  // The reader's offset and the file's length as last seen, so that a read
  // with enough bytes known costs one system call, not three.
  std::int64_t readPosition_ = 0;
  std::int64_t knownLength_ = 0;
};

}  // namespace Melodeck

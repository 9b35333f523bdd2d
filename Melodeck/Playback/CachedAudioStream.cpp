#include "Melodeck/Playback/CachedAudioStream.h"

#include <exception>
#include <utility>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {

using Foundation::Log;
using Foundation::NotSupportedException;
using Foundation::ObjectDisposedException;

namespace {
constexpr const char* kDisposedMessage = "cache stream used after dispose";
}  // namespace

CachedAudioStream::CachedAudioStream(const std::filesystem::path& file, std::string songText)
    : songText_(std::move(songText)),
      writer_(Foundation::FileStream::OpenAppend(file)),
      reader_(Foundation::FileStream::OpenRead(file)) {
  Log("Cache stream opened for ", songText_);
  written_ = reader_.Length();
  knownLength_ = written_;
}

CachedAudioStream::~CachedAudioStream() { Dispose(); }

std::int64_t CachedAudioStream::Position() {
  std::lock_guard lock(mutex_);
  if (disposed_) throw ObjectDisposedException(kDisposedMessage);
  return readPosition_;
}

void CachedAudioStream::SetPosition(std::int64_t) {
  throw NotSupportedException("cache stream position cannot be set; seek instead");
}

std::int64_t CachedAudioStream::Seek(std::int64_t offset, Foundation::SeekOrigin origin) {
  std::lock_guard lock(mutex_);
  if (disposed_) throw ObjectDisposedException(kDisposedMessage);
  readPosition_ = reader_.Seek(offset, origin);
  return readPosition_;
}

void CachedAudioStream::SetLength(std::int64_t) {
  throw NotSupportedException("cache stream length cannot be set");
}

void CachedAudioStream::Write(std::span<const std::byte>) {
  throw NotSupportedException("cache stream is written through Push");
}

std::size_t CachedAudioStream::Read(std::span<std::byte> buffer, std::stop_token cancel) {
  // The callback takes the lock before it notifies, so a reader between its
  // check of the token and its wait cannot miss the wake-up. It is made before
  // the lock is taken (it runs at once when the stop is already requested) and
  // destroyed after the lock is released (its destructor waits for a running
  // callback).
  std::stop_callback wakeOnCancel(cancel, [this] {
    std::lock_guard wakeLock(mutex_);
    changed_.notify_all();
  });
  std::unique_lock lock(mutex_);
  try {
    return Read(lock, buffer, cancel);
  } catch (const std::exception& error) {
    Log("Cache stream read failed for ", songText_, ": ", error.what());
    return 0;
  }
}

std::size_t CachedAudioStream::Read(std::unique_lock<std::mutex>& lock, std::span<std::byte> buffer,
                                    const std::stop_token& cancel) {
  Foundation::AssertHolds(lock, mutex_);
  for (;;) {
    if (disposed_) throw ObjectDisposedException(kDisposedMessage);
    if (cancel.stop_requested()) return 0;
    // A read needs strictly more bytes than it asks for, so that the last
    // bytes of a song are delivered only once the download is over. The
    // file's length is asked again only when what is known does not do.
    const auto asked = static_cast<std::int64_t>(buffer.size());
    if (knownLength_ - readPosition_ <= asked && !isComplete_) knownLength_ = reader_.Length();
    const std::int64_t available = knownLength_ - readPosition_;
    if ((readPosition_ < knownLength_ && available > asked) || isComplete_) return ReadAndAdvance(buffer);
    // One line per wait: a reader that has caught up waits once per push.
    Log("Cache stream waiting for data: ", songText_, " at ", readPosition_, " of ", knownLength_, " downloaded, ",
        buffer.size(), " asked");
    ++waitingReaders_;
    changed_.wait(lock);
    --waitingReaders_;
  }
}

std::size_t CachedAudioStream::ReadAndAdvance(std::span<std::byte> buffer) {
  const std::size_t count = reader_.Read(buffer);
  readPosition_ += static_cast<std::int64_t>(count);
  return count;
}

void CachedAudioStream::Dispose() noexcept {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return;
    disposed_ = true;
    reader_.Dispose();
    writer_.Dispose();
  }
  changed_.notify_all();
}

std::int64_t CachedAudioStream::DownloadedLength() {
  std::lock_guard lock(mutex_);
  if (disposed_) throw ObjectDisposedException(kDisposedMessage);
  return reader_.Length();
}

void CachedAudioStream::Push(std::span<const std::byte> bytes) {
  std::function<void()> completed;
  {
    std::lock_guard lock(mutex_);
    if (disposed_) throw ObjectDisposedException(kDisposedMessage);
    writer_.Write(bytes);
    writer_.Flush();
    written_ += static_cast<std::int64_t>(bytes.size());
    if (written_ == totalLength_ && !bytes.empty()) completed = completed_;
  }
  changed_.notify_all();
  if (completed) completed();
}

void CachedAudioStream::MarkComplete() {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) throw ObjectDisposedException(kDisposedMessage);
    isComplete_ = true;
    totalLength_ = reader_.Length();
  }
  changed_.notify_all();
}

std::int64_t CachedAudioStream::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

bool CachedAudioStream::IsComplete() const {
  std::lock_guard lock(mutex_);
  return isComplete_;
}

std::int64_t CachedAudioStream::TotalLength() const {
  std::lock_guard lock(mutex_);
  return totalLength_;
}

void CachedAudioStream::SetTotalLength(std::int64_t length) {
  std::lock_guard lock(mutex_);
  totalLength_ = length;
}

void CachedAudioStream::SetCompleted(std::function<void()> completed) {
  std::lock_guard lock(mutex_);
  completed_ = std::move(completed);
}

int CachedAudioStream::WaitingReaders() const {
  std::lock_guard lock(mutex_);
  return waitingReaders_;
}

}  // namespace Melodeck

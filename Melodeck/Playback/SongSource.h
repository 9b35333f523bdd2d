#pragma once
// Where the download worker gets a song's bytes: the stream address of a song
// and a ranged GET of that address. ClientSongSource implements it over the
// signed-in service client; tests of the queue alone answer from memory.
//
// Threads: called from the download worker thread only, one call at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "Platform/Net/AbortSignal.h"

namespace Melodeck {

class Song;

// The status line and the length headers of a song reply.
struct SongReplyHead {
  int Status = 0;
  // Content-Length; -1 when absent or not a number.
  std::int64_t ContentLength = -1;
  // Content-Range "bytes FIRST-LAST/TOTAL": FIRST, -1 when absent; TOTAL, -1
  // when absent or "*".
  std::int64_t RangeFirst = -1;
  std::int64_t RangeTotal = -1;
  // A Content-Range was there but is none of its forms (a total that is not
  // a number, say); RangeFirst and RangeTotal are then -1.
  bool RangeUnreadable = false;
};

class SongSource {
 public:
  virtual ~SongSource() = default;

  // The song's stream address; "" when the service refuses to give one (the
  // worker then stops). Throws on a transport failure (a failed attempt), and
  // when `abort` fires: at once, as FetchRange.
  virtual std::string StreamUrl(const Song& song, const std::shared_ptr<Net::AbortSignal>& abort) = 0;

  // GETs `url` with "Range: bytes=OFFSET-" (also for offset 0) and a
  // no-data time-out of `timeout`. Calls `head` once with the reply's status
  // and lengths, then `body` with each piece of the body (any size) until
  // the body ends; either returning false ends the transfer early without an
  // error. Throws std::runtime_error when the transfer fails (refused
  // connection, time-out, a body cut before its announced length), and when
  // `abort` fires: at once, whatever the transfer is waiting for.
  virtual void FetchRange(const std::string& url, std::int64_t offset, std::chrono::milliseconds timeout,
                          const std::shared_ptr<Net::AbortSignal>& abort,
                          const std::function<bool(const SongReplyHead&)>& head,
                          const std::function<bool(std::span<const std::byte>)>& body) = 0;

 protected:
  SongSource() = default;
  SongSource(const SongSource&) = default;
  SongSource& operator=(const SongSource&) = default;
};

}  // namespace Melodeck

#pragma once
// A reply whose body is read a piece at a time (the song bytes).
//
// HttpClient::Open returns it once the final reply's header is in. Read
// blocks until some bytes came (at most the request's NoDataTimeout per
// read); a caller that wants to stop simply stops reading and destroys the
// stream, between any two reads, which drops the connection. A read that
// must end from another thread is ended by the request's AbortSignal.
// Move-only; used by one thread at a time.

#include <cstddef>
#include <memory>
#include <span>

#include "Platform/Net/HttpResponseHead.h"

namespace Net {

class CurlTransfer;

class HttpResponseStream {
 public:
  explicit HttpResponseStream(std::unique_ptr<CurlTransfer> transfer) noexcept;
  ~HttpResponseStream();
  HttpResponseStream(HttpResponseStream&&) noexcept;
  HttpResponseStream& operator=(HttpResponseStream&&) noexcept;

  const HttpResponseHead& Head() const noexcept;
  int Status() const noexcept { return Head().Status; }

  // Up to buffer.size() bytes of the body; 0 once it has all been read.
  // Throws HttpException on a time-out or a transfer cut short, after every
  // byte that did arrive has been read; at once once the request's
  // AbortSignal fired (Aborted), whatever is left unread.
  std::size_t Read(std::span<std::byte> buffer);

 private:
  std::unique_ptr<CurlTransfer> transfer_;
};

}  // namespace Net

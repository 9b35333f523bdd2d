/*
 * Forwards the head and each read to the CurlTransfer the stream owns; destroying the stream
 * destroys the transfer.
 */
#include "Platform/Net/HttpResponseStream.h"

#include "Platform/Net/CurlTransfer.h"

namespace Net {

HttpResponseStream::HttpResponseStream(std::unique_ptr<CurlTransfer> transfer) noexcept
    : transfer_(std::move(transfer)) {}
HttpResponseStream::~HttpResponseStream() = default;
// A move hands the transfer over and leaves the source without one.
HttpResponseStream::HttpResponseStream(HttpResponseStream&&) noexcept = default;
HttpResponseStream& HttpResponseStream::operator=(HttpResponseStream&&) noexcept = default;

const HttpResponseHead& HttpResponseStream::Head() const noexcept { return transfer_->Head(); }

std::size_t HttpResponseStream::Read(std::span<std::byte> buffer) { return transfer_->Read(buffer); }

}  // namespace Net

/*
 * Gets a song's stream address and then the song's bytes from the test music service over plain
 * HTTP. The constructor keeps the fixture's port and the cookie from signing in, and StreamUrl
 * sends that cookie to ask for an address. FetchRange then requests that address from a byte
 * offset on. It parses the reply's status, Content-Length and Content-Range into a SongReplyHead
 * for the head callback, then passes the body in chunks to the body callback. Either callback can
 * end the transfer early by returning false.
 */
#include "tests/Melodeck/Playback/ServiceSongSource.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "tests/support/MusicServiceFixture.h"

namespace MelodeckTest {

namespace {

// Gives fallback for an empty header and for text std::stoll cannot parse, e.g. an absent
// Content-Length becomes -1.
std::int64_t NumberOr(const std::string& text, std::int64_t fallback) {
  try {
    return text.empty() ? fallback : std::stoll(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

ServiceSongSource::ServiceSongSource(const MusicServiceFixture& service)
    : port_(service.Port()), cookieHeader_(service.SignIn().CookieHeader) {}

std::string ServiceSongSource::StreamUrl(const Melodeck::Song& song) {
  httplib::Client client("127.0.0.1", port_);
  const std::string path = std::string(Melodeck::Protocol::StreamAddressPath) + FormEncode(song.Id) +
                           std::string(Melodeck::Protocol::StreamAddressTail);
  auto reply = client.Get(path, {{"Cookie", cookieHeader_}});
  if (!reply) {
    throw std::runtime_error("stream-address request failed");
  }
  // A refused or non-200 reply gives an empty address rather than an exception; only a request
  // that got no reply at all throws.
  if (reply->status != 200 || reply->body.find(Melodeck::Protocol::StreamRefusedMark) != std::string::npos) {
    return {};
  }
  // at() throws if the reply lacks the address member, so a malformed success fails the test
  // instead of yielding an empty address.
  return nlohmann::json::parse(reply->body).at(std::string(Melodeck::Protocol::StreamUrlMember));
}

void ServiceSongSource::FetchRange(const std::string& url, std::int64_t offset, std::chrono::milliseconds timeout,
                                   const std::function<bool(const Melodeck::SongReplyHead&)>& head,
                                   const std::function<bool(std::span<const std::byte>)>& body) {
  const auto hostStart = url.find("://") + 3;
  const auto pathStart = url.find('/', hostStart);
  httplib::Client client(url.substr(0, pathStart));
  client.set_read_timeout(timeout);
  // announced stays -1 when no Content-Length arrives, which turns off the cut-body check below.
  std::int64_t announced = -1;
  std::int64_t received = 0;
  bool stoppedByUs = false;
  auto result = client.Get(
      url.substr(pathStart), {{"Range", "bytes=" + std::to_string(offset) + "-"}},
      [&](const httplib::Response& response) {
        Melodeck::SongReplyHead parsed;
        parsed.Status = response.status;
        parsed.ContentLength = NumberOr(response.get_header_value("Content-Length"), -1);
        announced = parsed.ContentLength;
        const std::string range = response.get_header_value("Content-Range");
        if (range.starts_with("bytes ")) {
          // For "bytes 2000-4999/5000" the first number is the text between the six-character
          // "bytes " and the dash, 2000, and the total is the text after the slash, 5000; a "*"
          // total does not parse and becomes -1.
          parsed.RangeFirst = NumberOr(range.substr(6, range.find('-') - 6), -1);
          const auto slash = range.find('/');
          if (slash != std::string::npos) {
            parsed.RangeTotal = NumberOr(range.substr(slash + 1), -1);
          }
        }
        // Recorded so that a transfer a callback ended is not reported below as a failed request.
        stoppedByUs = !head(parsed);
        return !stoppedByUs;
      },
      [&](const char* data, std::size_t size) {
        received += static_cast<std::int64_t>(size);
        stoppedByUs = !body(std::as_bytes(std::span(data, size)));
        return !stoppedByUs;
      });
  if (stoppedByUs) {
    return;
  }
  if (!result) {
    throw std::runtime_error("song request failed: " + httplib::to_string(result.error()));
  }
  // A body shorter than its Content-Length counts as cut even when httplib reports success.
  if (announced >= 0 && received < announced) {
    throw std::runtime_error("song body cut");
  }
}

}  // namespace MelodeckTest

// The reply header fields the client reads: Set-Cookie, Content-Range and
// Location. The input's first byte picks the field, the rest is its value.
// A cookie read from a reply must be well-formed, a range ordered, and an
// address made fit for a log line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Net/ContentRange.h"
#include "Platform/Net/SetCookieHeader.h"
#include "Platform/Net/Url.h"
#include "Platform/Net/UrlRedaction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view value(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const auto reply = Net::Url::TryParse("https://www.service.test/account/token");
  if (!reply) std::abort();
  switch (data[0] % 3) {
    case 0:
      if (const auto cookie = Net::ParseSetCookie(value, *reply, 1'700'000'000)) {
        if (!cookie->IsWellFormed()) std::abort();
      }
      break;
    case 1:
      if (const auto range = Net::ContentRange::Parse(value)) {
        if (range->Satisfied && (range->First < 0 || range->Last < range->First)) std::abort();
        if (range->CompleteLength && range->Satisfied && range->Last >= *range->CompleteLength) std::abort();
      }
      break;
    default:
      if (const auto target = reply->Resolve(value)) {
        if (target->Host().empty() || !target->Path().starts_with('/')) std::abort();
      }
      {
        // A log line's address: never longer, never a control character or a fragment.
        const std::string redacted = Net::RedactUrl(value);
        if (redacted.size() > value.size()) std::abort();
        for (const char c : redacted) {
          const auto u = static_cast<unsigned char>(c);
          if (u < 0x20 || u == 0x7F || c == '#') std::abort();
        }
      }
      break;
  }
  return 0;
}

#include "Platform/Net/UrlRedaction.h"

namespace Net {

std::string RedactUrl(std::string_view url) {
  // Everything from the first '?' or '#' on is query or fragment.
  url = url.substr(0, url.find_first_of("?#"));

  std::string_view prefix;  // "scheme://" or "//", kept as is
  std::string_view rest = url;
  if (const auto marker = url.find("//"); marker != std::string_view::npos &&
                                          url.substr(0, marker).find('/') == std::string_view::npos) {
    prefix = url.substr(0, marker + 2);
    rest = url.substr(marker + 2);
  }
  if (!prefix.empty()) {
    const auto authorityEnd = rest.find('/');
    const auto authority = rest.substr(0, authorityEnd);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  }

  std::string redacted;
  redacted.reserve(prefix.size() + rest.size());
  for (const std::string_view part : {prefix, rest}) {
    for (const char c : part) {
      const auto u = static_cast<unsigned char>(c);
      redacted.push_back(u < 0x20 || u == 0x7F ? '?' : c);
    }
  }
  return redacted;
}

}  // namespace Net

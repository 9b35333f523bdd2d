#include "Melodeck/Screens/ArtFetchAddress.h"

#include <algorithm>

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Net/Url.h"

namespace Melodeck {
namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsHexDigit(char c) noexcept { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// A host name whose last label starts with a letter (so it is no number form
// of an IPv4 address), of letters, digits, '-' and '.'; or four decimal
// numbers 0-255 without leading zeros.
bool IsPlainHost(std::string_view host) noexcept {
  if (host.empty() || host.front() == '.' || host.back() == '.') return false;
  const std::size_t lastLabel = host.rfind('.') + 1;  // 0 without a dot
  if (IsLetter(host[lastLabel])) {
    for (char c : host) {
      if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != '.') return false;
    }
    return host.find("..") == std::string_view::npos;
  }
  int parts = 0;
  for (std::size_t start = 0; start <= host.size(); ++parts) {
    const std::size_t end = std::min(host.find('.', start), host.size());
    const std::string_view part = host.substr(start, end - start);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0')) return false;
    int value = 0;
    for (char c : part) {
      if (!IsDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    start = end + 1;
  }
  return parts == 4;
}

// A port of 1-65535 without leading zeros.
bool IsPlainPort(std::string_view port) noexcept {
  if (port.empty() || port.size() > 5 || port.front() == '0') return false;
  long value = 0;
  for (char c : port) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

// A path from its '/' on of unreserved characters, '/', '=', '+', ',' and
// %XX escapes: no query, fragment or anything a parser could read otherwise.
bool IsPlainPath(std::string_view path) noexcept {
  if (path.empty() || path.front() != '/') return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '%') {
      if (i + 2 >= path.size() || !IsHexDigit(path[i + 1]) || !IsHexDigit(path[i + 2])) return false;
      i += 2;
    } else if (!IsLetter(c) && !IsDigit(c) && std::string_view("-._~/=+,").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// The verdict for an address of the plain form the service's art addresses
// take ("http" or "https" in any case, "://", a plain host, an optional
// plain port, a plain path), read without the network library: its parser
// is loaded on first use, and the list cells ask for their art on the main
// thread while the first lists are made. Nullopt when the address is not of
// that form (the full parse decides).
std::optional<std::optional<std::string>> PlainFormFetchAddress(std::string_view address) {
  const std::size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  const std::string scheme = Foundation::AsciiLower(address.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::string_view rest = address.substr(schemeEnd + 3);
  const std::size_t pathStart = rest.find('/');
  if (pathStart == std::string_view::npos || !IsPlainPath(rest.substr(pathStart))) return std::nullopt;
  std::string_view host = rest.substr(0, pathStart);
  if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    if (!IsPlainPort(host.substr(colon + 1))) return std::nullopt;
    host = host.substr(0, colon);
  }
  if (!IsPlainHost(host)) return std::nullopt;
  if (scheme == "https" || Net::IsLoopbackHost(host)) return std::optional<std::string>(std::string(address));
  return std::optional<std::string>("https" + std::string(address.substr(4)));
}

}  // namespace

std::optional<std::string> ArtFetchAddress(std::string_view address) {
  if (auto plain = PlainFormFetchAddress(address)) return *plain;
  const auto url = Net::Url::TryParse(address);
  if (!url || !url->IsHttpOrHttps()) return std::nullopt;
  if (url->IsHttps() || url->IsLoopback()) return std::string(address);
  // "http:" in any case, then the rest as it stands.
  return "https" + std::string(address.substr(4));
}

}  // namespace Melodeck

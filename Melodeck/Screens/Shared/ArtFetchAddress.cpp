#include "Melodeck/Screens/Shared/ArtFetchAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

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

// Where an art address points, once "http:" off loopback is read as https.
struct Target {
  std::string fetched;  // the address to ask
  std::string scheme;   // "http" or "https"
  std::string host;     // lower case, no brackets
  int port = 0;         // the explicit port or the scheme's default
};

int DefaultPort(std::string_view scheme) noexcept { return scheme == "https" ? 443 : 80; }

std::string WithoutBrackets(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return Foundation::AsciiLower(host);
}

Target MakeTarget(std::string_view address, std::string scheme, std::string_view host, int explicitPort) {
  Target target;
  target.host = WithoutBrackets(host);
  if (scheme == "https" || Net::IsLoopbackHost(target.host)) {
    target.fetched = std::string(address);
  } else {
    // "http:" in any case, then the rest as it stands.
    target.fetched = "https" + std::string(address.substr(4));
    scheme = "https";
  }
  target.port = explicitPort != 0 ? explicitPort : DefaultPort(scheme);
  target.scheme = std::move(scheme);
  return target;
}

// The target of an address of the plain form the service's art addresses
// take ("http" or "https" in any case, "://", a plain host, an optional
// plain port, a plain path), read without the network library: its parser
// is loaded on first use, and the list cells ask for their art on the main
// thread while the first lists are made. Nullopt when the address is not of
// that form (the full parse decides); a nullopt inside when it is not one to
// fetch.
std::optional<std::optional<Target>> PlainFormTarget(std::string_view address) {
  const std::size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  std::string scheme = Foundation::AsciiLower(address.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::string_view rest = address.substr(schemeEnd + 3);
  const std::size_t pathStart = rest.find('/');
  if (pathStart == std::string_view::npos || !IsPlainPath(rest.substr(pathStart))) return std::nullopt;
  std::string_view host = rest.substr(0, pathStart);
  int port = 0;
  if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    if (!IsPlainPort(host.substr(colon + 1))) return std::nullopt;
    port = std::stoi(std::string(host.substr(colon + 1)));
    host = host.substr(0, colon);
  }
  if (!IsPlainHost(host)) return std::nullopt;
  return std::optional<Target>(MakeTarget(address, std::move(scheme), host, port));
}

std::optional<Target> TargetOf(std::string_view address) {
  if (auto plain = PlainFormTarget(address)) return *plain;
  const auto url = Net::Url::TryParse(address);
  if (!url || !url->IsHttpOrHttps()) return std::nullopt;
  Target target = MakeTarget(address, url->Scheme(), url->Host(), url->Port());
  if (target.fetched != address) {
    // The port the address names, or https's default now that it goes there.
    const auto fetched = Net::Url::TryParse(target.fetched);
    if (!fetched) return std::nullopt;
    target.port = fetched->Port();
  }
  return target;
}

bool IsLocalIpv4(std::uint32_t address) noexcept {
  const auto in = [address](std::uint32_t network, int bits) {
    return (address >> (32 - bits)) == (network >> (32 - bits));
  };
  return in(0x00000000, 8) ||   // "this network"
         in(0x0A000000, 8) ||   // 10/8
         in(0x64400000, 10) ||  // 100.64/10, shared by a carrier's customers
         in(0x7F000000, 8) ||   // loopback
         in(0xA9FE0000, 16) ||  // link-local
         in(0xAC100000, 12) ||  // 172.16/12
         in(0xC0A80000, 16) ||  // 192.168/16
         address == 0xFFFFFFFF;
}

}  // namespace

bool IsLocalNetworkHost(std::string_view hostText) noexcept {
  std::string host;
  try {
    host = WithoutBrackets(hostText);
  } catch (...) {
    return true;
  }
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host == "localhost" || host.ends_with(".localhost")) return true;
  if (host.empty() || host.size() > 45) return false;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return IsLocalIpv4(ntohl(v4.s_addr));
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_V4MAPPED(&v6) || IN6_IS_ADDR_V4COMPAT(&v6)) {
    std::uint32_t embedded = 0;
    std::memcpy(&embedded, &v6.s6_addr[12], 4);
    return IsLocalIpv4(ntohl(embedded));
  }
  const std::uint8_t first = v6.s6_addr[0];
  return IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6) || IN6_IS_ADDR_LINKLOCAL(&v6) ||
         IN6_IS_ADDR_SITELOCAL(&v6) || (first & 0xFE) == 0xFC;  // unique local fc00::/7
}

std::optional<std::string> ArtFetchAddress(std::string_view address,
                                           const std::optional<ServiceAddress::Parts>& service) {
  std::optional<Target> target = TargetOf(address);
  if (!target) return std::nullopt;
  if (service) {
    const int servicePort = service->port != 0 ? service->port : DefaultPort(service->scheme);
    if (target->host == WithoutBrackets(service->host) && target->port == servicePort) return target->fetched;
  }
  if (target->scheme == "https" && !IsLocalNetworkHost(target->host)) return target->fetched;
  return std::nullopt;
}

std::optional<ServiceAddress::Parts> ServiceOrigin() {
  try {
    return ServiceAddress::Parse(ServiceAddress::BaseUrl());
  } catch (const std::invalid_argument&) {
    return std::nullopt;  // no usable service: only art on the open web
  }
}

bool ArtRedirectAllowed(const Net::RedirectHop& hop) {
  const auto to = Net::Url::TryParse(hop.To);
  if (!to || !to->IsHttpOrHttps()) return false;
  if (to->IsHttps() && !IsLocalNetworkHost(to->Host())) return true;
  const auto from = Net::Url::TryParse(hop.From);
  return from && from->Scheme() == to->Scheme() && from->Host() == to->Host() && from->Port() == to->Port();
}

}  // namespace Melodeck

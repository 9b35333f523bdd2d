/*
 * Checks and splits the service base address and chooses which one is in force: the SetBaseUrl
 * override, else the environment variable, else the default. Parse walks the text in order
 * (scheme, authority, host, port, path) and throws std::invalid_argument at the first problem. The
 * override is stored already parsed under overrideMutex, so BaseUrl only formats it, while the
 * environment and default are parsed again on every call.
 */
#include "Melodeck/Core/ServiceAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Net/Url.h"

namespace Melodeck {
namespace {

std::mutex overrideMutex;
std::optional<ServiceAddress::Parts> overrideParts;  // guarded by overrideMutex

[[noreturn]] void Reject(std::string_view url, std::string_view why) {
  // Only the first 200 characters of the address are quoted, so an oversized setting cannot make
  // an oversized message.
  throw std::invalid_argument("unusable service address \"" + std::string(url.substr(0, 200)) + "\": " +
                              std::string(why));
}

bool IsHostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool IsPathChar(char c) {
  // Printable ASCII without space, query, fragment, quote or backslash.
  return c > ' ' && c < 0x7f && c != '?' && c != '#' && c != '"' && c != '\\' && c != '<' && c != '>';
}

}  // namespace

std::string ServiceAddress::Parts::ToString() const {
  std::string text = scheme + "://";
  text += host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != 0) {
    // Appended piecewise: g++ 12 at -O3 warns falsely on ":" + std::string.
    text += ':';
    text += std::to_string(port);
  }
  return text + path;
}

ServiceAddress::Parts ServiceAddress::Parse(std::string_view url) {
  Parts parts;
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) Reject(url, "expected http://host or https://host");
  parts.scheme = Foundation::AsciiLower(url.substr(0, schemeEnd));
  if (parts.scheme != "http" && parts.scheme != "https") Reject(url, "the scheme must be http or https");

  std::string_view rest = url.substr(schemeEnd + 3);
  // The authority ends at the first '/', '?' or '#'; everything from there on is kept as the path
  // and checked below.
  const auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view path = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  if (authority.find('@') != std::string_view::npos) Reject(url, "user names and passwords do not belong in it");

  std::string_view host;
  std::string_view port;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) Reject(url, "unclosed '[' in the host");
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') Reject(url, "unexpected text after the host");
    hasPort = !after.empty();
    if (hasPort) port = after.substr(1);
    in6_addr ignored{};
    // The bracketed text must be an actual IPv6 address, not merely any characters between
    // brackets.
    if (inet_pton(AF_INET6, std::string(host).c_str(), &ignored) != 1) Reject(url, "not an IPv6 address in '[ ]'");
  } else {
    const auto colon = authority.find(':');
    host = authority.substr(0, colon);
    hasPort = colon != std::string_view::npos;
    if (hasPort) port = authority.substr(colon + 1);
    if (!std::all_of(host.begin(), host.end(), IsHostNameChar)) Reject(url, "the host has characters a host cannot have");
  }
  if (host.empty()) Reject(url, "no host");
  if (host.size() > 253) Reject(url, "the host is too long");
  parts.host = Foundation::AsciiLower(host);

  if (hasPort) {
    const bool digits = std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most five digits keeps std::stoi from overflowing; the range check then turns away values
    // such as 0 or 99999.
    if (port.empty() || port.size() > 5 || !digits) {
      Reject(url, "the port must be a number");
    }
    parts.port = std::stoi(std::string(port));
    if (parts.port < 1 || parts.port > 65535) Reject(url, "the port must be 1 to 65535");
  }

  // Since the authority stopped at '/', '?' or '#', a path not starting with '/' must begin with a
  // query or fragment.
  if (!path.empty() && path.front() != '/') Reject(url, "no query or fragment belongs in it");
  if (!std::all_of(path.begin(), path.end(), IsPathChar)) Reject(url, "the path has spaces or characters it cannot have");
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  parts.path = std::string(path);

  // Runs on the lower-cased scheme and host, so letter case does not change the outcome.
  if (parts.scheme == "http" && !Net::IsLoopbackHost(parts.host)) {
    Reject(url, "plain http is allowed only to this machine (127.0.0.1, ::1, localhost); use https");
  }
  return parts;
}

void ServiceAddress::SetBaseUrl(std::optional<std::string_view> url) {
  std::optional<Parts> parts;
  // Parsed before the lock is taken: a bad address throws here and the current override stays as
  // it was.
  if (url) parts = Parse(*url);
  std::lock_guard lock(overrideMutex);
  overrideParts = std::move(parts);
}

std::string ServiceAddress::BaseUrl() {
  {
    std::lock_guard lock(overrideMutex);
    if (overrideParts) return overrideParts->ToString();
  }
  const char* configured = std::getenv(kEnvironmentVariable);
  // An unset or empty variable selects the default, which is parsed too so the result has the same
  // normal form.
  if (!configured || !*configured) return Parse(kDefaultBaseUrl).ToString();
  try {
    return Parse(configured).ToString();
  } catch (const std::invalid_argument& error) {
    // The variable's name is prefixed so the message says which setting to correct.
    throw std::invalid_argument(std::string(kEnvironmentVariable) + ": " + error.what());
  }
}

// Derived from BaseUrl, so it follows the same precedence and throws the same errors.
std::string ServiceAddress::Host() { return Parse(BaseUrl()).host; }

}  // namespace Melodeck

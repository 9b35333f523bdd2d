#pragma once
// An absolute address, parsed and normalised by libcurl's URL parser.
// Parsing loads libcurl if nothing has yet (see CurlLibrary.h); where the
// library cannot be used, TryParse and Resolve find no address at all (every
// request then fails with the library's own error, see HttpClient).
// IsLoopbackHost needs no library.
//
// The HTTP client uses it to check every address it is given or redirected
// to, and the cookie store to match cookies against an address. A Url is a
// plain value; copies are independent and thread-safe to read.

#include <optional>
#include <string>
#include <string_view>

namespace Net {

class Url {
 public:
  // Any absolute address with a scheme and a host; nullopt for anything else
  // (relative references, spaces, control characters, an empty host).
  static std::optional<Url> TryParse(std::string_view text);

  // A reference (absolute, scheme-relative or relative, as in a Location
  // header) resolved against this address; nullopt when it cannot be.
  std::optional<Url> Resolve(std::string_view reference) const;

  // The whole normalised address.
  const std::string& Text() const noexcept { return text_; }
  // Lower case: "http", "https", ...
  const std::string& Scheme() const noexcept { return scheme_; }
  // Lower case; an IPv6 address keeps its brackets ("[::1]").
  const std::string& Host() const noexcept { return host_; }
  // The explicit port, or the scheme's default one.
  int Port() const noexcept { return port_; }
  // Starts with '/'.
  const std::string& Path() const noexcept { return path_; }

  bool IsHttpOrHttps() const noexcept { return scheme_ == "http" || scheme_ == "https"; }
  bool IsHttps() const noexcept { return scheme_ == "https"; }
  // localhost, 127.0.0.0/8 or ::1.
  bool IsLoopback() const noexcept;

 private:
  Url() = default;
  static std::optional<Url> FromHandle(void* handle);

  std::string text_;
  std::string scheme_;
  std::string host_;
  int port_ = 0;
  std::string path_;
};

// Whether `host` plainly names this machine: "localhost" in any case, an
// IPv4 literal in 127.0.0.0/8 (four dotted numbers), or the IPv6 loopback
// address in any spelling, with or without brackets. Everything else counts
// as remote, even where it would reach this machine too ("localhost.", a
// name that resolves to 127.0.0.1, the IPv4-mapped ::ffff:127.0.0.1): plain
// http and secure cookies are allowed only to what this answers true for.
// The one rule for every such check (the client's URLs, the service address).
bool IsLoopbackHost(std::string_view host) noexcept;

}  // namespace Net

#pragma once
// The music service's base address: the one place that reads the setting.
//
// SetBaseUrl() (the --service command-line switch), else $MELODECK_SERVICE_URL,
// else the local stand-in service at http://127.0.0.1:8642. Every fixed
// service address is this base plus a path. Only http and https are accepted,
// and plain http only to a loopback host, so a password never crosses a
// network in the clear.
//
// The check is our own and needs no network library, so the command line is
// checked at start-up without loading one; it agrees with the HTTP client's
// parse on what it accepts (ServiceAddressTest keeps them together).
//
// Thread-safe. The environment is read on every call (tests change it).

#include <optional>
#include <string>
#include <string_view>

namespace Melodeck {

class ServiceAddress {
 public:
  static constexpr std::string_view kDefaultBaseUrl = "http://127.0.0.1:8642";
  static constexpr const char* kEnvironmentVariable = "MELODECK_SERVICE_URL";

  // A checked base address, split up.
  struct Parts {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // lower case; an IPv6 address without brackets
    int port = 0;        // 0 when the address names none
    std::string path;    // "" or "/..." without a trailing '/'
    // scheme://host[:port]path, the form BaseUrl() returns.
    std::string ToString() const;
  };

  // The base address in normal form (no trailing '/'). Throws
  // std::invalid_argument, naming the setting, when the configured address is
  // unusable; AppMain reports that at start-up.
  static std::string BaseUrl();
  // The host of BaseUrl(): the default host of the reachability checks.
  static std::string Host();

  // Sets the base address (e.g. from --service URL), overriding the
  // environment; nullopt goes back to it. Throws std::invalid_argument for an
  // unusable address, leaving the setting as it was.
  static void SetBaseUrl(std::optional<std::string_view> url);

  // Checks and splits `url`; throws std::invalid_argument saying what is
  // wrong. Plain http is accepted only to a host Net::IsLoopbackHost counts.
  static Parts Parse(std::string_view url);
};

}  // namespace Melodeck

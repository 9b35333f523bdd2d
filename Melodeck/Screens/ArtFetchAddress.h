#pragma once
// Which album-art addresses are fetched, and how.
//
// Art addresses come from the service, so only http and https are fetched (a
// "file:" address naming a device, say, is not). The service's
// scheme-relative art addresses reach us as "http:" ones (Album::GetArtUrl),
// which the HTTP client refuses off loopback: such an address is fetched
// over https, what a scheme-relative address means under an https service.
// Loopback keeps plain http (the local service).
//
// An address of the plain form the service gives ("http://host:port/path",
// no query, user or numeric host shorthand) is read without the network
// library, whose parser loads it on first use: the list cells ask on the
// main thread, while the first lists are made. Any other address goes
// through that parser. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace Melodeck {

// The address to fetch for the art address `address`, or nullopt when it
// must not be fetched.
std::optional<std::string> ArtFetchAddress(std::string_view address);

}  // namespace Melodeck

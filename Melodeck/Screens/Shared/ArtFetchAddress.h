#pragma once
// Which album-art addresses are fetched, and how.
//
// Art addresses come from the service, which could otherwise make the client
// ask any program on this machine or its network. Art is fetched from the
// service's own host and port, or over https from a host that is on no
// local network (not loopback, link-local or private); nothing else is (a
// "file:" address is read from disk by the loader, never fetched). The
// service's scheme-relative art addresses reach us as "http:" ones
// (Album::GetArtUrl), which the HTTP client refuses off loopback: such an
// address is fetched over https, what a scheme-relative address means under
// an https service. Loopback keeps plain http (the local service).
//
// A host name is judged by its text: a name that resolves to a local
// address is fetched only over https, where that host would have to show a
// certificate for the name.
//
// An address of the plain form the service gives ("http://host:port/path",
// no query, user or numeric host shorthand) is read without the network
// library, whose parser loads it on first use: the list cells ask on the
// main thread, while the first lists are made. Any other address goes
// through that parser. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "Melodeck/Core/ServiceAddress.h"
#include "Platform/Net/HttpRequest.h"

namespace Melodeck {

// The address to fetch for the art address `address`, or nullopt when it
// must not be fetched. `service` is the service's base address (nullopt: no
// usable one, so only the open web).
std::optional<std::string> ArtFetchAddress(std::string_view address,
                                           const std::optional<ServiceAddress::Parts>& service);

// The configured service address, split; nullopt when it is unusable.
// Reads the setting (see ServiceAddress).
std::optional<ServiceAddress::Parts> ServiceOrigin();

// Whether a download of art may follow `hop`: to an https host on no local
// network, or within the origin (scheme, host and port) that answered.
bool ArtRedirectAllowed(const Net::RedirectHop& hop);

// Whether `host` (a name or an IP literal, brackets allowed) is this machine
// or on a local network: localhost and its subdomains, loopback, link-local,
// private and carrier-shared IPv4 ranges, and their IPv6 counterparts
// (unique local, link-local, site-local, mapped IPv4).
bool IsLocalNetworkHost(std::string_view host) noexcept;

}  // namespace Melodeck

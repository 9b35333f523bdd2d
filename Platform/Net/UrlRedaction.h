#pragma once
// Addresses as they may appear in a log line or an error message.
//
// Stream addresses carry access tokens in their query, and an address may
// carry a user name and password before the host. RedactUrl keeps the
// scheme, host, port and path and drops the user information, the query and
// the fragment; control characters become '?', so the result is always one
// harmless line. Pure; works on any text, valid address or not.

#include <string>
#include <string_view>

namespace Net {

std::string RedactUrl(std::string_view url);

}  // namespace Net

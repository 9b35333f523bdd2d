#pragma once
// The service's reply to a stream-address request, read: the song's stream
// address, or the service's refusal to stream the song. Pure functions, any
// thread; no message they raise quotes the reply (it may hold a stream
// address).

#include <optional>
#include <string>
#include <string_view>

namespace Melodeck {

// Whether `reply` carries one of the service's refusal marks, whatever the
// status it came with.
bool IsStreamRefusal(std::string_view reply);

// The stream address `reply` gives; none when it is a refusal. Throws
// MusicServiceError: NoReply for an empty reply, BadReply for one that is
// not a JSON object with a non-empty text address.
std::optional<std::string> ReadStreamAddressReply(std::string_view reply);

}  // namespace Melodeck

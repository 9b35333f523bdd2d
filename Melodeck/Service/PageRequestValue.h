#pragma once
// The form value of a library page or playlists request: where the listing
// goes on. Pure function, any thread.

#include <optional>
#include <string>
#include <string_view>

namespace Melodeck {

// A JSON object: the continuation token `token` when it is one (neither
// empty nor ServiceTexts::InitialContinuationToken); else the update point
// `storedPoint` (the JSON text a finished refresh stored) sent back as the
// value it is; else "{}", which asks for the whole library, as does a stored
// text that is not JSON (written by something else) or is nested deeper than
// a reply may be (kMaxReplyDepth).
std::string PageRequestValue(std::string_view token, const std::optional<std::string>& storedPoint);

}  // namespace Melodeck

#pragma once
// The reading of a library request's form: its one field carries a JSON
// object, and the handlers take texts, lists of texts and a listing's start
// from it. Pure functions, any thread; each throws BadRequest for a form the
// service cannot act on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/music-service/ContinuationToken.h"

namespace LocalService {

// A request the service cannot act on; answered with 400 and the message.
struct BadRequest {
  std::string Message;
};

// The form's JSON object; {} when the form body carries none (the status
// request).
nlohmann::json LibraryRequestValue(std::string_view formBody);

// Where a listing starts: the continuation token (checked with `tokenSecret`),
// else the update point, else the beginning; a fresh listing ends at
// `libraryState`.
ListingCursor ListingStart(const nlohmann::json& value, std::int32_t libraryState, std::uint64_t tokenSecret);

// The member's texts; none when it is absent or null.
std::vector<std::string> RequestTextList(const nlohmann::json& value, std::string_view member);
// The member's text; "" when it is absent or null.
std::string RequestText(const nlohmann::json& value, std::string_view member);

}  // namespace LocalService

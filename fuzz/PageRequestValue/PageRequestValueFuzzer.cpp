// The form value of a library page request, from a continuation token (the
// last page's, so valid UTF-8) or from the update point the settings file
// holds (as any text, since the file may be damaged or written by
// something else). The first byte picks the token: none, the initial one,
// or the rest of the input; otherwise the rest is the stored point. The
// value is a JSON object that names the token, or the stored point as the
// reply reader reads it, or nothing (the whole library).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/PageRequestValue.h"
#include "Melodeck/Service/ReplyMembers.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "fuzz/IsValidUtf8.h"

namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// What the stored point's value must be; none when it asks for the whole library.
std::optional<json> StoredPoint(std::string_view stored) {
  if (stored.empty()) return std::nullopt;
  try {
    json point = Melodeck::ParseReply(stored, "update point");
    if (point.is_null()) return std::nullopt;
    return point;
  } catch (const Melodeck::MusicServiceError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
    case 1: {
      const std::string_view token =
          data[0] % 3 == 0 ? std::string_view() : Melodeck::ServiceTexts::InitialContinuationToken;
      const std::string value = Melodeck::PageRequestValue(token, std::string(rest));
      const auto point = StoredPoint(rest);
      Require(value == (point ? json{{P::UpdatePointMember, *point}}.dump() : "{}"));
      break;
    }
    default: {
      if (!MelodeckFuzz::IsValidUtf8(rest)) return 0;
      const std::string value = Melodeck::PageRequestValue(rest, std::nullopt);
      const bool isToken = !rest.empty() && rest != Melodeck::ServiceTexts::InitialContinuationToken;
      Require(value == (isToken ? json{{P::ContinuationMember, rest}}.dump() : "{}"));
      break;
    }
  }
  return 0;
}

// The music service's reading of a library request's form body: any body
// gives a JSON object or a BadRequest, never anything else. A listing's
// start is a fresh one at the library's state (from a state number as the
// update point) or exactly what its continuation token says; the texts and
// lists the edits read are texts or a BadRequest.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Melodeck/Service/ServiceProtocol.h"
#include "tools/music-service/LibraryRequest.h"

namespace {

namespace P = Melodeck::Protocol;
using namespace LocalService;

constexpr std::int32_t kLibraryState = 41;
constexpr std::uint64_t kTokenSecret = 7;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

template <typename Read>
void ReadOrRefuse(Read read) {
  try {
    read();
  } catch (const BadRequest& bad) {
    Require(!bad.Message.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  nlohmann::json value;
  try {
    value = LibraryRequestValue(body);
  } catch (const BadRequest& bad) {
    Require(!bad.Message.empty());
    return 0;
  }
  Require(value.is_object());
  ReadOrRefuse([&] {
    const ListingCursor cursor = ListingStart(value, kLibraryState, kTokenSecret);
    const auto token = value.find(P::ContinuationMember);
    if (token != value.end() && !token->is_null()) {
      // The token's hex digits may be spelt otherwise than the service
      // writes them (capitals, leading zeros): the cursor is what matters.
      Require(cursor.Page >= 2 && DecodeContinuation(EncodeContinuation(cursor, kTokenSecret), kTokenSecret) == cursor);
    } else {
      Require(cursor.StartState == kLibraryState && cursor.NextIndex == 0 && cursor.Page == 1 && cursor.Since >= 0);
    }
  });
  for (const auto member : {P::SongIdsMember, P::EntryIdsMember}) {
    ReadOrRefuse([&] { (void)RequestTextList(value, member); });
  }
  for (const auto member : {P::ListIdMember, P::TitleMember}) ReadOrRefuse([&] { (void)RequestText(value, member); });
  return 0;
}

// The reading of the service's reply to a stream-address request: any text
// gives a non-empty address, a refusal (only when the text carries a
// refusal mark), or the client's error: no reply for an empty text, a bad
// reply otherwise; never anything else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/StreamAddressReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Melodeck::MusicServiceError;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  try {
    const auto address = Melodeck::ReadStreamAddressReply(reply);
    if (address ? address->empty() || Melodeck::IsStreamRefusal(reply) : !Melodeck::IsStreamRefusal(reply)) {
      __builtin_trap();
    }
  } catch (const MusicServiceError& error) {
    const auto expected = reply.empty() ? MusicServiceError::Kind::NoReply : MusicServiceError::Kind::BadReply;
    if (error.ErrorKind() != expected) __builtin_trap();
  }
  return 0;
}

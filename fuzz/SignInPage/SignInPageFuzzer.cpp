// The reading of hidden values out of the service's sign-in and challenge
// pages: any page gives a value no longer than the cap, none, or the
// client's bad-reply error; never a crash (the first byte picks the field).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Melodeck/Core/Service/MusicServiceBase.h"
#include "Melodeck/Core/Service/MusicServiceError.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  namespace P = Melodeck::Protocol;
  const std::string_view field = data[0] % 2 == 0 ? P::HiddenValueField : P::ChallengeIdField;
  const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const auto value = Melodeck::MusicServiceBase::ExtractFormValue(field, page);
    if (value.size() > Melodeck::MusicServiceBase::MaxFormValueBytes || value.find('"') != value.npos) {
      __builtin_trap();
    }
  } catch (const Melodeck::MusicServiceError& error) {
    if (error.ErrorKind() != Melodeck::MusicServiceError::Kind::BadReply) __builtin_trap();
  }
  return 0;
}

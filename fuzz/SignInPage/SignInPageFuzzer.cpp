// The reading of hidden values out of the service's sign-in and challenge
// pages: any page gives a value no longer than the cap, none, or the
// client's bad-reply error; never a crash. The first byte picks the field
// read first; the other one is read from the same page after it. The seeds
// reach each way through the reading: a value, blanks of every kind, none,
// a name without a value or at the page's end, an unclosed value, one at the
// cap and one past it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Melodeck/Service/MusicServiceBase.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/ServiceProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  namespace P = Melodeck::Protocol;
  const bool hiddenFirst = data[0] % 2 == 0;
  const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const std::string_view field : {hiddenFirst ? P::HiddenValueField : P::ChallengeIdField,
                                       hiddenFirst ? P::ChallengeIdField : P::HiddenValueField}) {
    try {
      const auto value = Melodeck::MusicServiceBase::ExtractFormValue(field, page);
      if (value.size() > Melodeck::MusicServiceBase::MaxFormValueBytes || value.find('"') != value.npos) {
        __builtin_trap();
      }
    } catch (const Melodeck::MusicServiceError& error) {
      if (error.ErrorKind() != Melodeck::MusicServiceError::Kind::BadReply) __builtin_trap();
    }
  }
  return 0;
}

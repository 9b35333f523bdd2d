// The web decoders and the query-string parser over any bytes: every text
// they give is valid UTF-8, and the input read as UTF-8 comes back unchanged
// through each encoder and its decoder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Melodeck/Service/TextEncoding.h"
#include "Melodeck/Service/WebEncodingUtility.h"

namespace {

using Melodeck::TextEncoding;
using Melodeck::ValidUtf8;
using Web = Melodeck::WebEncodingUtility;

// Traps when a decoder gives no text, or gives text that ValidUtf8 would change; validity is
// judged by that function leaving the text as it is.
void CheckValid(const std::optional<std::string>& text) {
  if (!text || ValidUtf8(*text) != *text) __builtin_trap();
}

void CheckSame(const std::optional<std::string>& text, std::string_view expected) {
  if (!text || *text != expected) __builtin_trap();
}

}  // namespace

// Every input must pass; one trap fails the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::span<const std::uint8_t> bytes(data, size);

  CheckValid(Web::HtmlDecode(input));
  // Each decoder and the query parser run under both encodings, so Latin-1 input must also come
  // out as valid UTF-8.
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Latin1}) {
    CheckValid(Web::UrlDecode(input, encoding));
    CheckValid(Web::UrlDecode(bytes, encoding));
    // Only that the byte decoding gives a result is checked here; its bytes are checked by the
    // round trip below.
    if (!Web::UrlDecodeToBytes(input, encoding)) __builtin_trap();
    const Melodeck::QueryStringCollection query = Web::ParseQueryString(input, encoding);
    for (const auto& name : query.Names()) {
      // A name may be absent: it is not checked itself, but its value is still looked up.
      if (name) CheckValid(*name);
      CheckValid(query.Get(name));
    }
    CheckValid(query.ToString());
  }

  // Round trips start from the input as ValidUtf8 makes it, because decoders must give valid text,
  // so raw invalid bytes could never come back unchanged.
  const std::string text = ValidUtf8(input);
  CheckSame(Web::UrlDecode(*Web::UrlEncode(text)), text);
  CheckSame(Web::UrlDecode(*Web::UrlEncodeUnicode(text)), text);
  CheckSame(Web::HtmlDecode(*Web::HtmlEncode(text)), text);
  // This round trip works on the raw bytes, so any input must return byte for byte.
  const auto encodedBytes = Web::UrlEncodeToBytes(bytes);
  if (!encodedBytes || Web::UrlDecodeToBytes(*encodedBytes) != Web::ByteBuffer(bytes.begin(), bytes.end())) {
    __builtin_trap();
  }
  return 0;
}

// The track path the desktop's media controls get for a song id from the
// service, for any id: a valid D-Bus object path that reads back as exactly
// that id (so no two songs share one).

#include <gio/gio.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/MediaPlayer/MprisTrackId.h"

namespace {

constexpr std::string_view kFolder = "/org/melodeck/track/";

void Require(bool condition) {
  if (!condition) std::abort();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The id a path element was made from; aborts on an element no id makes.
std::string IdOf(std::string_view element) {
  if (element == "_") return {};
  std::string id;
  for (std::size_t i = 0; i < element.size(); ++i) {
    if (element[i] != '_') {
      id += element[i];
      continue;
    }
    Require(i + 2 < element.size());
    const int high = HexDigit(element[i + 1]);
    const int low = HexDigit(element[i + 2]);
    Require(high >= 0 && low >= 0);
    id += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view id(reinterpret_cast<const char*>(data), size);
  const std::string path = MediaPlayer::MprisTrackId(id);
  Require(g_variant_is_object_path(path.c_str()));
  Require(path.starts_with(kFolder));
  Require(IdOf(std::string_view(path).substr(kFolder.size())) == id);
  return 0;
}

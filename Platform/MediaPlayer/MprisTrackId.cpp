#include "Platform/MediaPlayer/MprisTrackId.h"

namespace MediaPlayer {
namespace {

constexpr std::string_view kTrackFolder = "/org/melodeck/track/";

bool KeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string MprisTrackId(std::string_view songId) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path(kTrackFolder);
  // An empty element is not allowed; "_" alone is no escape of anything.
  if (songId.empty()) return path + "_";
  for (const char c : songId) {
    const auto byte = static_cast<unsigned char>(c);
    if (KeptAsIs(byte)) {
      path += c;
    } else {
      path += '_';
      path += kHex[byte >> 4];
      path += kHex[byte & 0xF];
    }
  }
  return path;
}

}  // namespace MediaPlayer

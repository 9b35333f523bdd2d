#pragma once
// The texts the play queue and the download queue show the user.

#include <string>
#include <string_view>

#include "Melodeck/Core/Model/Song.h"

namespace Melodeck::PlaybackTexts {

inline constexpr std::string_view AlertButton = "OK";

// A song whose download failed every attempt, or that is no MP3 audio.
inline constexpr std::string_view CannotPlayTitle = "Cannot play";
inline std::string CannotPlayMessage(const Song& song) {
  return "\"" + song.Title + "\" by " + song.ArtistName.ToString() + " could not be played.";
}

}  // namespace Melodeck::PlaybackTexts

#pragma once
// The texts the play queue and the download queue show the user.

#include <string>
#include <string_view>

#include "Melodeck/Records/Song.h"

namespace Melodeck::PlaybackTexts {

inline constexpr std::string_view AlertButton = "OK";

// A song whose download failed every attempt, or that is no MP3 audio.
inline constexpr std::string_view CannotPlayTitle = "Cannot play";
inline std::string CannotPlayMessage(const Song& song) {
  return "\"" + song.Title + "\" by " + song.ArtistName.ToString() + " could not be played.";
}

// The download status alert.
inline constexpr std::string_view StatusTitle = "Downloading";
inline constexpr std::string_view StatusStartingMessage = "Starting the download...";
inline constexpr std::string_view StatusCancelButton = "Cancel";
inline constexpr std::string_view StatusStoppingMessage = "Stopping after this song...";
// Between the artist and the title of the song being downloaded.
inline constexpr std::string_view StatusSeparator = " - ";
inline constexpr std::string_view StatusErrorTitle = "Error";
inline constexpr std::string_view StatusFinishedTitle = "Downloads";
inline constexpr std::string_view StatusFinishedMessage = "Download finished.";

}  // namespace Melodeck::PlaybackTexts

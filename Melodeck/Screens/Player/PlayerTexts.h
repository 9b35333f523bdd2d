#pragma once
// The player screen's own texts and the names of its button pictures, in
// one place. The default album art is shared with the list screens and
// lives in ScreenTexts.

#include <string_view>

namespace Melodeck::PlayerTexts {

// Shown for a missing title, artist or album; also begins the queue label.
inline constexpr std::string_view Placeholder = "";
// Between the queue position and the queue length: "3 of 12".
inline constexpr std::string_view QueueSeparator = " of ";
// The back button's title while the player is shown (four characters).
inline constexpr std::string_view BackTitle = "Back";

// The detail strip's button pictures (drawn by scripts/draw-screen-images).
inline constexpr std::string_view ShuffleOffImage = "shuffle-off.png";
inline constexpr std::string_view ShuffleOnImage = "shuffle-on.png";
inline constexpr std::string_view RepeatOffImage = "repeat-0.png";
inline constexpr std::string_view RepeatAllImage = "repeat-1.png";
inline constexpr std::string_view RepeatOneImage = "repeat-2.png";

// Log lines.
inline constexpr std::string_view SeekBegan = "Seek: slider held";
inline constexpr std::string_view SeekReleased = "Seek: slider released at ";
inline constexpr std::string_view SeekCancelled = "Seek: slider touch cancelled";
inline constexpr std::string_view SeekEditingEnded = "Seek: slider editing ended";
inline constexpr std::string_view QueueInfoFailed = "Now playing queue position not written: ";

}  // namespace Melodeck::PlayerTexts

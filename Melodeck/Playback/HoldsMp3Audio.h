#pragma once
// Whether a downloaded song file is MP3 audio the player can play: the MP3
// stream parser finds audio frames in it (after any tags). A reply that is
// something else (an error page sent as a success, an image, nothing) is no
// copy of the song.
//
// Reads the file from its start until the parser is ready to produce packets
// or the file ends, so a song is told at its first frames and only a file
// without audio is read whole. Throws std::system_error when the file cannot
// be read. Any thread.

#include <filesystem>

namespace Melodeck {

bool HoldsMp3Audio(const std::filesystem::path& file);

}  // namespace Melodeck

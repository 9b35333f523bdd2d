#pragma once
// The object path that names a song to the desktop's media controls
// ("mpris:trackid"). A path element may only hold [A-Za-z0-9_], so every
// other byte of the id, and '_' itself, is written as '_' and two upper-case
// hex digits: any id, however odd its bytes ('/', '.', UTF-8, empty), gives a
// valid path, and two ids never share one.

#include <string>
#include <string_view>

namespace MediaPlayer {

// No song: the path the protocol reserves for "no track".
inline constexpr std::string_view kMprisNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

std::string MprisTrackId(std::string_view songId);

}  // namespace MediaPlayer

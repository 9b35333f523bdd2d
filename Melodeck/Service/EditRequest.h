#pragma once
// The JSON values of the edit requests (the one form field of each post).
// Identifiers and titles are written as JSON texts, escaped; bytes that are
// not UTF-8 become U+FFFD. Never throws but std::bad_alloc.

#include <span>
#include <string>
#include <string_view>

namespace Melodeck::EditRequest {

// {"song_ids": [...]}: removing songs.
std::string RemoveSongs(std::span<const std::string> songIds);
// {"song_ids": [song], "entry_ids": [entry], "list_id": playlist}: removing one entry.
std::string RemoveEntry(std::string_view songId, std::string_view entryId, std::string_view playlistRemoteId);
// {"list_id": playlist}: removing a playlist.
std::string RemovePlaylist(std::string_view playlistRemoteId);
// {"list_id": playlist, "song_ids": [...]}: adding songs to a playlist.
std::string AddSongs(std::string_view playlistRemoteId, std::span<const std::string> songIds);
// {"title": title, "song_ids": [song]}: a new playlist made from one song.
std::string NewPlaylist(std::string_view title, std::string_view songId);

}  // namespace Melodeck::EditRequest

#pragma once
// The JSON replies made from the library: song objects, listing pages and the
// playlists reply, in the forms of Melodeck/Service/ServiceProtocol.h,
// bent as a JsonFault asks. Callers hold the store's read lock (LibraryStore::Read).

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/music-service/ContinuationToken.h"
#include "tools/music-service/FaultBook.h"
#include "tools/music-service/JsonWriter.h"
#include "tools/music-service/LibraryData.h"

namespace LocalService {

// Where the album-art addresses point: "127.0.0.1:PORT".
struct ArtOrigin {
  std::string HostAndPort;
};

std::string ArtAddress(const LibraryData& library, const AlbumRecord& album, const ArtOrigin& origin);

// The members of one song object (without the braces).
void WriteSongMembers(JsonWriter& json, const LibraryData& library, const SongRecord& song, const ArtOrigin& origin,
                      JsonFault fault);

// One page of a listing. Songs listed: not removed, changed after
// cursor.Since and no later than cursor.StartState, from cursor.NextIndex on.
std::string WriteLibraryPage(const LibraryData& library, const ListingCursor& cursor, std::uint32_t pageSize,
                             std::uint64_t tokenSecret, const ArtOrigin& origin, JsonFault fault);

std::string WritePlaylists(const LibraryData& library, JsonFault fault);

// A playlist object (list_id, title, items) inside an open array or member.
void WritePlaylist(JsonWriter& json, const PlaylistRecord& playlist, JsonFault fault);

// A JSON text cut in half: what a malformed reply looks like.
std::string Truncated(std::string json);

}  // namespace LocalService

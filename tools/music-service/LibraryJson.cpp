/*
 * Turns the library into the protocol's JSON replies: song objects, listing pages and the
 * playlists reply. A page writes each listed song through WriteSongMembers and adds a continuation
 * token when listed songs remain. The playlists reply writes each playlist through WritePlaylist.
 * Every writer takes a JsonFault: NullMembers writes chosen members as null, WrongType writes some
 * as a value of another kind, and Truncated halves a finished text for the Malformed case. The
 * LibraryData read must not change during a call.
 */
#include "tools/music-service/LibraryJson.h"

#include "Melodeck/Service/ServiceProtocol.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;

// A song is listed when it is not removed and its last change falls after Since and no later than
// StartState. With Since 3 and StartState 7, songs stamped 4 to 7 are listed. A song stamped 8 by
// a later edit waits for a later listing, and a removed song is never listed, whatever its stamp.
bool Listed(const SongRecord& song, const ListingCursor& cursor) {
  return !song.Removed && song.ChangedAt > cursor.Since && song.ChangedAt <= cursor.StartState;
}

// A text member that a null-members fault sets to null.
void NullableText(JsonWriter& json, std::string_view name, std::string_view value, JsonFault fault) {
  // Under NullMembers the member is written even for an empty value. Otherwise an empty value
  // leaves the member out entirely.
  if (fault == JsonFault::NullMembers) {
    json.Key(name);
    json.Null();
  } else {
    json.MemberIfNotEmpty(name, value);
  }
}

}  // namespace

// Absolute and SchemeRelative join the same parts: origin, art path prefix, the album's art key
// and the size marker. They differ only in the leading "http:". Verbatim hands back the stored
// address unchanged.
std::string ArtAddress(const LibraryData&, const AlbumRecord& album, const ArtOrigin& origin) {
  switch (album.Art) {
    case ArtStyle::Absolute:
      return "http://" + origin.HostAndPort + std::string(P::ArtPathPrefix) + album.ArtKey + std::string(P::ArtSizeMarker);
    case ArtStyle::SchemeRelative:
      return "//" + origin.HostAndPort + std::string(P::ArtPathPrefix) + album.ArtKey + std::string(P::ArtSizeMarker);
    case ArtStyle::Verbatim: return album.ArtUrl;
    case ArtStyle::None: break;
  }
  // ArtStyle::None gives an empty text, which NullableText then omits or writes as null.
  return {};
}

void WriteSongMembers(JsonWriter& json, const LibraryData& library, const SongRecord& song, const ArtOrigin& origin,
                      JsonFault fault) {
  // song.Artist and song.Album index the library's vectors directly, so each song must hold valid
  // indexes into them.
  const ArtistRecord& artist = library.Artists[song.Artist];
  const AlbumRecord& album = library.Albums[song.Album];
  json.Member(P::IdMember, song.Id);
  // WrongType puts the title's length, a number, where a text is expected.
  if (fault == JsonFault::WrongType) {
    json.Key(P::TitleMember);
    json.Int(static_cast<std::int64_t>(song.Title.size()));
  } else {
    NullableText(json, P::TitleMember, song.Title, fault);
  }
  json.MemberIfNotEmpty(P::ArtistMember, artist.Name);
  json.MemberIfNotEmpty(P::ArtistKeyMember, artist.Key);
  // A negative AlbumArtist means the album has none. Both album-artist members are then left out,
  // unless NullMembers asks for them as nulls.
  if (album.AlbumArtist >= 0 || fault == JsonFault::NullMembers) {
    const ArtistRecord* albumArtist = album.AlbumArtist >= 0 ? &library.Artists[album.AlbumArtist] : nullptr;
    NullableText(json, P::AlbumArtistMember, albumArtist ? std::string_view(albumArtist->Name) : "", fault);
    NullableText(json, P::AlbumArtistKeyMember, albumArtist ? std::string_view(albumArtist->Key) : "", fault);
  }
  json.MemberIfNotEmpty(P::AlbumMember, album.Title);
  NullableText(json, P::ArtUrlMember, ArtAddress(library, album, origin), fault);
  // A negative Genre means no genre; the empty text then drops the member, or nulls it under
  // NullMembers.
  NullableText(json, P::GenreMember, song.Genre >= 0 ? std::string_view(library.Genres[song.Genre]) : "", fault);
  json.Key(P::DurationMember);
  if (fault == JsonFault::WrongType) {
    // WrongType writes whole seconds as text: 215000 ms becomes "215 s", and 999 ms becomes "0 s".
    json.String(std::to_string(song.DurationMs / 1000) + " s");
  } else if (fault == JsonFault::NullMembers) {
    json.Null();
  } else {
    json.Int(song.DurationMs);
  }
  json.Member(P::PlayCountMember, song.PlayCount);
  json.Key(P::RatingMember);
  if (fault == JsonFault::NullMembers) {
    json.Null();
  } else {
    json.Int(song.Rating);
  }
  json.Member(P::TrackMember, song.Track);
}

std::string WriteLibraryPage(const LibraryData& library, const ListingCursor& cursor, std::uint32_t pageSize,
                             std::uint64_t tokenSecret, const ArtOrigin& origin, JsonFault fault) {
  const std::size_t count = library.Songs.size();
  std::size_t index = cursor.NextIndex;
  JsonWriter items;
  // About 320 bytes per song is only a size guess that spares reallocations.
  items.Reserve(static_cast<std::size_t>(pageSize) * 320);
  items.BeginArray();
  // The loop stops after pageSize written songs or at the library's end, so index ends just past
  // the last song examined.
  for (std::uint32_t listed = 0; index < count && listed < pageSize; ++index) {
    const SongRecord& song = library.Songs[index];
    if (!Listed(song, cursor)) continue;
    items.BeginObject();
    WriteSongMembers(items, library, song, origin, fault);
    items.EndObject();
    ++listed;
  }
  items.EndArray();
  while (index < count && !Listed(library.Songs[index], cursor)) ++index;

  JsonWriter page;
  page.Reserve(items.Text().size() + 200);
  page.BeginObject();
  page.Key(P::ListIdMember);
  if (fault == JsonFault::NullMembers) {
    page.Null();
  } else {
    page.String("songs");
  }
  // The update point is the listing's StartState, not the library's current state. A later listing
  // from it therefore covers edits made while this one was being paged.
  page.Member(P::UpdatePointMember, cursor.StartState);
  // The skip after the array leaves index on a listed song or at the end. So a token is given only
  // when a listed song remains, and a page ending exactly at the last listed song has none. The
  // next cursor keeps StartState and Since, so every page of one listing sees the same window of
  // states; it starts at that song with the page number one higher.
  if (index < count) {
    const ListingCursor next{cursor.StartState, cursor.Since, static_cast<std::uint32_t>(index), cursor.Page + 1};
    page.Member(P::ContinuationMember, EncodeContinuation(next, tokenSecret));
  }
  page.Key(P::ItemsMember);
  // The items array was written separately, so its size could size this buffer; Raw inserts its
  // text as the member's value.
  page.Raw(items.Text());
  page.EndObject();
  return page.Take();
}

// A playlist with no entries gets no items member at all, rather than an empty array.
void WritePlaylist(JsonWriter& json, const PlaylistRecord& playlist, JsonFault fault) {
  json.BeginObject();
  json.Member(P::ListIdMember, playlist.Id);
  NullableText(json, P::TitleMember, playlist.Name, fault);
  if (!playlist.Entries.empty()) {
    json.Key(P::ItemsMember);
    json.BeginArray();
    for (const auto& entry : playlist.Entries) {
      json.BeginObject();
      json.Member(P::IdMember, entry.SongId);
      json.Member(P::EntryIdMember, entry.EntryId);
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
}

std::string WritePlaylists(const LibraryData& library, JsonFault fault) {
  JsonWriter json;
  json.BeginObject();
  json.Key(P::UserPlaylistsMember);
  // WrongType swaps the user playlists array for an object holding only their count. The automatic
  // playlists below keep their array form.
  if (fault == JsonFault::WrongType) {
    json.BeginObject();
    json.Member("count", static_cast<std::int64_t>(library.Playlists.size()));
    json.EndObject();
  } else {
    json.BeginArray();
    for (const auto& playlist : library.Playlists) WritePlaylist(json, playlist, fault);
    json.EndArray();
  }
  json.Key(P::AutoPlaylistsMember);
  json.BeginArray();
  for (const auto& playlist : library.AutomaticPlaylists()) WritePlaylist(json, playlist, fault);
  json.EndArray();
  json.EndObject();
  return json.Take();
}

// Keeps the first half, rounding down: a 9-byte text keeps 4 bytes. The cut can fall inside a
// multi-byte UTF-8 character.
std::string Truncated(std::string json) {
  json.resize(json.size() / 2);
  return json;
}

}  // namespace LocalService

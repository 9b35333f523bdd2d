#pragma once
// The library the service holds: songs over artists, albums and genres, and
// the user's playlists, with the library's state number.
//
// Songs are kept in library order and are never erased: a removed song stays
// as a tombstone so that listing cursors (indexes into Songs) stay valid.
// Every change stamps the changed song with the new state number, which is
// what "what changed after an update point" compares against.
// Plain data; LibraryStore guards it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace LocalService {

enum class ArtStyle : std::uint8_t {
  Absolute,        // http://127.0.0.1:PORT/art/KEY=s
  SchemeRelative,  // //127.0.0.1:PORT/art/KEY=s
  None,            // no art address
  Verbatim,        // the address given in the library description
};

// A song as a library description, the demo or the control endpoint gives it.
struct SongInput {
  std::string Id;
  std::string Title;
  std::string Artist;
  std::string ArtistKey;       // empty: made from Artist
  std::string AlbumArtist;     // empty: the album names none
  std::string AlbumArtistKey;  // empty: made from AlbumArtist
  std::string Album;
  std::string Genre;
  std::int32_t DurationMs = 0;
  std::int32_t Track = 0;
  std::int32_t PlayCount = 0;
  std::int32_t Rating = 0;
  ArtStyle Art = ArtStyle::Absolute;
  std::string ArtUrl;  // for ArtStyle::Verbatim
  std::uint32_t File = 0;  // index into the SongFilePool
};

struct ArtistRecord {
  std::string Name;
  std::string Key;
};

struct AlbumRecord {
  std::string Title;
  std::int32_t AlbumArtist = -1;  // index into Artists; -1 when the album names none
  ArtStyle Art = ArtStyle::Absolute;
  std::string ArtKey;  // letters and digits; the art path's key
  std::string ArtUrl;  // for ArtStyle::Verbatim
};

struct SongRecord {
  std::string Id;
  std::string Title;
  std::uint32_t Artist = 0;
  std::uint32_t Album = 0;
  std::int32_t Genre = -1;  // index into Genres; -1: none
  std::int32_t DurationMs = 0;
  std::int32_t Track = 0;
  std::int32_t PlayCount = 0;
  std::int32_t Rating = 0;
  std::uint32_t File = 0;
  std::int32_t ChangedAt = 0;  // the state number of the song's last change
  bool Removed = false;
};

struct PlaylistEntryRecord {
  std::string EntryId;
  std::string SongId;
};

struct PlaylistRecord {
  std::string Id;
  std::string Name;
  bool Automatic = false;  // made by the service; cannot be edited
  std::vector<PlaylistEntryRecord> Entries;
};

// "The Harbour Lights " -> "harbour lights": the match key a service derives
// from an artist's name (ASCII lower case, no leading article, single spaces).
std::string MakeArtistKey(std::string_view name);

struct LibraryData {
  std::vector<ArtistRecord> Artists;
  std::vector<AlbumRecord> Albums;
  std::vector<std::string> Genres;
  std::vector<SongRecord> Songs;
  std::vector<PlaylistRecord> Playlists;  // the user's playlists
  std::int32_t State = 1;

  // The song of `id`, a removed one (a tombstone) too.
  const SongRecord* FindSong(std::string_view id) const;
  SongRecord* FindSong(std::string_view id);
  // The song of `id` unless it is unknown or removed.
  const SongRecord* FindPresentSong(std::string_view id) const;
  const AlbumRecord* FindAlbumByArtKey(std::string_view key) const;
  PlaylistRecord* FindPlaylist(std::string_view id);

  // Adds the song, or replaces the one with the same identifier (bringing it
  // back if it was removed), stamped with `changedAt`.
  void PutSong(const SongInput& input, std::int32_t changedAt);
  std::string NewEntryId();
  // An identifier no playlist of this library has had, so a removed
  // playlist's identifier never comes back for another one.
  std::string NewPlaylistId();
  void AddPlaylist(PlaylistRecord playlist);

  // The service's automatic playlists, made afresh from the songs.
  std::vector<PlaylistRecord> AutomaticPlaylists() const;

 private:
  std::uint32_t ArtistFor(std::string_view name, std::string_view key);
  std::uint32_t AlbumFor(const SongInput& input, std::int32_t albumArtist, std::uint32_t artist);
  std::int32_t GenreFor(std::string_view name);

  std::unordered_map<std::string, std::uint32_t> songIndex_;
  std::unordered_map<std::string, std::uint32_t> artistIndex_;
  std::unordered_map<std::string, std::uint32_t> albumIndex_;
  std::unordered_map<std::string, std::uint32_t> artKeyIndex_;
  std::unordered_map<std::string, std::uint32_t> genreIndex_;
  std::unordered_set<std::string> playlistIds_;  // every identifier ever used
  std::uint64_t nextEntry_ = 1;
  std::uint64_t nextPlaylist_ = 1;
};

}  // namespace LocalService

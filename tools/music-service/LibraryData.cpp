/*
 * Holds the in-memory library and keeps its lookup maps in step with its vectors. Songs enter
 * through PutSong, which resolves the artist, album artist, album and genre to indexes through
 * ArtistFor, AlbumFor and GenreFor. Each of these adds a record the first time a name is seen, and
 * PutSong then adds or overwrites the song by id. The private maps point into Artists, Albums,
 * Genres and Songs by position, and this code only appends to those vectors or overwrites slots in
 * place. Playlist and entry ids come from counters on the same object.
 */
#include "tools/music-service/LibraryData.h"

#include <algorithm>
#include <cstdio>

#include "tools/music-service/StableHash.h"

namespace LocalService {
namespace {

// The 0x1F byte between the parts keeps pairs such as ("ab", "c") and ("a", "bc") apart, unless a
// part itself contains that byte.
std::string Joined(std::string_view a, std::string_view b) {
  std::string key(a);
  key.push_back('\x1f');
  key.append(b);
  return key;
}

// prefix + the number. (Built by appending: GCC 12 warns falsely about
// "literal" + std::string once optimised.)
std::string Numbered(std::string_view prefix, std::uint64_t number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

}  // namespace

std::string MakeArtistKey(std::string_view name) {
  std::string key;
  // A run of spaces or tabs becomes one space, but only between words. Leading runs are dropped
  // because the key is still empty, and a trailing run is never written. For example, "  The
  // Harbour " gives "the harbour", then "harbour".
  bool pendingSpace = false;
  for (const char c : name) {
    if (c == ' ' || c == '\t') {
      pendingSpace = !key.empty();
      continue;
    }
    if (pendingSpace) key.push_back(' ');
    pendingSpace = false;
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  constexpr std::string_view Article = "the ";
  // The article is stripped only when something follows it, so a name that is just "The" keeps the
  // key "the".
  if (key.size() > Article.size() && key.compare(0, Article.size(), Article) == 0) key.erase(0, Article.size());
  return key;
}

// The map is keyed by std::string, so each lookup builds a temporary copy of the id.
const SongRecord* LibraryData::FindSong(std::string_view id) const {
  const auto found = songIndex_.find(std::string(id));
  return found == songIndex_.end() ? nullptr : &Songs[found->second];
}

SongRecord* LibraryData::FindSong(std::string_view id) {
  const auto found = songIndex_.find(std::string(id));
  return found == songIndex_.end() ? nullptr : &Songs[found->second];
}

const SongRecord* LibraryData::FindPresentSong(std::string_view id) const {
  const SongRecord* song = FindSong(id);
  return song && !song->Removed ? song : nullptr;
}

const AlbumRecord* LibraryData::FindAlbumByArtKey(std::string_view key) const {
  const auto found = artKeyIndex_.find(std::string(key));
  return found == artKeyIndex_.end() ? nullptr : &Albums[found->second];
}

PlaylistRecord* LibraryData::FindPlaylist(std::string_view id) {
  // A linear search, since playlists have no index map.
  const auto found =
      std::find_if(Playlists.begin(), Playlists.end(), [id](const PlaylistRecord& list) { return list.Id == id; });
  return found == Playlists.end() ? nullptr : &*found;
}

std::uint32_t LibraryData::ArtistFor(std::string_view name, std::string_view key) {
  // The index key joins the display name with the match key. Two spellings with the same key
  // therefore stay separate artists, and so does one name given two different keys.
  std::string matchKey = key.empty() ? MakeArtistKey(name) : std::string(key);
  const std::string indexKey = Joined(name, matchKey);
  const auto [found, added] = artistIndex_.try_emplace(indexKey, static_cast<std::uint32_t>(Artists.size()));
  if (added) Artists.push_back({std::string(name), std::move(matchKey)});
  return found->second;
}

std::uint32_t LibraryData::AlbumFor(const SongInput& input, std::int32_t albumArtist, std::uint32_t artist) {
  // An album belongs to its album artist when there is one, otherwise to the song's artist. The
  // album key uses that owner's name, so the same title by two owners gives two albums.
  const std::uint32_t owner = albumArtist >= 0 ? static_cast<std::uint32_t>(albumArtist) : artist;
  const std::string indexKey = Joined(input.Album, Artists[owner].Name);
  const auto [found, added] = albumIndex_.try_emplace(indexKey, static_cast<std::uint32_t>(Albums.size()));
  if (!added) return found->second;

  // The art style and address come from the first song that creates the album; later songs of the
  // same album do not change them.
  AlbumRecord album{input.Album, albumArtist, input.Art, {}, input.ArtUrl};
  // A stable key made from the album's names, so art addresses survive a restart.
  for (std::uint64_t salt = 0;; ++salt) {
    char text[20];
    // The key is "a" plus 12 hex digits taken from the low 48 bits of the hash plus the salt. If
    // the key clashes with another album's, the salt rises by one and the next value is tried.
    // found->second is the index the album gets when it is pushed below.
    std::snprintf(text, sizeof text, "a%012llx",
                  static_cast<unsigned long long>((StableHash(indexKey) + salt) & 0xFFFFFFFFFFFFull));
    if (artKeyIndex_.try_emplace(text, found->second).second) {
      album.ArtKey = text;
      break;
    }
  }
  Albums.push_back(std::move(album));
  return found->second;
}

std::int32_t LibraryData::GenreFor(std::string_view name) {
  // An empty genre name means none and is stored as -1, not as a genre.
  if (name.empty()) return -1;
  const auto [found, added] = genreIndex_.try_emplace(std::string(name), static_cast<std::uint32_t>(Genres.size()));
  if (added) Genres.emplace_back(name);
  return static_cast<std::int32_t>(found->second);
}

void LibraryData::PutSong(const SongInput& input, std::int32_t changedAt) {
  const std::uint32_t artist = ArtistFor(input.Artist, input.ArtistKey);
  const std::int32_t albumArtist =
      input.AlbumArtist.empty() ? -1 : static_cast<std::int32_t>(ArtistFor(input.AlbumArtist, input.AlbumArtistKey));
  SongRecord record;
  record.Id = input.Id;
  record.Title = input.Title;
  record.Artist = artist;
  record.Album = AlbumFor(input, albumArtist, artist);
  record.Genre = GenreFor(input.Genre);
  record.DurationMs = input.DurationMs;
  record.Track = input.Track;
  record.PlayCount = input.PlayCount;
  record.Rating = input.Rating;
  record.File = input.File;
  record.ChangedAt = changedAt;

  // A new id is appended. A known id overwrites its slot and keeps its position in Songs, and
  // because the fresh record has Removed false, a tombstone comes back. Artists, albums and genres
  // that the old record used stay in their vectors.
  const auto [found, added] = songIndex_.try_emplace(input.Id, static_cast<std::uint32_t>(Songs.size()));
  if (added) {
    Songs.push_back(std::move(record));
  } else {
    Songs[found->second] = std::move(record);
  }
}

// Entry ids are "e1", "e2" and so on, from a counter that only rises.
std::string LibraryData::NewEntryId() { return Numbered("e", nextEntry_++); }

std::string LibraryData::NewPlaylistId() {
  while (true) {
    // Skips any number already taken by a playlist added with that id, such as "p1" from a
    // description, so the counter moves past it.
    std::string id = Numbered("p", nextPlaylist_++);
    if (!playlistIds_.contains(id)) return id;
  }
}

void LibraryData::AddPlaylist(PlaylistRecord playlist) {
  // The id is recorded in the set so that NewPlaylistId never hands it out again.
  playlistIds_.insert(playlist.Id);
  Playlists.push_back(std::move(playlist));
}

std::vector<PlaylistRecord> LibraryData::AutomaticPlaylists() const {
  constexpr std::size_t RecentCount = 25;
  constexpr std::size_t TopRatedCount = 50;
  PlaylistRecord recent{"auto-recent", "Recently added", true, {}};
  // Walks Songs from the end, so the most recently appended songs come first, and skips tombstones
  // until 25 are found. Entry ids use the song's position, so they stay the same between calls
  // while Songs only grows.
  for (std::size_t i = Songs.size(); i-- > 0 && recent.Entries.size() < RecentCount;) {
    if (!Songs[i].Removed) recent.Entries.push_back({Numbered("r", i), Songs[i].Id});
  }
  PlaylistRecord topRated{"auto-top", "Top rated", true, {}};
  for (std::size_t i = 0; i < Songs.size() && topRated.Entries.size() < TopRatedCount; ++i) {
    // Takes songs rated 5 or more, in library order, up to 50.
    if (!Songs[i].Removed && Songs[i].Rating >= 5) topRated.Entries.push_back({Numbered("t", i), Songs[i].Id});
  }
  return {std::move(recent), std::move(topRated)};
}

}  // namespace LocalService

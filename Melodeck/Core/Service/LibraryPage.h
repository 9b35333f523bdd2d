#pragma once
// One library page's reply read by the protocol's type rules, before any of
// it is imported: the refresh reads the next page on its request thread
// while the database takes the one before.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Melodeck {

// One song object of a page, with the page's rules for missing album
// artists and album titles already applied.
struct PageSong {
  std::string Id;                    // "" for a song the import skips
  std::optional<std::string> Title;  // trimmed, the placeholder when blank; none when the page has none
  std::string TitleSectionKey;       // the section key of Title, when there is one
  std::string ArtistName;            // trimmed
  std::string ArtistKey;             // trimmed
  std::string GenreName;             // trimmed
  std::string AlbumTitle;            // trimmed; the artist name when the page has none
  std::string ArtUrl;
  std::string AlbumArtistName;       // the artist's when the page has none
  std::string AlbumArtistKey;
  std::optional<std::int32_t> Track;  // the place on its album
  std::optional<std::int32_t> DurationMs;
  std::optional<std::int32_t> PlayCount;
  std::optional<std::int32_t> Rating;

  // Reads one element of the song array. Throws MusicServiceError
  // (BadReply) for an element that is not an object or a member of another
  // type than the protocol's.
  static PageSong Read(const nlohmann::json& song);
};

struct LibraryPage {
  std::string NextToken;                   // "" after the last page
  std::optional<std::string> UpdatePoint;  // its JSON text; none when the page has none
  bool HasSongArray = false;
  // The songs read, in order, up to the first element that could not be
  // read; that element's error is kept in SongError (the import writes the
  // songs before it as it would have, then raises it).
  std::vector<PageSong> Songs;
  std::exception_ptr SongError;

  // Throws MusicServiceError (BadReply) for a page that is not an object and
  // for page members of another type than the protocol's.
  static LibraryPage Read(const nlohmann::json& page);
};

}  // namespace Melodeck

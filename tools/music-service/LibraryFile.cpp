/*
 * Reads a library description and builds a LibraryData from it. The description is a JSON object
 * with optional songs, playlists and library state members. Checking is strict: unknown members,
 * wrong types, out-of-range numbers, duplicate ids and playlist references to unknown songs all
 * throw LibraryFileError naming the place of the problem. Songs are parsed first through
 * ParseSongDescription, which also asks the SongFilePool for each song's audio, either a named
 * file or a generated tone. Playlists come after the songs so their song lists can be checked
 * against the songs already put.
 */
#include "tools/music-service/LibraryFile.h"

#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Melodeck/Service/ServiceProtocol.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;
using nlohmann::json;

// Every message starts with "library description: " and the place, for example "library
// description: song "s1": appears twice".
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
  throw LibraryFileError("library description: " + where + ": " + problem);
}

// A missing member reads as an empty text, so callers cannot tell it apart from one given as "".
// Any non-string value fails.
std::string Text(const json& object, std::string_view name, const std::string& where) {
  const auto found = object.find(name);
  if (found == object.end()) return {};
  if (!found->is_string()) Fail(where, "\"" + std::string(name) + "\" must be a text");
  return found->get<std::string>();
}

std::int32_t Integer(const json& object, std::string_view name, const std::string& where) {
  const auto found = object.find(name);
  if (found == object.end()) return 0;
  // An unsigned number is compared as one: read as signed, one above the
  // signed 64-bit range would wrap round into range.
  const bool inRange =
      found->is_number_unsigned()
          ? found->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
          : found->is_number_integer() && found->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                found->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  // Floats, booleans and texts are not integers and fail here. So do values outside the 32-bit
  // range, such as 2147483648 or -2147483649.
  if (!inRange) Fail(where, "\"" + std::string(name) + "\" must be a 32-bit whole number");
  return found->get<std::int32_t>();
}

// Checks each member name against the allowed set, so a misspelt member such as "titel" fails
// instead of being ignored.
void RefuseUnknownMembers(const json& object, const std::set<std::string_view>& known, const std::string& where) {
  for (const auto& [name, value] : object.items()) {
    if (!known.contains(name)) Fail(where, "unknown member \"" + name + "\"");
  }
}

// Folds the id's hash into one of 8 tone variants, so a given id maps to the same variant during a
// run.
void HashId(std::uint32_t& variant, std::string_view id) {
  variant = static_cast<std::uint32_t>(std::hash<std::string_view>{}(id) % 8);
}

}  // namespace

SongInput ParseSongDescription(const json& song, SongFilePool& files, double songSeconds) {
  std::string where = "song";
  if (!song.is_object()) Fail(where, "must be an object");
  SongInput input;
  input.Id = Text(song, P::IdMember, where);
  // The id is read before the member check so that later messages can name the song.
  if (input.Id.empty()) Fail(where, "needs a non-empty \"id\"");
  where = "song \"" + input.Id + "\"";
  RefuseUnknownMembers(song,
                       {P::IdMember, P::TitleMember, P::ArtistMember, P::ArtistKeyMember, P::AlbumArtistMember,
                        P::AlbumArtistKeyMember, P::AlbumMember, P::GenreMember, P::DurationMember, P::TrackMember,
                        P::PlayCountMember, P::RatingMember, "art", P::ArtUrlMember, "file", "seconds"},
                       where);
  input.Title = Text(song, P::TitleMember, where);
  input.Artist = Text(song, P::ArtistMember, where);
  input.ArtistKey = Text(song, P::ArtistKeyMember, where);
  input.AlbumArtist = Text(song, P::AlbumArtistMember, where);
  input.AlbumArtistKey = Text(song, P::AlbumArtistKeyMember, where);
  input.Album = Text(song, P::AlbumMember, where);
  input.Genre = Text(song, P::GenreMember, where);
  input.DurationMs = Integer(song, P::DurationMember, where);
  input.Track = Integer(song, P::TrackMember, where);
  input.PlayCount = Integer(song, P::PlayCountMember, where);
  input.Rating = Integer(song, P::RatingMember, where);

  const std::string art = Text(song, "art", where);
  // An absent or empty "art" means absolute; any other word fails.
  if (art.empty() || art == "absolute") {
    input.Art = ArtStyle::Absolute;
  } else if (art == "scheme-relative") {
    input.Art = ArtStyle::SchemeRelative;
  } else if (art == "none") {
    input.Art = ArtStyle::None;
  } else {
    Fail(where, "\"art\" is absolute, scheme-relative or none");
  }
  // The art address member overrides the style chosen above, even when "art" was given. An empty
  // address is kept as empty.
  if (song.contains(P::ArtUrlMember)) {
    input.Art = ArtStyle::Verbatim;
    input.ArtUrl = Text(song, P::ArtUrlMember, where);
  }

  // A per-song "seconds" value overrides songSeconds; it is only used when a tone is generated.
  double seconds = songSeconds;
  if (const auto found = song.find("seconds"); found != song.end()) {
    // Values above 0 up to 3600 pass: 0.5 and 3600 pass, while 0 and 3601 fail.
    if (!found->is_number() || found->get<double>() <= 0 || found->get<double>() > 3600) {
      Fail(where, "\"seconds\" must be a number above 0, at most 3600");
    }
    seconds = found->get<double>();
  }
  // Errors from the pool that are already LibraryFileError pass through unchanged. Any other
  // std::exception is rethrown as a LibraryFileError with the song's place.
  try {
    if (song.contains("file")) {
      input.File = files.Named(Text(song, "file", where));
    } else {
      std::uint32_t variant = 0;
      HashId(variant, input.Id);
      input.File = files.Tone(variant, seconds);
    }
  } catch (const LibraryFileError&) {
    throw;
  } catch (const std::exception& error) {
    Fail(where, error.what());
  }
  return input;
}

LibraryData ParseLibraryDescription(std::string_view text, SongFilePool& files, double songSeconds) {
  // Parsing with exceptions turned off returns a discarded value on bad JSON instead of throwing.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) Fail("top level", "not valid JSON");
  if (!root.is_object()) Fail("top level", "must be an object");
  RefuseUnknownMembers(root, {"songs", "playlists", P::LibraryStateMember}, "top level");

  LibraryData library;
  library.State = Integer(root, P::LibraryStateMember, "top level");
  // Integer gives 0 for a missing member, so absence is set to 1 here. An explicit 0 or negative
  // value still fails below.
  if (!root.contains(P::LibraryStateMember)) library.State = 1;
  if (library.State < 1) Fail("top level", "\"library_state\" starts at 1 or above");

  if (const auto songs = root.find("songs"); songs != root.end()) {
    if (!songs->is_array()) Fail("top level", "\"songs\" must be an array");
    for (const auto& song : *songs) {
      const SongInput input = ParseSongDescription(song, files, songSeconds);
      // PutSong would silently replace a song with the same id, so duplicates are caught before it
      // is called.
      if (library.FindSong(input.Id)) Fail("song \"" + input.Id + "\"", "appears twice");
      // Every described song is stamped with the starting state number.
      library.PutSong(input, library.State);
    }
  }
  if (const auto playlists = root.find("playlists"); playlists != root.end()) {
    if (!playlists->is_array()) Fail("top level", "\"playlists\" must be an array");
    for (const auto& playlist : *playlists) {
      if (!playlist.is_object()) Fail("playlist", "must be an object");
      const std::string id = Text(playlist, "id", "playlist");
      const std::string where = "playlist \"" + id + "\"";
      RefuseUnknownMembers(playlist, {"id", P::TitleMember, "songs"}, where);
      // A playlist without an id, or with an empty one, gets a fresh id from NewPlaylistId.
      PlaylistRecord record{id.empty() ? library.NewPlaylistId() : id, Text(playlist, P::TitleMember, where), false, {}};
      // Duplicates are found by a linear scan over the playlists added so far.
      if (std::count_if(library.Playlists.begin(), library.Playlists.end(),
                        [&](const PlaylistRecord& other) { return other.Id == record.Id; }) != 0) {
        Fail(where, "appears twice");
      }
      if (const auto songs = playlist.find("songs"); songs != playlist.end()) {
        if (!songs->is_array()) Fail(where, "\"songs\" must be an array of song identifiers");
        for (const auto& songId : *songs) {
          // Each listed id must name a song from the songs array. The same song may appear more
          // than once, each time with its own entry id.
          if (!songId.is_string() || !library.FindSong(songId.get<std::string>())) {
            Fail(where, "lists a song that is not in the library");
          }
          record.Entries.push_back({library.NewEntryId(), songId.get<std::string>()});
        }
      }
      library.AddPlaylist(std::move(record));
    }
  }
  return library;
}

LibraryData LoadLibraryFile(const std::string& path, SongFilePool& files, double songSeconds) {
  // The file is opened in binary so its bytes reach the parser unchanged; the whole file is read
  // into memory before parsing.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LibraryFileError("cannot read the library description " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLibraryDescription(text.str(), files, songSeconds);
}

}  // namespace LocalService

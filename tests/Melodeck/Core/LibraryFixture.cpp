/*
 * Prepares a test process's library database and fills it with simple rows. SetUp resets AppState,
 * initialises it under one temporary app root shared by every test, empties six tables and the
 * SQLite id sequence, and resets the song counter. The Add helpers then insert rows through the
 * LibraryDatabase singleton. Tests are expected to call them only after SetUp, so the ids start
 * from 1 and the song ids from "song-1".
 */
#include "tests/Melodeck/Core/LibraryFixture.h"

#include <memory>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Records/PlaylistEntry.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "tests/support/TempAppRoot.h"

namespace MelodeckTest {
namespace {

// The function-local static is built on the first call and kept for the rest of the process, so
// every test's AppState points at the same directory and the same database file.
const TempAppRoot& ProcessRoot() {
  static const TempAppRoot root;
  return root;
}

// Numbers the songs of the current test. SetUp sets it back to 0, so the first song of each test
// gets the id "song-1".
int songsAdded = 0;

}  // namespace

void LibraryFixture::SetUp() {
  // Resetting before Initialise gives every test a freshly initialised AppState, even if a test
  // left its own state behind.
  Melodeck::AppState::ResetForTests();
  Melodeck::AppStateConfiguration configuration;
  configuration.AppRoot = ProcessRoot().Path().string();
  Melodeck::AppState::Initialise(configuration);
  auto database = Melodeck::LibraryDatabase::Instance();
  // Each table name is quoted as an SQL identifier, so the name is passed as written.
  for (const char* table : {"Song", "Artist", "Album", "Genre", "Playlist", "PlaylistEntry"}) {
    database->Execute(std::string("DELETE FROM \"") + table + "\"");
  }
  // Ids count from 1 again in every test.
  database->Execute("DELETE FROM sqlite_sequence");
  songsAdded = 0;
}

void LibraryFixture::TearDown() { Melodeck::AppState::ResetForTests(); }

void LibraryFixture::AddArtists(const std::vector<Named>& artists) {
  auto database = Melodeck::LibraryDatabase::Instance();
  for (const auto& [name, key] : artists) {
    Melodeck::Artist artist;
    artist.Name = name;
    // The key is the name exactly as given, with no trimming or folding, so tests control the sort
    // key directly.
    artist.NameKey = name;
    artist.SectionKey = key;
    database->Insert(artist);
  }
}

void LibraryFixture::AddAlbums(const std::vector<Named>& albums) {
  auto database = Melodeck::LibraryDatabase::Instance();
  for (const auto& [title, key] : albums) {
    Melodeck::Album album;
    album.Title = title;
    album.SectionKey = key;
    database->Insert(album);
  }
}

void LibraryFixture::AddGenres(const std::vector<Named>& genres) {
  auto database = Melodeck::LibraryDatabase::Instance();
  for (const auto& [name, key] : genres) {
    Melodeck::Genre genre;
    genre.Name = name;
    genre.SectionKey = key;
    database->Insert(genre);
  }
}

void LibraryFixture::AddSongs(const std::vector<Named>& songs) {
  auto database = Melodeck::LibraryDatabase::Instance();
  for (const auto& [title, key] : songs) {
    Melodeck::Song song;
    // The pre-increment gives the first song "song-1", then "song-2", and so on.
    song.Id = "song-" + std::to_string(++songsAdded);
    song.Title = title;
    song.SectionKey = key;
    database->Insert(song);
  }
}

void LibraryFixture::AddPlaylists(const std::vector<std::string>& names) {
  auto database = Melodeck::LibraryDatabase::Instance();
  for (const std::string& name : names) {
    Melodeck::Playlist playlist;
    // The remote id comes from the playlist name, so a test can predict it from the name alone.
    playlist.RemoteId = "remote-" + name;
    playlist.Name = name;
    database->Insert(playlist);
  }
}

}  // namespace MelodeckTest

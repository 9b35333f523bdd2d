/*
 * Tests SongArtUrl. It finds the album through the song's AlbumId, turns the album's "=s130"
 * address into "=s320-c", and keeps the result on the song. Later calls then return the kept
 * address even after the album is deleted. An unknown album gives "" and nothing is kept, so a
 * later call looks the album up again.
 */
#include "Melodeck/Database/SongArtUrl.h"

#include <gtest/gtest.h>

#include "Melodeck/Records/Album.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "tests/support/TempAppRoot.h"

using Melodeck::Album;
using Melodeck::LibraryDatabase;
using Melodeck::Song;
using Melodeck::SongArtUrl;

TEST(SongArtUrl, LooksTheAlbumUpOnceThenTheSongKeepsTheAddress) {
  MelodeckTest::TempAppRoot root;
  LibraryDatabase::Initialize((root.Path() / "library.db").string());
  Album album;
  album.ArtUrl = "http://127.0.0.1:8642/art/7=s130";
  {
    auto db = LibraryDatabase::Instance();
    db->Insert(album);
  }
  Song song;
  song.AlbumId = album.Id;
  // A new song keeps no address until SongArtUrl has run.
  EXPECT_EQ(song.KeptArtUrl(), "");
  EXPECT_EQ(SongArtUrl(song), "http://127.0.0.1:8642/art/7=s320-c");
  EXPECT_EQ(song.KeptArtUrl(), "http://127.0.0.1:8642/art/7=s320-c");
  {
    auto db = LibraryDatabase::Instance();
    db->Delete(album);
  }
  // The album row is gone, so this result can only come from the address kept on the song.
  EXPECT_EQ(SongArtUrl(song), "http://127.0.0.1:8642/art/7=s320-c");

  Song unknown;
  unknown.AlbumId = 999;
  // No album has Id 999, so the result is empty.
  EXPECT_EQ(SongArtUrl(unknown), "");
  // The lookup releases the database lock before returning.
  EXPECT_FALSE(LibraryDatabase::IsLockedByCurrentThread());

  // No address is kept for an unknown album: it is asked for again.
  Album later;
  later.ArtUrl = "http://127.0.0.1:8642/art/9=s130";
  LibraryDatabase::Instance()->Insert(later);
  unknown.AlbumId = later.Id;
  EXPECT_EQ(SongArtUrl(unknown), "http://127.0.0.1:8642/art/9=s320-c");
}

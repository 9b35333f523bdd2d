#pragma once
// A test fixture over the real library database: AppState initialised under
// one temporary app root for the whole test program (the database, like the
// program's, is opened once per process), with every table emptied and
// AppState reset before each test.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace MelodeckTest {

class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // name (or title), section key; ids follow the insertion order from 1.
  using Named = std::pair<std::string, std::string>;
  static void AddArtists(const std::vector<Named>& artists);
  static void AddAlbums(const std::vector<Named>& albums);
  static void AddGenres(const std::vector<Named>& genres);
  // Song ids are "song-1", "song-2", ... in insertion order over the test.
  static void AddSongs(const std::vector<Named>& songs);
  static void AddPlaylists(const std::vector<std::string>& names);
};

}  // namespace MelodeckTest

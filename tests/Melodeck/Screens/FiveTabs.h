#pragma once
// The program's root controller as far as the list screens need it: the
// five tabs, each reload member reloading its tab (waiting for the main
// thread, as the real one does). Main thread, except the reload members.

#include <memory>
#include <string_view>
#include <vector>

#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Screens/AlbumViewController.h"
#include "Melodeck/Screens/ArtistDialogViewController.h"
#include "Melodeck/Screens/GenreViewController.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Melodeck/Screens/SongViewController.h"

namespace MelodeckTest {

class FiveTabs final : public Melodeck::MainViewController {
 public:
  std::shared_ptr<Melodeck::ArtistDialogViewController> artists = std::make_shared<Melodeck::ArtistDialogViewController>();
  std::shared_ptr<Melodeck::AlbumViewController> albums = std::make_shared<Melodeck::AlbumViewController>();
  std::shared_ptr<Melodeck::PlaylistViewController> playlists = std::make_shared<Melodeck::PlaylistViewController>();
  std::shared_ptr<Melodeck::GenreViewController> genres = std::make_shared<Melodeck::GenreViewController>();
  std::shared_ptr<Melodeck::SongViewController> songs = std::make_shared<Melodeck::SongViewController>();

  // In tab-index order (artists 0, albums 1, playlists 2, genres 3, songs 4).
  std::vector<std::shared_ptr<Melodeck::BaseViewController>> All() const {
    return {artists, albums, playlists, genres, songs};
  }
  std::shared_ptr<Melodeck::BaseViewController> Tab(std::int32_t index) const { return All().at(index); }

  void ReloadPlaylists() override { playlists->RefreshOnMainThread(); }
  void ReloadAlbums() override { albums->RefreshOnMainThread(); }
  void ReloadGenres() override { genres->RefreshOnMainThread(); }
  void ReloadArtists() override { artists->RefreshOnMainThread(); }
  void ReloadSongs() override { songs->RefreshOnMainThread(); }
  void ShowPlayer() override {}
  void UpdateQueuePosition() override {}
  void UpdateTimes(std::string_view, std::string_view, float) override {}
  void UpdatePlayState(bool) override {}
};

}  // namespace MelodeckTest

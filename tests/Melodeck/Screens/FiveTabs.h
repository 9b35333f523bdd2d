#pragma once
// The program's root controller as far as the list screens need it: the
// five tabs, and a fake root controller (`root`, the one to install) whose
// reload members reload their tab (waiting for the main thread, as the real
// one does). Main thread, except the reload members.

#include <cstdint>
#include <memory>
#include <vector>

#include "Melodeck/Screens/AlbumViewController.h"
#include "Melodeck/Screens/ArtistDialogViewController.h"
#include "Melodeck/Screens/GenreViewController.h"
#include "Melodeck/Screens/PlaylistViewController.h"
#include "Melodeck/Screens/SongViewController.h"
#include "tests/support/FakeMainViewController.h"

namespace MelodeckTest {

class FiveTabs final {
 public:
  FiveTabs() {
    using Member = FakeMainViewController::Member;
    root->On(Member::ReloadPlaylists, [tab = playlists] { tab->RefreshOnMainThread(); });
    root->On(Member::ReloadAlbums, [tab = albums] { tab->RefreshOnMainThread(); });
    root->On(Member::ReloadGenres, [tab = genres] { tab->RefreshOnMainThread(); });
    root->On(Member::ReloadArtists, [tab = artists] { tab->RefreshOnMainThread(); });
    root->On(Member::ReloadSongs, [tab = songs] { tab->RefreshOnMainThread(); });
  }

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

  const std::shared_ptr<FakeMainViewController> root = std::make_shared<FakeMainViewController>();
};

}  // namespace MelodeckTest

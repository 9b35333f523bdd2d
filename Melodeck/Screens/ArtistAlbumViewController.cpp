/*
 * Builds an artist's album screen as a one-section dialog tree. The albums are read once from the
 * library database, sorted by title, and each gets its own row. An all-songs row comes first
 * unless there is exactly one album, and each row opens its own song list.
 */
#include "Melodeck/Screens/ArtistAlbumViewController.h"

#include <string>
#include <utility>
#include <vector>

#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Core/Orm/LibraryDatabase.h"
#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Screens/AlbumCell.h"
#include "Melodeck/Screens/MusicSectionView.h"
#include "Melodeck/Screens/ScreenTexts.h"
#include "Melodeck/Screens/SonglistViewController.h"
#include "TableDialog/RootElement.h"
#include "TableDialog/Section.h"

namespace Melodeck {

namespace {

std::vector<std::shared_ptr<Album>> AlbumsOf(const Artist& artist) {
  auto database = LibraryDatabase::Instance();
  return database->Table<Album>().Where(SQLite::Col(&Album::ArtistId) == artist.Id).OrderBy(&Album::Title).ToList();
}

}  // namespace

std::shared_ptr<ArtistAlbumViewController> ArtistAlbumViewController::ForArtist(const std::shared_ptr<Artist>& artist) {
  auto screen = std::make_shared<ArtistAlbumViewController>(Key());
  screen->ShowAlbumsOf(*artist);
  return screen;
}

void ArtistAlbumViewController::ShowAlbumsOf(const Artist& artist) {
  const auto albums = AlbumsOf(artist);
  auto section = std::make_shared<TableDialog::Section>();
  const UIKit::CGRect frame(0, 0, 320, kRowHeight);
  // A row that opens the songs of (artistId, albumId) under `title`; the
  // handler holds this screen weakly (the row is in its tree).
  const auto addRow = [&](std::string title, std::string artUrl, std::int32_t artistId, std::int32_t albumId) {
    auto row = std::make_shared<MusicSectionView>(frame, title, std::move(artUrl), false, nullptr);
    std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
    row->AddTappedHandler([weakSelf, title, artistId, albumId](QuorvelsLib::TapableView&) {
      // A static cast is enough: the weak pointer came from this screen, so a successful lock is
      // always this screen.
      const auto self = std::static_pointer_cast<ArtistAlbumViewController>(weakSelf.lock());
      // The row's own title, artist id and album id choose the song list, always under tab index
      // 0.
      if (self) self->ActivateController(SonglistViewController::ForAlbum(0, title, artistId, albumId));
    });
    section->AddView(std::move(row));
  };
  // Only an artist with exactly one album gets no all-songs row; with no albums it is the only
  // row. That row has no art address and passes SongLists::kAllAlbums as its album id.
  if (albums.size() != 1) addRow(std::string(ScreenTexts::AllSongsTitle), {}, artist.Id, SongLists::kAllAlbums);
  // Each album's art is asked for at the list cell's size, AlbumCell::kArtSize (75), and its row
  // keeps the album's own artist id.
  for (const auto& album : albums) addRow(album->Title, album->GetArtUrl(AlbumCell::kArtSize), album->ArtistId, album->Id);
  auto root = std::make_shared<TableDialog::RootElement>(artist.Name);
  root->Add(std::move(section));
  // The root, titled with the artist's name, replaces whatever the screen showed.
  SetRoot(std::move(root));
}

}  // namespace Melodeck

/*
 * Builds a song-list screen as a dialog tree: one root titled with the list's caption, one
 * section, and a SongElement per song in the order given. Each row's tap calls the maker's play
 * function with that song, so what plays is fixed when the screen is made. The three makers differ
 * only in which SongLists query fills the rows and which PlayQueue call plays them.
 */
#include "Melodeck/Screens/Lists/SonglistViewController.h"

#include <utility>

#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Lists/SongElement.h"
#include "TableDialog/RootElement.h"
#include "TableDialog/Section.h"

namespace Melodeck {

namespace {

// The song rows of these lists offer no pop-up: their accessory does nothing.
void NoAccessoryAction() {}

}  // namespace

SonglistViewController::SonglistViewController(std::int32_t tabIndex, std::string title, const SongList& songs,
                                               PlayFrom play)
    : tabIndex_(tabIndex) {
  auto section = std::make_shared<TableDialog::Section>();
  for (const auto& song : songs) {
    auto row = std::make_shared<SongElement>(song, false, NoAccessoryAction);
    // Each row captures its own copy of `play` and its song, so the rows stay playable after the
    // constructor returns.
    row->SetSelectedAction([play, song] { play(song); });
    section->Add(std::move(row));
  }
  auto root = std::make_shared<TableDialog::RootElement>(std::move(title));
  root->Add(std::move(section));
  SetRoot(std::move(root));
}

std::shared_ptr<SonglistViewController> SonglistViewController::ForAlbum(std::int32_t tabIndex, std::string title,
                                                                         std::int32_t artistId, std::int32_t albumId) {
  // The album id may be SongLists::kAllAlbums, the all-songs-of-the-artist case, and goes to the
  // play queue unchanged.
  return std::make_shared<SonglistViewController>(
      tabIndex, std::move(title), SongLists::OfAlbum(artistId, albumId),
      [artistId, albumId](const std::shared_ptr<Song>& song) { PlayQueue::Shared().PlaySongs(song, artistId, albumId, false); });
}

std::shared_ptr<SonglistViewController> SonglistViewController::ForGenre(std::int32_t tabIndex, std::string genreName,
                                                                         std::int32_t genreId) {
  return std::make_shared<SonglistViewController>(
      tabIndex, std::move(genreName), SongLists::OfGenre(genreId),
      [genreId](const std::shared_ptr<Song>& song) { PlayQueue::Shared().PlayGenre(song, genreId); });
}

std::shared_ptr<SonglistViewController> SonglistViewController::ForPlaylist(
    std::int32_t tabIndex, const std::shared_ptr<Playlist>& playlist) {
  // The playlist's shared pointer is captured by every row, so the playlist stays alive as long as
  // any row can play it.
  return std::make_shared<SonglistViewController>(
      tabIndex, playlist->Name, SongLists::OfPlaylist(*playlist),
      [playlist](const std::shared_ptr<Song>& song) { PlayQueue::Shared().PlayPlaylist(song, *playlist); });
}

}  // namespace Melodeck

/*
 * Shows one artist's albums as a single-section table dialog titled with the artist's name. An
 * all-songs row comes first unless the artist has exactly one album, followed by one row per album
 * with its art; each row opens the song list for its artist and album. AlbumsOf reads the albums
 * from the library database and swaps in the albums tab's cached records where they exist, so
 * offline flags set here show there too. A row's pop-up plays, adds to a picked playlist, or (on
 * album rows) removes after confirmation. Every handler holds the screen and the row weakly.
 */
#include "Melodeck/Screens/Lists/ArtistAlbumViewController.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Playlist.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Core/SongLists.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Lists/AlbumCell.h"
#include "Melodeck/Screens/Lists/BaseViewController.h"
#include "Melodeck/Screens/Lists/OfflineSwitchWorker.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Melodeck/Screens/Lists/SongPopUpActions.h"
#include "Melodeck/Screens/Lists/SonglistViewController.h"
#include "TableDialog/RootElement.h"
#include "TableDialog/Section.h"
#include "TableDialog/UIViewElement.h"

namespace Melodeck {

namespace {

// The artist's albums by title, as the albums tab's cached records where the
// cache has them: an offline switch here sets the flag that tab's pop-up
// shows.
std::vector<std::shared_ptr<Album>> AlbumsOf(const Artist& artist) {
  std::vector<std::shared_ptr<Album>> albums;
  {
    // The database handle is held only for the query.
    auto database = LibraryDatabase::Instance();
    albums = database->Table<Album>().Where(SQLite::Col(&Album::ArtistId) == artist.Id).OrderBy(&Album::Title).ToList();
  }
  std::unordered_map<std::int32_t, std::shared_ptr<Album>> cached;
  for (const auto& group : AppState::AlbumSections()) {
    for (const auto& album : group.Members) {
      // Only this artist's albums are indexed; if an id appears twice, emplace keeps the first
      // record.
      if (album->ArtistId == artist.Id) cached.emplace(album->Id, album);
    }
  }
  for (auto& album : albums) {
    // Only elements are swapped, so the database's title order stays as it was.
    if (const auto found = cached.find(album->Id); found != cached.end()) album = found->second;
  }
  return albums;
}

}  // namespace

std::shared_ptr<ArtistAlbumViewController> ArtistAlbumViewController::ForArtist(const std::shared_ptr<Artist>& artist) {
  auto screen = std::make_shared<ArtistAlbumViewController>(Key());
  screen->ShowAlbumsOf(artist);
  return screen;
}

void ArtistAlbumViewController::ShowAlbumsOf(const std::shared_ptr<Artist>& artist) {
  const auto albums = AlbumsOf(*artist);
  auto section = std::make_shared<TableDialog::Section>();
  // Every row is 320 points wide and kRowHeight high.
  const UIKit::CGRect frame(0, 0, 320, kRowHeight);
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  // A row that opens the songs of (artistId, albumId) under `title` (album
  // null: every song of the artist); its handlers hold this screen weakly.
  const auto addRow = [&](std::string title, std::string artUrl, std::int32_t albumId,
                          const std::shared_ptr<Album>& album) {
    auto row = UIKit::MakeView<MusicSectionView>(
        frame, title, std::move(artUrl), false, [weakSelf, artist, album](MusicSectionView& view) {
          const auto self = std::static_pointer_cast<ArtistAlbumViewController>(weakSelf.lock());
          if (self) self->ShowRowPopUp(view, artist, album);
        });
    // The all-songs row uses the artist's id; an album row uses the album's own ArtistId.
    const std::int32_t artistId = album ? album->ArtistId : artist->Id;
    row->AddTappedHandler([weakSelf, title, artistId, albumId](QuorvelsLib::TapableView&) {
      const auto self = std::static_pointer_cast<ArtistAlbumViewController>(weakSelf.lock());
      // On the all-songs row, albumId is SongLists::kAllAlbums.
      if (self) self->ActivateController(SonglistViewController::ForAlbum(0, title, artistId, albumId));
    });
    section->AddView(std::move(row));
  };
  // With three albums this gives four rows, with one album only its own row, and with no albums
  // only the all-songs row.
  if (albums.size() != 1) addRow(std::string(ScreenTexts::AllSongsTitle), {}, SongLists::kAllAlbums, nullptr);
  for (const auto& album : albums) addRow(album->Title, album->GetArtUrl(AlbumCell::kArtSize), album->Id, album);
  auto root = std::make_shared<TableDialog::RootElement>(artist->Name);
  root->Add(std::move(section));
  SetRoot(std::move(root));
}

void ArtistAlbumViewController::ShowRowPopUp(MusicSectionView& row, const std::shared_ptr<Artist>& artist,
                                             const std::shared_ptr<Album>& album) {
  const UIKit::CGRect bounds = row.Bounds();
  // Same rule as the list rows: 50 points in from the right edge, at the vertical middle. A 320×75
  // row gives (270, 37.5) before conversion into the screen's view.
  const UIKit::CGPoint anchor =
      row.ConvertPointToView(UIKit::CGPoint(bounds.Size.Width - 50, bounds.Size.Height / 2), View().get());
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  // The row is held weakly so removal can find its element later without keeping a removed row
  // alive; shared_from_this requires the row to be owned by a shared pointer, as MakeView's rows
  // are here.
  std::weak_ptr<UIKit::UIView> weakRow = std::static_pointer_cast<UIKit::UIView>(row.shared_from_this());
  // The switch drives the list screens' offline worker: for the album, or
  // for the artist on the all-songs row.
  const bool offline = album ? album->AvailableOffline : artist->AvailableOffline;
  ShowSongPopUp(
      anchor, BaseViewController::Albums, offline,
      [weakSelf, artist, album, weakRow](int index) {
        const auto self = std::static_pointer_cast<ArtistAlbumViewController>(weakSelf.lock());
        if (self) self->PopUpAction(index, artist, album, weakRow);
      },
      [artist, album](bool on) {
        if (album) {
          OfflineSwitchWorker::Shared().QueueGroup(SwitchBySongColumn(*album, on, "AlbumId", &Song::AlbumId));
        } else {
          OfflineSwitchWorker::Shared().QueueGroup(SwitchBySongColumn(*artist, on, "ArtistId", &Song::ArtistId));
        }
      });
}

void ArtistAlbumViewController::PopUpAction(int index, const std::shared_ptr<Artist>& artist,
                                            const std::shared_ptr<Album>& album,
                                            const std::weak_ptr<UIKit::UIView>& row) {
  switch (index) {
    case PopUpView::Play:
      if (album) {
        // The album's songs are played, or, on the all-songs row, every album of the artist
        // through kAllAlbums.
        PlayQueue::Shared().PlaySongs(nullptr, album->ArtistId, album->Id, false);
      } else {
        PlayQueue::Shared().PlaySongs(nullptr, artist->Id, SongLists::kAllAlbums, false);
      }
      break;
    case PopUpView::AddToPlaylist:
      if (album) {
        ActivateController(PlaylistPickerFor(
            [album](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
              account.AddAlbumToPlaylist(playlist, *album, std::move(done));
            },
            ScreenTexts::AlbumAddFailed));
      } else {
        ActivateController(PlaylistPickerFor(
            [artist](MusicServiceBase& account, const Playlist& playlist, MusicServiceBase::DoneCallback done) {
              account.AddArtistToPlaylist(playlist, *artist, std::move(done));
            },
            ScreenTexts::ArtistAddFailed));
      }
      break;
    case PopUpView::Remove:
      // Remove does nothing on the all-songs row.
      if (album) RemoveAlbum(album, row);
      break;
    default:
      break;
  }
}

void ArtistAlbumViewController::RemoveAlbum(const std::shared_ptr<Album>& album, const std::weak_ptr<UIKit::UIView>& row) {
  std::weak_ptr<UIKit::UIResponder> weakSelf = weak_from_this();
  RemovalConfirmation(ScreenTexts::ConfirmRemoveAlbum, [weakSelf, album, row] {
    const auto account = AppState::CurrentAccount();
    // Without an account nothing is removed, and only the failure alert shows.
    if (!account) return BaseViewController::ShowFailure(ScreenTexts::AlbumRemoveFailed);
    account->RemoveAlbumSongs(*album, [weakSelf, row](bool succeeded) {
      if (!succeeded) return BaseViewController::ShowFailure(ScreenTexts::AlbumRemoveFailed);
      // The tabs behind this screen still show the album and its songs.
      ReloadRebuiltLists(BaseViewController::ArtistsList | BaseViewController::AlbumsList |
                         BaseViewController::GenresList | BaseViewController::SongsList);
      // The tabs reload even if this screen has closed; only taking out the row needs both the
      // screen and the row.
      const auto self = std::static_pointer_cast<ArtistAlbumViewController>(weakSelf.lock());
      const auto view = row.lock();
      // Stops when the screen or the row is gone, or when the dialog has no section to search.
      if (!self || !view || !self->Root() || self->Root()->Count() == 0) return;
      const auto& section = (*self->Root())[0];
      for (const auto& element : section->Elements()) {
        const auto wrapper = std::dynamic_pointer_cast<TableDialog::UIViewElement>(element);
        // The wrapper that holds this very row, matched by pointer, is removed; every other row
        // stays.
        if (wrapper && wrapper->View() == view) return section->Remove(element);
      }
    });
  })->Show();
}

}  // namespace Melodeck

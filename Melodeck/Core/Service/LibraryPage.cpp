/*
 * Reads a library page into plain values without touching the database, applying the same
 * fallbacks as the import: a missing album artist becomes the song's artist, a missing album title
 * the artist's name. Unreadable songs are kept as an error, not thrown, so the songs before one
 * can still be imported.
 */
#include "Melodeck/Core/Service/LibraryPage.h"

#include <utility>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Melodeck/Core/Service/ReplyMembers.h"
#include "Melodeck/Core/Service/ServiceProtocol.h"
#include "Melodeck/Core/Service/TrimWhiteSpace.h"

namespace Melodeck {
namespace {

namespace P = Protocol;

std::string Trimmed(const std::string& text) { return std::string(TrimWhiteSpace(text)); }

}  // namespace

PageSong PageSong::Read(const nlohmann::json& object) {
  RequireObject(object, "library song");
  PageSong song;
  song.Id = TextMember(object, P::IdMember);
  song.Title = OptionalTextMember(object, P::TitleMember);
  // For a song without an id only Id and the raw Title are read, since the import skips it; that
  // title is neither trimmed nor given a section key.
  if (song.Id.empty()) return song;
  song.ArtistName = Trimmed(TextMember(object, P::ArtistMember));
  song.ArtistKey = Trimmed(TextMember(object, P::ArtistKeyMember));
  song.GenreName = Trimmed(TextMember(object, P::GenreMember));
  song.AlbumTitle = Trimmed(TextMember(object, P::AlbumMember));
  song.ArtUrl = TextMember(object, P::ArtUrlMember);
  song.AlbumArtistName = TextMember(object, P::AlbumArtistMember);
  song.AlbumArtistKey = TextMember(object, P::AlbumArtistKeyMember);
  song.Track = IntMember(object, P::TrackMember);
  song.DurationMs = IntMember(object, P::DurationMember);
  song.PlayCount = IntMember(object, P::PlayCountMember);
  song.Rating = IntMember(object, P::RatingMember);

  if (song.AlbumArtistName.empty()) {
    song.AlbumArtistKey = song.ArtistKey;
    song.AlbumArtistName = song.ArtistName;
  }
  if (song.AlbumTitle.empty()) {
    song.AlbumTitle = song.ArtistName;
    song.AlbumArtistKey = song.ArtistKey;
  }
  // A title the page lacks stays none, so the importer keeps the stored one; a blank title becomes
  // the placeholder and its section key is taken.
  if (song.Title) {
    song.Title = Trimmed(*song.Title);
    if (song.Title->empty()) song.Title = std::string(ServiceTexts::PlaceholderTitle);
    song.TitleSectionKey = AppState::SectionKeyOf(*song.Title);
  }
  return song;
}

LibraryPage LibraryPage::Read(const nlohmann::json& object) {
  RequireObject(object, "library page");
  LibraryPage page;
  page.UpdatePoint = JsonTextMember(object, P::UpdatePointMember);
  page.NextToken = TextMember(object, P::ContinuationMember);
  const nlohmann::json* songs = ArrayMember(object, P::ItemsMember);
  if (!songs) return page;
  page.HasSongArray = true;
  page.Songs.reserve(songs->size());
  // The first bad element stops reading; the songs before it stay in Songs and its error is saved
  // for later. An error in the page's own members still throws from Read straight away.
  try {
    for (const nlohmann::json& song : *songs) page.Songs.push_back(PageSong::Read(song));
  } catch (...) {
    page.SongError = std::current_exception();
  }
  return page;
}

}  // namespace Melodeck

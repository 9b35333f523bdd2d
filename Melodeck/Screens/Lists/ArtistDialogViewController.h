#pragma once
// The artists tab: the named artists by section key with a section index; a
// tap opens the artist's albums. The search finds the artists whose name or
// name key contains the text (SearchText's matching), in list order. Main
// thread only, like its base.

#include <memory>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Artist.h"
#include "Melodeck/Screens/Lists/RecordListScreen.h"

namespace Melodeck {

class ArtistDialogViewController : public RecordListScreen<ArtistDialogViewController, Artist> {
 public:
  class Source;

  ArtistDialogViewController();
  ~ArtistDialogViewController() override;

  // Ends the search, then opens the artist's albums.
  void OpenArtist(const std::shared_ptr<Artist>& artist);

  // The song pop-up's button `index` and its switch for `artist`.
  void PopUpAction(const std::shared_ptr<Artist>& artist, int index);
  void OfflineSwitched(const std::shared_ptr<Artist>& artist, bool on, UIKit::NSIndexPath path);

  // What the search looks in: both the name and the key are lowered (the
  // key as stored may have capitals).
  static Snapshot<GroupList<Artist>> SearchedList() { return AppState::ArtistSections(); }
  static std::vector<std::string_view> SearchedNames(const Artist& artist) { return {artist.Name, artist.NameKey}; }
  bool CanBecomeFirstResponder() const override { return true; }
};

class ArtistDialogViewController::Source : public RowSource {
 public:
  explicit Source(ArtistDialogViewController& controller);

 protected:
  void ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Artist>& artist) override;
  void Open(const std::shared_ptr<Artist>& artist) override { Owner().OpenArtist(artist); }
};

}  // namespace Melodeck

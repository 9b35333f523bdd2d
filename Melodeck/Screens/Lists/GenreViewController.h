#pragma once
// The genres tab: the genres by section key with a section index; a tap
// opens the genre's songs. The search finds the genres whose name contains
// the text (SearchText's matching), in list order. Main thread only, like
// its base.

#include <memory>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Genre.h"
#include "Melodeck/Screens/Lists/RecordListScreen.h"

namespace Melodeck {

class GenreViewController : public RecordListScreen<GenreViewController, Genre> {
 public:
  static constexpr std::string_view kCellId = "Genres";

  class Source;

  GenreViewController();
  ~GenreViewController() override;

  // Ends the search, then opens the genre's songs.
  void OpenGenre(const std::shared_ptr<Genre>& genre);

  // The song pop-up's button `index` and its switch for `genre`.
  void PopUpAction(const std::shared_ptr<Genre>& genre, int index);
  void OfflineSwitched(const std::shared_ptr<Genre>& genre, bool on, UIKit::NSIndexPath path);

  // What the search looks in.
  static Snapshot<GroupList<Genre>> SearchedList() { return AppState::GenreSections(); }
  static std::vector<std::string_view> SearchedNames(const Genre& genre) { return {genre.Name}; }
  bool CanBecomeFirstResponder() const override { return true; }
};

class GenreViewController::Source : public RowSource {
 public:
  explicit Source(GenreViewController& controller);

 protected:
  void ConfigureCell(UIKit::UITableViewCell& cell, const std::shared_ptr<Genre>& genre) override;
  void Open(const std::shared_ptr<Genre>& genre) override { Owner().OpenGenre(genre); }
};

}  // namespace Melodeck

#pragma once
// A row of the albums list: the album's art at the left (from the art loader,
// the default picture until it arrives or when the album has none), its
// title and its artist. A reused cell shows only the art of the album it
// shows now: art that arrives for the address it asked before is ignored.
//
// Always made with std::make_shared (the cell listens for art through a
// shared pointer to itself). Main thread only.

#include <memory>
#include <string>

#include "Melodeck/Core/Model/Album.h"
#include "Melodeck/Screens/IAlbumArtListener.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace Melodeck {

class AlbumCell : public UIKit::UITableViewCell, public IAlbumArtListener {
 public:
  // The art is asked for at this size in points, the row's height (the
  // image view has no height of its own before the first layout).
  static constexpr int kArtSize = 75;

  explicit AlbumCell(UIKit::ViewKey key, std::string reuseIdentifier);

  // The art address asked for last; empty when the album has none.
  const std::string& ArtUrl() const noexcept { return artUrl_; }
  void SetArtUrl(std::string url) { artUrl_ = std::move(url); }

  // Shows `album`: title, artist and art.
  virtual void UpdateCell(const Album& album);
  void UpdatedImage(const std::string& address) override;

 private:
  std::string artUrl_;
};

}  // namespace Melodeck

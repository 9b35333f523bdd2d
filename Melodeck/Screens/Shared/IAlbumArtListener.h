#pragma once
// Told by AlbumArtLoader, on the main thread, that the art for an address it
// asked for is ready; it answers by asking again (the player's art view, the
// album cells, the artist-album section headers).

#include <memory>
#include <string>

namespace Melodeck {

class IAlbumArtListener {
 public:
  virtual ~IAlbumArtListener() = default;
  virtual void UpdatedImage(const std::string& address) = 0;
};

// `view` as the listener the loader holds: sharing the view's ownership, so
// the loader's weak hold ends with the view. `view` must be owned by a
// shared_ptr.
template <typename View>
std::shared_ptr<IAlbumArtListener> ArtListenerOf(View& view) {
  return std::shared_ptr<IAlbumArtListener>(view.shared_from_this(), static_cast<IAlbumArtListener*>(&view));
}

}  // namespace Melodeck

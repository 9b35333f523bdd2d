#pragma once
// Told by AlbumArtLoader, on the main thread, that the art for an address it
// asked for is ready; it answers by asking again (the player's art view, the
// album cells, the artist-album section headers).

#include <string>

namespace Melodeck {

class IAlbumArtListener {
 public:
  virtual ~IAlbumArtListener() = default;
  virtual void UpdatedImage(const std::string& address) = 0;
};

}  // namespace Melodeck

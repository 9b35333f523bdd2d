#pragma once
// The screens the list screens open that are not part of them: the sign-in
// and settings screens and the song lists of one artist, album, genre or
// playlist. A caller opens nothing for a null screen. Main thread only.

#include <memory>

#include "Platform/UIKit/UIViewController.h"

namespace Melodeck {

class Album;
class Artist;
class Genre;
class Playlist;

class LibraryScreenFactory {
 public:
  LibraryScreenFactory() = delete;

  static std::shared_ptr<UIKit::UIViewController> SignIn();
  static std::shared_ptr<UIKit::UIViewController> Settings();
  // The albums of one artist; the songs of one album, genre or playlist,
  // opened from the list screen of tab `tabIndex`.
  static std::shared_ptr<UIKit::UIViewController> ArtistAlbums(const std::shared_ptr<Artist>& artist);
  static std::shared_ptr<UIKit::UIViewController> AlbumSongs(int tabIndex, const std::shared_ptr<Album>& album);
  static std::shared_ptr<UIKit::UIViewController> GenreSongs(int tabIndex, const std::shared_ptr<Genre>& genre);
  static std::shared_ptr<UIKit::UIViewController> PlaylistSongs(int tabIndex, const std::shared_ptr<Playlist>& playlist);
};

}  // namespace Melodeck

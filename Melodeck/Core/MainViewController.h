#pragma once
// The root controller as the core and the player see it: the ten members
// through which they reach the screens after start-up. The screens' root
// controller implements it (next to its platform view-controller base).
//
// Callers reach the members by name (the core keeps pointers to the reload
// members), so their order below carries no meaning: it only groups the five
// reloads, then the player's four, then the no-connection alert.
//
// Threads: the five reload members may be called from any thread; each runs
// its table reload on the main thread and blocks its caller until that is
// done, so a caller must not hold the library database's monitor (the main
// thread takes it while reloading). The other five touch views and are called
// on the main thread only; none of them moves to the main thread itself.

#include <string_view>

namespace Melodeck {

class MainViewController {
 public:
  virtual ~MainViewController() = default;

  virtual void ReloadPlaylists() = 0;
  virtual void ReloadAlbums() = 0;
  virtual void ReloadGenres() = 0;
  virtual void ReloadArtists() = 0;
  virtual void ReloadSongs() = 0;
  // Pushes the player screen.
  virtual void ShowPlayer() = 0;
  // The queue position shown by the player screen changed.
  virtual void UpdateQueuePosition() = 0;
  // The 0.5 s tick: elapsed and remaining time texts and the progress 0..1.
  virtual void UpdateTimes(std::string_view elapsed, std::string_view remaining, float progress) = 0;
  // The player started (true) or paused or stopped (false).
  virtual void UpdatePlayState(bool playing) = 0;
  // The music service's host cannot be reached: the screens show the
  // no-connection alert.
  virtual void ShowNoConnectionAlert() = 0;

 protected:
  MainViewController() = default;
  MainViewController(const MainViewController&) = default;
  MainViewController& operator=(const MainViewController&) = default;
};

}  // namespace Melodeck

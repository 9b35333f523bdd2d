#pragma once
// The now-playing screen, made once by the program's screen factory and
// pushed by the root controller whenever playback starts from a list.
//
// Views, back to front: the album art (with the detail strip over its top),
// the level meter directly above the toolbar, the volume strip, and the
// transport toolbar (previous, play or pause, next). A tap on the art fades
// the detail strip and the meter out, or back in, over 0.3 s. The song's
// title and artist are the navigation bar's title view.
//
// The core drives it through the root controller: UpdatePlayState on every
// change of play state, UpdateQueuePosition when the queue changes, and the
// half-second tick writes the time labels, the slider and the meter. When
// AppState::IsSystemMajorVersion holds it also writes title, artist, album,
// artwork and queue position into the now-playing record (the tick writes
// duration and elapsed time). While shown, the root controller's outer
// navigation bar is visible; portrait only. Main thread only.

#include <memory>
#include <vector>

#include "Melodeck/Screens/Player/LevelMeter.h"
#include "Melodeck/Screens/Player/PlayerAlbumImageView.h"
#include "Melodeck/Screens/Player/PlayerDetailView.h"
#include "Melodeck/Screens/Player/PlayerScreen.h"
#include "Melodeck/Screens/Player/PlayerTitleView.h"
#include "Melodeck/Screens/Player/PlayerVolumeView.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIToolbar.h"

namespace Melodeck {

class PlayerViewController : public PlayerScreen {
 public:
  PlayerViewController();

  const std::shared_ptr<PlayerAlbumImageView>& ArtView() const noexcept { return art_; }
  const std::shared_ptr<PlayerTitleView>& TitleBar() const noexcept { return title_; }
  const std::shared_ptr<UIKit::UIToolbar>& TransportBar() const noexcept { return toolbar_; }
  const std::shared_ptr<UIKit::UIBarButtonItem>& PlayButton() const noexcept { return play_; }
  const std::shared_ptr<UIKit::UIBarButtonItem>& PauseButton() const noexcept { return pause_; }
  const std::shared_ptr<UIKit::UIBarButtonItem>& NextButton() const noexcept { return next_; }
  const std::shared_ptr<UIKit::UIBarButtonItem>& PreviousButton() const noexcept { return previous_; }
  const std::shared_ptr<PlayerDetailView>& Detail() const noexcept { return detail_; }
  const std::shared_ptr<PlayerVolumeView>& Volume() const noexcept { return volume_; }
  // The record as this screen last wrote it (empty before the first play
  // state written with IsSystemMajorVersion).
  const MediaPlayer::MPNowPlayingInfo& NowPlaying() const noexcept { return nowPlaying_; }

  void UpdatePlayState(bool playing) override;
  void UpdateQueuePosition() override;

  void ViewWillAppear(bool animated) override;
  void ViewDidAppear(bool animated) override;
  void ViewWillDisappear(bool animated) override;
  void ViewDidDisappear(bool animated) override;
  bool ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) override;

 private:
  // Playing, else paused while the player holds a song, else stopped.
  static MediaPlayer::MPNowPlayingPlaybackState PlaybackState(bool playing);
  // Previous, play or pause, next, spaced evenly.
  std::vector<std::shared_ptr<UIKit::UIBarButtonItem>> Layout(bool playing) const;
  // The title and artist of the current song, or the placeholder.
  void ShowSongTexts();
  void ToggleDetail();
  // The root controller's outer navigation bar shown or hidden.
  static void ShowOuterBar(bool shown);

  std::shared_ptr<PlayerAlbumImageView> art_;
  std::shared_ptr<PlayerTitleView> title_;
  std::shared_ptr<UIKit::UIToolbar> toolbar_;
  std::shared_ptr<UIKit::UIBarButtonItem> play_;
  std::shared_ptr<UIKit::UIBarButtonItem> pause_;
  std::shared_ptr<UIKit::UIBarButtonItem> next_;
  std::shared_ptr<UIKit::UIBarButtonItem> previous_;
  std::shared_ptr<PlayerDetailView> detail_;
  std::shared_ptr<PlayerVolumeView> volume_;
  MediaPlayer::MPNowPlayingInfo nowPlaying_;
  float meterAlpha_ = 1;  // the meter's alpha while the detail strip shows
};

}  // namespace Melodeck

/*
 * Builds the player screen and keeps it in step with the core. The constructor makes and stacks
 * the views and hands the detail strip's labels, slider and meter to PlayerScreen. UpdatePlayState
 * and UpdateQueuePosition refresh the texts, the toolbar and, under IsSystemMajorVersion, the
 * now-playing record; the view-lifecycle overrides show or hide the outer bar and style the
 * navigation bar. Each write to the record first reads the centre's current record and changes
 * only its own fields.
 */
#include "Melodeck/Screens/PlayerViewController.h"

#include <exception>
#include <string>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Core/Model/Song.h"
#include "Melodeck/Core/Orm/SongArtUrl.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Melodeck/Screens/DefaultAlbumImage.h"
#include "Melodeck/Screens/IsSystemMajorVersion.h"
#include "Melodeck/Screens/OuterNavigationHost.h"
#include "Melodeck/Screens/PlayerTexts.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UINavigationItem.h"

namespace Melodeck {
namespace {

using UIKit::UIBarButtonItem;
using UIKit::UIBarButtonSystemItem;

// A bar button that runs `command` on the process's play queue.
std::shared_ptr<UIBarButtonItem> MakeItem(UIBarButtonSystemItem item, void (PlayQueue::*command)()) {
  return std::make_shared<UIBarButtonItem>(item, [command](UIBarButtonItem&) { (PlayQueue::Shared().*command)(); });
}

std::shared_ptr<UIBarButtonItem> FlexibleSpace() {
  return std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::FlexibleSpace);
}

}  // namespace

PlayerViewController::PlayerViewController()
    : play_(MakeItem(UIBarButtonSystemItem::Play, &PlayQueue::PlayPause)),
      pause_(MakeItem(UIBarButtonSystemItem::Pause, &PlayQueue::PlayPause)),
      next_(MakeItem(UIBarButtonSystemItem::FastForward, &PlayQueue::Next)),
      previous_(MakeItem(UIBarButtonSystemItem::Rewind, &PlayQueue::Previous)) {
  const auto& view = View();
  const UIKit::CGFloat width = view->Frame().Size.Width;
  const UIKit::CGFloat height = view->Bounds().Size.Height;
  view->SetBackgroundColor(UIKit::UIColor::BlackColor());

  // The toolbar sits 140 points above the bottom: with a 460-point view it spans y 320 to 370, and
  // the 200-point meter above it spans 120 to 320.
  toolbar_ = UIKit::MakeView<UIKit::UIToolbar>(UIKit::CGRect{{0, height - 140}, {width, 50}});
  toolbar_->SetBarStyle(UIKit::UIBarStyle::BlackTranslucent);
  toolbar_->SetBackgroundColor(UIKit::UIColor::ClearColor());
  toolbar_->SetTranslucent(true);
  toolbar_->SetItems(Layout(false), false);

  const UIKit::CGFloat toolbarTop = toolbar_->Frame().Origin.Y;
  auto meter = UIKit::MakeView<LevelMeter>(UIKit::CGRect{{0, toolbarTop - 200}, {width, 200}});
  // The meter's starting alpha is kept, so bringing the detail strip back restores it instead of
  // forcing full opacity.
  meterAlpha_ = static_cast<float>(meter->Alpha());
  // Only shows levels: taps on it reach the art below.
  meter->SetUserInteractionEnabled(false);

  volume_ = UIKit::MakeView<PlayerVolumeView>();
  title_ = UIKit::MakeView<PlayerTitleView>();
  art_ = UIKit::MakeView<PlayerAlbumImageView>();
  // The default picture shows until a play state loads the song's art.
  art_->SetImage(DefaultAlbumImage());
  art_->AddTappedHandler([this](QuorvelsLib::TapableView&) { ToggleDetail(); });
  detail_ = UIKit::MakeView<PlayerDetailView>();

  // As a child of the art view, the strip lies over the art's top edge.
  art_->AddSubview(detail_);
  view->AddSubview(art_);
  // Over the art, under the volume strip and the toolbar.
  view->AddSubview(meter);
  view->AddSubview(volume_);
  view->AddSubview(toolbar_);

  // From here on the root controller's tick reaches these views through PlayerScreen's getters.
  SetTimeViews(detail_->ElapsedLabel(), detail_->RemainingLabel(), detail_->Slider());
  SetMeter(std::move(meter));
}

std::vector<std::shared_ptr<UIBarButtonItem>> PlayerViewController::Layout(bool playing) const {
  return {FlexibleSpace(), previous_, FlexibleSpace(), playing ? pause_ : play_,
          FlexibleSpace(), next_,     FlexibleSpace()};
}

void PlayerViewController::ToggleDetail() {
  // The strip's alpha sets the direction: above zero hides the strip and the meter, and zero
  // brings them back.
  const bool hide = detail_->Alpha() > 0;
  UIKit::UIView::BeginAnimations();
  UIKit::UIView::SetAnimationDuration(0.3);
  UIKit::UIView::SetAnimationCurve(hide ? UIKit::UIViewAnimationCurve::EaseIn : UIKit::UIViewAnimationCurve::EaseOut);
  detail_->SetAlpha(hide ? 0 : 1);
  Meter()->SetAlpha(hide ? 0 : meterAlpha_);
  UIKit::UIView::CommitAnimations();
}

void PlayerViewController::ShowSongTexts() {
  const std::shared_ptr<Song> song = AppState::CurrentSong();
  title_->TitleLabel()->SetText(song ? song->Title : std::string(PlayerTexts::Placeholder));
  title_->ArtistLabel()->SetText(song ? song->ArtistName.ToString() : std::string(PlayerTexts::Placeholder));
}

void PlayerViewController::ShowOuterBar(bool shown) {
  const auto root = std::dynamic_pointer_cast<OuterNavigationHost>(AppState::RootController());
  if (root) root->OuterNavigation()->SetNavigationBarHidden(!shown);
}

MediaPlayer::MPNowPlayingPlaybackState PlayerViewController::PlaybackState(bool playing) {
  using MediaPlayer::MPNowPlayingPlaybackState;
  if (playing) return MPNowPlayingPlaybackState::Playing;
  const std::shared_ptr<StreamingPlayer> player = AppState::Player();
  return player && player->State() != StreamingPlayer::Stopped ? MPNowPlayingPlaybackState::Paused
                                                                : MPNowPlayingPlaybackState::Stopped;
}

void PlayerViewController::UpdatePlayState(bool playing) {
  toolbar_->SetItems(Layout(playing), true);
  // The texts come first because the record below copies its title and artist from these labels.
  ShowSongTexts();
  UpdateQueuePosition();
  const std::shared_ptr<Song> song = AppState::CurrentSong();
  if (AppState::IsSystemMajorVersion()) {
    auto& center = MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter();
    // Re-reads the record after UpdateQueuePosition wrote it, so the queue fields stay;
    // ExternalContentIdentifier is cleared when no song is current.
    nowPlaying_ = center.NowPlayingInfo().value_or(MediaPlayer::MPNowPlayingInfo{});
    nowPlaying_.Title = title_->TitleLabel()->Text();
    nowPlaying_.Artist = title_->ArtistLabel()->Text();
    nowPlaying_.AlbumTitle = song ? song->AlbumName.ToString() : std::string(PlayerTexts::Placeholder);
    nowPlaying_.ExternalContentIdentifier = song ? std::optional<std::string>(song->Id) : std::nullopt;
    center.SetNowPlayingInfo(nowPlaying_);
    center.SetPlaybackState(PlaybackState(playing));
  }
  // The art loads last; under IsSystemMajorVersion, SetImage reads the record just written and
  // adds the artwork to it.
  if (song) art_->LoadArt(SongArtUrl(*song));
}

void PlayerViewController::UpdateQueuePosition() {
  const int position = PlayQueue::Shared().QueuePosition();
  const int length = PlayQueue::Shared().QueueLength();
  // For position 3 of 12 the label reads the placeholder followed by "3 of 12".
  detail_->QueueLabel()->SetText(std::string(PlayerTexts::Placeholder) + std::to_string(position) +
                                 std::string(PlayerTexts::QueueSeparator) + std::to_string(length));
  if (!AppState::IsSystemMajorVersion()) return;
  // A failure while writing the record is logged and dropped, so the label set above stays and the
  // caller goes on.
  try {
    auto& center = MediaPlayer::MPNowPlayingInfoCenter::DefaultCenter();
    nowPlaying_ = center.NowPlayingInfo().value_or(MediaPlayer::MPNowPlayingInfo{});
    nowPlaying_.PlaybackQueueCount = length;
    nowPlaying_.PlaybackQueueIndex = position;
    center.SetNowPlayingInfo(nowPlaying_);
  } catch (const std::exception& error) {
    Foundation::Log(PlayerTexts::QueueInfoFailed, error.what());
  }
}

void PlayerViewController::ViewWillAppear(bool animated) {
  UIKit::UINavigationController* navigation = NavigationController();
  // The bar's colour is set before the base call and its style after it; both are skipped when the
  // screen is not inside a navigation controller.
  if (navigation) navigation->NavigationBar()->SetBackgroundColor(UIKit::UIColor::BlackColor());
  ShowOuterBar(true);
  PlayerScreen::ViewWillAppear(animated);
  NavigationItem()->SetTitleView(title_);
  if (navigation) navigation->NavigationBar()->SetBarStyle(UIKit::UIBarStyle::Black);
  ShowSongTexts();
}

bool PlayerViewController::ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation orientation) {
  return orientation == UIKit::UIInterfaceOrientation::Portrait;
}

void PlayerViewController::ViewDidAppear(bool animated) {
  // The application starts receiving remote-control events once the player is on screen.
  UIKit::UIApplication::SharedApplication().BeginReceivingRemoteControlEvents();
  PlayerScreen::ViewDidAppear(animated);
  if (UIKit::UINavigationController* navigation = NavigationController()) {
    // BackItem is the item under this screen's own, so its back item gives the title of the back
    // button this screen shows.
    if (UIKit::UINavigationItem* back = navigation->NavigationBar()->BackItem()) {
      back->SetBackBarButtonItem(std::make_shared<UIBarButtonItem>(std::string(PlayerTexts::BackTitle),
                                                                   UIKit::UIBarButtonItemStyle::Plain));
    }
  }
}

void PlayerViewController::ViewWillDisappear(bool animated) {
  PlayerScreen::ViewWillDisappear(animated);
  // The outer bar is hidden both as the screen starts to leave and again after it has gone.
  ShowOuterBar(false);
}

void PlayerViewController::ViewDidDisappear(bool animated) {
  PlayerScreen::ViewDidDisappear(animated);
  ShowOuterBar(false);
}

}  // namespace Melodeck

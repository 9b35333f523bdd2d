// The player screen inside the real root controller, over the play queue's
// fake players and download queue: play state and the now-playing record,
// the queue label, shuffle and repeat, the position slider driven by touches,
// the art as it arrives (and arrives late), the detail toggle, the transport
// items and the volume slider.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Records/Album.h"
#include "Melodeck/Database/LibraryDatabase.h"
#include "Melodeck/Core/ServiceAddress.h"
#include "Melodeck/Playback/CachedAudioStream.h"
#include "Melodeck/Playback/PlayQueue.h"
#include "Melodeck/Screens/Shared/AlbumArtLoader.h"
#include "Melodeck/Screens/Shared/DefaultAlbumImage.h"
#include "Melodeck/Screens/Player/PlayerTexts.h"
#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIPointerInput.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/Melodeck/Playback/FakePlayerHost.h"
#include "tests/Melodeck/Playback/PlayQueueFixture.h"
#include "tests/Melodeck/Screens/PlainScreens.h"
#include "tests/Melodeck/Screens/WindowDelegate.h"
#include "tests/TableDialog/ImageLoaderTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempAppRoot.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/ToneMp3.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

using MelodeckTest::Eventually;

using MediaPlayer::MPNowPlayingInfoCenter;
using UIKit::CGPoint;

// A song of the test library with its own album (and art address, empty
// for none).
struct TestSong {
  std::string Id;
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Art;
};

// Each test builds on the play queue fixture. Setup runs the base fixture first. Then it gives the
// shared application this fixture's window delegate, clears the now-playing record and deletes
// every Album row, so no record or album from another test is visible.
class PlayerScreenTest : public MelodeckTest::PlayQueueFixture {
 protected:
  void SetUp() override {
    PlayQueueFixture::SetUp();
    UIKit::UIApplication::SharedApplication().SetDelegate(delegate);
    MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(std::nullopt);
    LibraryDatabase::Instance()->Execute("DELETE FROM \"Album\"");
  }
  void TearDown() override {
    // Teardown undoes the global state the tests change: the seeking flag, an injected record
    // write failure, the system version, and the art cache in memory and on disk. The shared
    // application is reset only after the base fixture's teardown.
    PlayerScreen::SetIsSeeking(false);
    MPNowPlayingInfoCenter::DefaultCenter().SetWriteFailureForTests(std::nullopt);
    UIKit::UIDevice::CurrentDevice().SetSystemVersion(UIKit::UIDevice::DefaultSystemVersion);
    AlbumArtLoader::Purge();
    std::filesystem::remove_all(AlbumArtLoader::CacheFolder());
    PlayQueueFixture::TearDown();
    UIKit::UIApplication::ResetShared();
  }

  // The root controller with plain list screens and the real player screen,
  // the window shown and the player pushed.
  void Show() {
    // The root's factory returns six screens. Only the player is a real screen; the other five
    // come from PlainScreens.
    MelodeckTest::PlainScreens plain;
    player = std::make_shared<PlayerViewController>();
    root = std::make_shared<iPhoneBaseViewController>([&] {
      return RootScreens{plain.Artists, plain.Albums, plain.Songs, plain.Genres, plain.Playlists, player};
    });
    // The root is registered with AppState before the window is shown and the player is pushed.
    AppState::SetRootController(root);
    delegate->window->MakeKeyAndVisible();
    root->ShowPlayer();
    // Settling runs pending UI work, so the pushed player's views are laid out before a test reads
    // frames or taps items.
    ui.Settle();
  }

  void AddLibrary(const std::vector<TestSong>& songs) {
    InsertSongs(songs);
    // After the rows are inserted, AppState rebuilds its song list so the queue can find the new
    // ids.
    AppState::RebuildSongs(false);
  }

  // Each song with an album of its own.
  static void InsertSongs(const std::vector<TestSong>& songs) {
    auto database = LibraryDatabase::Instance();
    // Tracks are numbered from 1 in vector order. For kTwoSongs, Alpha is track 1 and Beta is
    // track 2.
    std::int32_t track = 0;
    for (const auto& spec : songs) {
      Album album;
      album.Title = spec.Album;
      album.ArtUrl = spec.Art;
      album.ArtistId = kArtist;
      // Every song gets an album row of its own, even when titles repeat. The twelve songs titled
      // with album "L" make twelve rows. The song's AlbumId reads album.Id only after this insert.
      database->Insert(album);
      Song song;
      song.Id = spec.Id;
      song.Title = spec.Title;
      song.ArtistName = spec.Artist;
      song.AlbumName = spec.Album;
      song.Track = ++track;
      song.ArtistId = kArtist;
      song.AlbumId = album.Id;
      song.GenreId = kGenre;
      database->Insert(song);
    }
  }

  // Plays the songs as a playlist in this order, from the first.
  void Play(const std::vector<TestSong>& songs) {
    AddLibrary(songs);
    std::vector<std::string> ids;
    for (const auto& song : songs) ids.push_back(song.Id);
    // The ids go into a playlist in the given order. The queue settles before the UI settles, so
    // the screen sees the queue's current song.
    Melodeck::PlayQueue::Shared().PlayPlaylist(nullptr, AddPlaylist(ids));
    SettleQueue();
    ui.Settle();
  }

  static MediaPlayer::MPNowPlayingInfo Record() {
    // A missing record reads as an empty MPNowPlayingInfo, so tests can read fields without
    // checking for a value.
    return MPNowPlayingInfoCenter::DefaultCenter().NowPlayingInfo().value_or(MediaPlayer::MPNowPlayingInfo{});
  }

  std::string QueueText(int position, int length) const {
    // The text is the placeholder, then the position, the separator and the length. QueueText(3,
    // 12) is the placeholder, "3", the separator, "12".
    return std::string(PlayerTexts::Placeholder) + std::to_string(position) + std::string(PlayerTexts::QueueSeparator) +
           std::to_string(length);
  }

  // The seeks the slider made (one log line each).
  std::size_t SeekLines() const {
    std::size_t count = 0;
    // The bool from starts_with adds 0 or 1, so each released seek counts once.
    for (const auto& line : log_.Lines()) count += line.starts_with(PlayerTexts::SeekReleased);
    return count;
  }

  // The delegate is declared before ui, so it is initialised first and its window exists when the
  // driver is built from it.
  std::shared_ptr<MelodeckTest::WindowDelegate> delegate = std::make_shared<MelodeckTest::WindowDelegate>();
  MelodeckTest::UIKitDriver ui{delegate->window.get()};
  // Both stay null until Show runs.
  std::shared_ptr<PlayerViewController> player;
  std::shared_ptr<iPhoneBaseViewController> root;
};

// Neither song has an art address, so both should show the default art.
const std::vector<TestSong> kTwoSongs = {{"a", "Alpha", "Ann", "First", ""}, {"b", "Beta", "Bob", "Second", ""}};

TEST_F(PlayerScreenTest, BuildsItsViewsAtTheirFramesAndShowsTheOuterBarWhileUp) {
  Show();
  const auto& view = *player->View();
  ASSERT_EQ(view.Subviews().size(), 4u);
  EXPECT_EQ(view.Subviews()[0], player->ArtView());
  EXPECT_EQ(view.Subviews()[1], player->Meter()) << "the meter is over the art";
  EXPECT_EQ(view.Subviews()[2], player->Volume());
  EXPECT_EQ(view.Subviews()[3], player->TransportBar()) << "the toolbar is on top";
  const UIKit::CGRect toolbar = player->TransportBar()->Frame();
  // Laid out for the 460-point application frame the view had when made.
  EXPECT_EQ(toolbar, UIKit::CGRect(0, 460 - 140, 320, 50));
  // The meter's 200 points end exactly at the toolbar's top: 320 - 200 gives y = 120.
  EXPECT_EQ(player->Meter()->Frame(), UIKit::CGRect(0, toolbar.Y() - 200, 320, 200));
  // The volume strip starts at 370, where the toolbar ends (320 + 50).
  EXPECT_EQ(player->Volume()->Frame(), UIKit::CGRect(0, 370, 320, 50));
  EXPECT_EQ(player->Detail()->Frame(), UIKit::CGRect(0, 0, 320, 75));
  EXPECT_EQ(player->Detail()->Superview(), player->ArtView().get());
  EXPECT_EQ(player->ArtView()->Image(), DefaultAlbumImage());
  ASSERT_TRUE(DefaultAlbumImage()) << "the default art is in the bundle";
  EXPECT_EQ(player->ElapsedLabel(), player->Detail()->ElapsedLabel());
  EXPECT_EQ(player->Slider(), player->Detail()->Slider());

  EXPECT_FALSE(root->OuterNavigation()->NavigationBarHidden());
  EXPECT_EQ(player->NavigationItem()->TitleView(), player->TitleBar());
  EXPECT_TRUE(UIKit::UIApplication::SharedApplication().IsReceivingRemoteControlEvents());
  EXPECT_FALSE(player->ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation::LandscapeLeft));
  EXPECT_TRUE(player->ShouldAutorotateToInterfaceOrientation(UIKit::UIInterfaceOrientation::Portrait));

  // Popping the player without animation and settling brings the screen back to a state where the
  // outer bar is hidden again.
  root->OuterNavigation()->PopViewControllerAnimated(false);
  ui.Settle();
  EXPECT_TRUE(root->OuterNavigation()->NavigationBarHidden());
}

// Name becomes the test's name. Playing goes to UpdatePlayState. Middle is the system item
// expected in the toolbar's middle slot.
struct PlayStateCase {
  const char* Name;
  bool Playing;
  UIKit::UIBarButtonSystemItem Middle;
};

const PlayStateCase kPlayStates[] = {
    {"playing shows pause", true, UIKit::UIBarButtonSystemItem::Pause},
    {"paused shows play", false, UIKit::UIBarButtonSystemItem::Play},
};

class PlayerScreenPlayStateTest : public PlayerScreenTest, public ::testing::WithParamInterface<PlayStateCase> {};

TEST_P(PlayerScreenPlayStateTest, SetsLayoutLabelsQueueAndRecord) {
  const PlayStateCase& state = GetParam();
  Show();
  Play(kTwoSongs);
  // The play state is set after Play, so the labels and record reflect the current song, Alpha.
  root->UpdatePlayState(state.Playing);

  const auto& items = player->TransportBar()->Items();
  // There are seven items: flexible spaces at slots 0, 2, 4 and 6, with previous, play or pause,
  // and next between them.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[1], player->PreviousButton());
  EXPECT_EQ(items[3]->SystemItem(), state.Middle);
  EXPECT_EQ(items[5], player->NextButton());
  for (const std::size_t space : {0u, 2u, 4u, 6u}) EXPECT_TRUE(items[space]->IsFlexibleSpace());
  EXPECT_EQ(player->TitleBar()->TitleLabel()->Text(), "Alpha");
  EXPECT_EQ(player->TitleBar()->ArtistLabel()->Text(), "Ann");
  // The label is compared with the queue's own position and length rather than fixed numbers.
  EXPECT_EQ(player->Detail()->QueueLabel()->Text(), QueueText(Melodeck::PlayQueue::Shared().QueuePosition(), Melodeck::PlayQueue::Shared().QueueLength()));
  const auto record = Record();
  EXPECT_EQ(record.Title, "Alpha");
  EXPECT_EQ(record.Artist, "Ann");
  EXPECT_EQ(record.AlbumTitle, "First");
  EXPECT_EQ(record.PlaybackQueueIndex, Melodeck::PlayQueue::Shared().QueuePosition());
  EXPECT_EQ(record.PlaybackQueueCount, Melodeck::PlayQueue::Shared().QueueLength());
  // The record carries artwork even for a song with no art address: the default image.
  ASSERT_TRUE(record.Artwork);
  EXPECT_EQ(record.Artwork->Image(), DefaultAlbumImage()) << "a song without art";
}

INSTANTIATE_TEST_SUITE_P(States, PlayerScreenPlayStateTest, ::testing::ValuesIn(kPlayStates),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           // Every character that is not alphanumeric becomes '_', since gtest
                           // names must be identifiers. "playing shows pause" becomes
                           // "playing_shows_pause".
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(PlayerScreenTest, WithNoCurrentSongShowsThePlaceholderAndKeepsTheArt) {
  Show();
  // A copy of the default image is a different pointer from DefaultAlbumImage(). Finding this
  // exact pointer afterwards shows the art was kept, not replaced with the default.
  const auto art = std::make_shared<UIKit::UIImage>(*DefaultAlbumImage());
  player->ArtView()->SetImage(art);
  root->UpdatePlayState(true);
  EXPECT_EQ(player->TitleBar()->TitleLabel()->Text(), PlayerTexts::Placeholder);
  EXPECT_EQ(player->TitleBar()->ArtistLabel()->Text(), PlayerTexts::Placeholder);
  // With no current song the record is still written, with the placeholder as album title.
  EXPECT_EQ(Record().AlbumTitle, std::string(PlayerTexts::Placeholder));
  EXPECT_EQ(player->ArtView()->Image(), art);
}

TEST_F(PlayerScreenTest, WithoutTheSystemVersionLeavesTheRecordAlone) {
  // With the system version set to "4.3", the labels still follow the song but the record stays
  // unset.
  UIKit::UIDevice::CurrentDevice().SetSystemVersion("4.3");
  Show();
  Play(kTwoSongs);
  root->UpdatePlayState(true);
  EXPECT_EQ(player->TitleBar()->TitleLabel()->Text(), "Alpha");
  EXPECT_FALSE(MPNowPlayingInfoCenter::DefaultCenter().NowPlayingInfo().has_value());
}

TEST_F(PlayerScreenTest, QueueLabelReadsPositionSeparatorAndLength) {
  std::vector<TestSong> songs;
  // The ids are s0 to s11, in play order.
  for (int i = 0; i < 12; ++i) songs.push_back({"s" + std::to_string(i), "T" + std::to_string(i), "A", "L", ""});
  Show();
  Play(songs);
  // Two Next taps from the first song move the position from 1 to 3, so positions count from 1.
  for (int step = 0; step < 2; ++step) {
    ui.Tap(*player->TransportBar()->ViewForItem(*player->NextButton()));
    SettleQueue();
  }
  ASSERT_EQ(Melodeck::PlayQueue::Shared().QueuePosition(), 3);
  ASSERT_EQ(Melodeck::PlayQueue::Shared().QueueLength(), 12);
  // The position is pushed to the screen explicitly, which refreshes both the label and the
  // record.
  root->UpdateQueuePosition();
  EXPECT_EQ(player->Detail()->QueueLabel()->Text(), QueueText(3, 12));
  EXPECT_EQ(Record().PlaybackQueueIndex, 3);
  EXPECT_EQ(Record().PlaybackQueueCount, 12);
}

TEST_F(PlayerScreenTest, AFailedQueueWriteIsLoggedAndTheLabelStillChanges) {
  Show();
  Play(kTwoSongs);
  ui.Tap(*player->TransportBar()->ViewForItem(*player->NextButton()));
  SettleQueue();
  ASSERT_EQ(Melodeck::PlayQueue::Shared().QueuePosition(), 2);
  MediaPlayer::MPNowPlayingInfo stale = Record();
  // A stale index of 99 is written directly. If the failed write left the record alone, 99 stays
  // visible.
  stale.PlaybackQueueIndex = 99;
  MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(stale);
  MPNowPlayingInfoCenter::DefaultCenter().SetWriteFailureForTests("record refused");
  root->UpdateQueuePosition();
  // The injected failure is cleared right after the call, so the Record() reads below are not
  // affected.
  MPNowPlayingInfoCenter::DefaultCenter().SetWriteFailureForTests(std::nullopt);

  EXPECT_EQ(player->Detail()->QueueLabel()->Text(), QueueText(2, 2));
  EXPECT_EQ(Record().PlaybackQueueIndex, 99) << "the record is as it was";
  std::size_t logged = 0;
  for (const auto& line : log_.Lines()) {
    // The bool sum counts lines that carry both the failure prefix and the injected message.
    // Exactly one is expected.
    logged += line.starts_with(PlayerTexts::QueueInfoFailed) && line.find("record refused") != std::string::npos;
  }
  EXPECT_EQ(logged, 1u);
}

TEST_F(PlayerScreenTest, TransportItemsReachTheQueue) {
  Show();
  Play(kTwoSongs);
  ui.Tap(*player->TransportBar()->ViewForItem(*player->NextButton()));
  SettleQueue();
  EXPECT_EQ(CurrentId(), "b");
  ui.Tap(*player->TransportBar()->ViewForItem(*player->PreviousButton()));
  SettleQueue();
  EXPECT_EQ(CurrentId(), "a");
  // Play and pause both go to PlayPause: each press reaches the player.
  for (const bool playing : {true, false}) {
    // The journal's call count is taken before the tap. Growth shows the tap reached the player.
    const auto callsBefore = journal_->Calls().size();
    root->UpdatePlayState(playing);
    ui.Settle();
    // When playing, the middle item is pause, otherwise play, so the tapped item matches the state
    // just set.
    ui.Tap(*player->TransportBar()->ViewForItem(playing ? *player->PauseButton() : *player->PlayButton()));
    EXPECT_GT(journal_->Calls().size(), callsBefore) << (playing ? "pause" : "play");
  }
}

struct RepeatCase {
  // Stored is written to the settings before the screen is built.
  int Stored;
  int After;  // the setting after one tap
};

class PlayerScreenRepeatTest : public PlayerScreenTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(PlayerScreenRepeatTest, ShowsTheSettingAndCyclesOnTouchDown) {
  const RepeatCase& repeat = GetParam();
  // The setting is stored before Show, so the detail view reads it when it is built.
  AppSettings::SetRepeatMode(repeat.Stored);
  Show();
  const auto& button = *player->Detail()->RepeatButton();
  EXPECT_EQ(button.Image(UIKit::UIControlStateNormal), PlayerDetailView::RepeatImage(repeat.Stored));
  UIKit::UIPointerInput finger;
  // (16, 16) in the button's own coordinates is converted to window coordinates (a null view means
  // the window) for the finger.
  finger.Down(*delegate->window, button.ConvertPointToView({16, 16}, nullptr));
  EXPECT_EQ(AppSettings::RepeatMode(), repeat.After) << "on touch down";
  EXPECT_EQ(button.Image(UIKit::UIControlStateNormal), PlayerDetailView::RepeatImage(repeat.After));
  finger.Up(button.ConvertPointToView({16, 16}, nullptr));
  EXPECT_EQ(AppSettings::RepeatMode(), repeat.After) << "lifting does nothing more";
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerScreenRepeatTest,
                         ::testing::Values(RepeatCase{0, 1}, RepeatCase{1, 2}, RepeatCase{2, 0}, RepeatCase{7, 1}),
                         [](const auto& info) { return "stored_" + std::to_string(info.param.Stored); });

TEST(PlayerDetailViewImages, RepeatModesOtherThanOffAndAllShowTheModeTwoPicture) {
  const auto off = PlayerDetailView::RepeatImage(0);
  const auto all = PlayerDetailView::RepeatImage(1);
  const auto one = PlayerDetailView::RepeatImage(2);
  ASSERT_TRUE(off && all && one);
  EXPECT_NE(off, all);
  EXPECT_NE(all, one);
  EXPECT_NE(off, one);
  // The values 3, 7 and -1 all share mode 2's picture.
  for (const int other : {3, 7, -1}) EXPECT_EQ(PlayerDetailView::RepeatImage(other), one) << other;
  ASSERT_TRUE(PlayerDetailView::ShuffleImage(true) && PlayerDetailView::ShuffleImage(false));
  EXPECT_NE(PlayerDetailView::ShuffleImage(true), PlayerDetailView::ShuffleImage(false));
}

class PlayerScreenShuffleTest : public PlayerScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayerScreenShuffleTest, TogglesOnTouchDownAndShowsTheNewSetting) {
  // The parameter is the stored shuffle setting. One tap should flip it.
  const bool stored = GetParam();
  AppSettings::SetShuffle(stored);
  Show();
  const auto& button = *player->Detail()->ShuffleButton();
  EXPECT_EQ(button.Image(UIKit::UIControlStateNormal), PlayerDetailView::ShuffleImage(stored));
  UIKit::UIPointerInput finger;
  finger.Down(*delegate->window, button.ConvertPointToView({16, 16}, nullptr));
  EXPECT_EQ(AppSettings::Shuffle(), !stored);
  EXPECT_EQ(button.Image(UIKit::UIControlStateNormal), PlayerDetailView::ShuffleImage(!stored));
  // Lifting the finger ends the touch. The setting is not checked again afterwards.
  finger.Up(button.ConvertPointToView({16, 16}, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Settings, PlayerScreenShuffleTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "on" : "off"; });

// The slider: which seek (if any) reached the queue, as the journal's stream
// hand-overs and the log show it.
class PlayerScreenSliderTest : public PlayerScreenTest {
 protected:
  CGPoint SliderPoint(float fraction) const {
    // For a fraction f, x = T/2 + (W - T) * f, where W is the slider's width and T is the thumb
    // size. So 0 gives T/2, 0.5 gives W/2, and 1 gives W - T/2, in window coordinates.
    const auto& slider = *player->Slider();
    // The thumb's middle travels between half a thumb in from either end.
    const UIKit::CGRect bounds = slider.Bounds();
    const UIKit::CGFloat x = UIKit::UISlider::kThumbSize / 2 + (bounds.Width() - UIKit::UISlider::kThumbSize) * fraction;
    return slider.ConvertPointToView({x, bounds.MidY()}, nullptr);
  }
  std::string LastSeekLine() const {
    // Returns the last seek line in the log, or an empty string when there is none.
    std::string last;
    for (const auto& line : log_.Lines()) {
      if (line.starts_with(PlayerTexts::SeekReleased)) last = line;
    }
    return last;
  }
};

TEST_F(PlayerScreenSliderTest, HeldTheTickChangesOnlyTheLabels) {
  Show();
  player->Slider()->SetValue(0.25f);
  player->Meter()->SetLevels({{0.5f, 0.5f}});
  UIKit::UIPointerInput finger;
  // Holding the finger on the slider sets the global seeking flag.
  finger.Down(*delegate->window, SliderPoint(0.25f));
  EXPECT_TRUE(PlayerScreen::IsSeeking());
  // While seeking, a tick updates the two labels. The slider stays at 0.25, not 0.9, and the meter
  // keeps the single level pair set by hand.
  root->UpdateTimes("0:10", "-0:20", 0.9f);
  EXPECT_EQ(player->Detail()->ElapsedLabel()->Text(), "0:10");
  EXPECT_EQ(player->Detail()->RemainingLabel()->Text(), "-0:20");
  EXPECT_NEAR(player->Slider()->Value(), 0.25f, 0.01f);
  EXPECT_EQ(player->Meter()->Levels().size(), 1u);
  // Cancelling ends the touch without a release. Teardown also clears the seeking flag.
  finger.Cancel();
}

TEST_F(PlayerScreenSliderTest, ReleasesInsideAndOutsideSeekThenClear) {
  Show();
  Play(kTwoSongs);
  // Up inside, at the middle.
  ui.Drag(*player->Slider(), player->Slider()->ConvertPointFromView(SliderPoint(0.2f), nullptr),
          player->Slider()->ConvertPointFromView(SliderPoint(0.5f), nullptr));
  EXPECT_FALSE(PlayerScreen::IsSeeking());
  EXPECT_EQ(SeekLines(), 1u);
  EXPECT_NEAR(player->Slider()->Value(), 0.5f, 0.01f);
  // The log line is the release prefix followed by the released value, here "0.5".
  EXPECT_EQ(LastSeekLine(), std::string(PlayerTexts::SeekReleased) + "0.5");

  // Up outside (the finger left the slider downward, over the art): seeks
  // where it left and clears the mark.
  UIKit::UIPointerInput finger;
  finger.Down(*delegate->window, SliderPoint(0.5f));
  finger.Move(SliderPoint(0.75f));
  // The finger moves 120 points below the slider, over the art. The release counts at 0.75, the
  // last value while it was inside.
  const CGPoint below = {SliderPoint(0.75f).X, SliderPoint(0.75f).Y + 120};
  finger.Move(below);
  finger.Up(below);
  ui.Settle();
  EXPECT_FALSE(PlayerScreen::IsSeeking());
  EXPECT_EQ(SeekLines(), 2u);
  EXPECT_NEAR(player->Slider()->Value(), 0.75f, 0.01f);

  // The tick moves the slider again.
  root->UpdateTimes("0:01", "-0:02", 0.1f);
  EXPECT_FLOAT_EQ(player->Slider()->Value(), 0.1f);
}

TEST_F(PlayerScreenSliderTest, ACancelClearsWithoutSeekingAndAValueChangeAloneDoesNothing) {
  Show();
  Play(kTwoSongs);
  // A press ended by a cancel leaves no seek line and clears the flag.
  ui.PressAndCancel(*player->Slider());
  EXPECT_FALSE(PlayerScreen::IsSeeking());
  EXPECT_EQ(SeekLines(), 0u);

  player->Slider()->SetValue(0.3f);
  // A value change sent without any touch neither starts seeking nor logs a seek.
  player->Slider()->SendActionsForControlEvents(UIKit::UIControlEventValueChanged);
  EXPECT_FALSE(PlayerScreen::IsSeeking());
  EXPECT_EQ(SeekLines(), 0u);
}

TEST_F(PlayerScreenTest, ATapOnTheArtFadesStripAndMeterAndASecondBringsThemBack) {
  Show();
  // The meter's starting alpha is saved because the second tap restores that value, while the
  // strip returns to 1.
  const float meterAlpha = static_cast<float>(player->Meter()->Alpha());
  ASSERT_GT(meterAlpha, 0);
  // (160, 200) in the art view's coordinates is converted to a window point for the tap.
  const CGPoint art = player->ArtView()->ConvertPointToView({160, 200}, nullptr);
  ui.TapAt(art);
  EXPECT_EQ(player->Detail()->Alpha(), 0);
  EXPECT_EQ(player->Meter()->Alpha(), 0);
  // The hidden strip takes no touches: a tap where its slider was reaches
  // the art and brings the strip back.
  ui.TapAt(player->Slider()->ConvertPointToView({108, 17}, nullptr));
  EXPECT_EQ(player->Detail()->Alpha(), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(player->Meter()->Alpha()), meterAlpha);
  EXPECT_EQ(SeekLines(), 0u);
}

TEST_F(PlayerScreenTest, TheMeterHoldsThePlayersLevelsAfterATick) {
  Show();
  // A real player on the fake output queue, one second of tone played in.
  const MelodeckTest::TempAppRoot hostRoot;
  // The host keeps its cache under a temporary root. The streaming player is real, fed one second
  // of encoded tone and marked complete.
  const auto host = std::make_shared<MelodeckTest::FakePlayerHost>(hostRoot.Path());
  const auto song = MelodeckTest::MakeSong("meter");
  const auto streaming = std::make_shared<StreamingPlayer>(host);
  auto stream = std::make_shared<CachedAudioStream>(host->CacheFile(*song), song->ToString());
  streaming->PlayStream(stream, song, 0);
  stream->Push(MelodeckTest::EncodeToneMp3({.Seconds = 1.0}));
  stream->MarkComplete();
  // The test waits until the player has consumed all input before reading levels.
  ASSERT_TRUE(Eventually([&] { return streaming->EndOfInput(); }));
  // The player is registered with AppState so the tick's meter refresh reads this player's levels.
  AppState::SetPlayer(streaming);

  root->UpdateTimes("0:01", "-0:59", 0.02f);
  const auto expected = streaming->GetLevels();
  // Two channels are expected. Each channel's average and peak power must match what the meter
  // shows.
  ASSERT_EQ(expected.size(), 2u);
  const auto& shown = player->Meter()->Levels();
  ASSERT_EQ(shown.size(), 2u);
  for (std::size_t channel = 0; channel < 2; ++channel) {
    EXPECT_EQ(shown[channel].AveragePower, expected[channel].AveragePower);
    EXPECT_EQ(shown[channel].PeakPower, expected[channel].PeakPower);
  }
  // The player is detached from AppState before it is disposed.
  AppState::SetPlayer(nullptr);
  streaming->Dispose();
}

TEST_F(PlayerScreenTest, TheVolumeSliderSetsTheOutputGain) {
  Show();
  const auto& slider = *player->Volume()->VolumeSlider()->Slider();
  // The tap leaves the value near 0.5, and the output gain must equal whatever value the slider
  // ends up with.
  ui.Tap(slider);
  EXPECT_NEAR(AudioToolbox::AudioOutput::Shared().Gain(), slider.Value(), 1e-6);
  EXPECT_NEAR(slider.Value(), 0.5f, 0.01f);
}

// Art served by a local server: "/art/a.png" (6 x 4) waits for the gate,
// "/art/b.png" (8 x 8) comes at once.
class PlayerScreenArtTest : public PlayerScreenTest {
 protected:
  void SetUp() override {
    // The routes are registered before Start. The handler for a.png blocks on the stall gate,
    // while b.png answers at once.
    PlayerScreenTest::SetUp();
    // One request per connection, so stopping the server waits for none.
    server.Server().set_keep_alive_max_count(1);
    server.Server().Get("/art/a.png", [this](const httplib::Request&, httplib::Response& reply) {
      server.StallGate().Wait();
      reply.set_content(TableDialogTest::PngBytes(6, 4), "image/png");
    });
    server.Server().Get("/art/b.png", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(TableDialogTest::PngBytes(8, 8), "image/png");
    });
    server.Start();
    // The server stands for the service, whose own host and port art comes from.
    ServiceAddress::SetBaseUrl(std::string_view("http://127.0.0.1:" + std::to_string(server.Port())));
  }
  void TearDown() override {
    // Teardown opens the gate first so a stalled handler can return. Then it waits for downloads
    // to drain before clearing the base URL and purging the loader.
    server.StallGate().Open();
    Eventually([] { return AlbumArtLoader::Shared().RunningDownloads() == 0; });
    ServiceAddress::SetBaseUrl(std::nullopt);
    AlbumArtLoader::Purge();
    PlayerScreenTest::TearDown();
  }

  // The art view shows a picture of this width, and the record holds the
  // same picture.
  bool ShowsArtOfWidth(UIKit::CGFloat width) {
    // A width of 8 means b.png and 6 means a.png. The same pointer must appear in the art view,
    // the record, the art image view and the reflection.
    ui.Settle();
    const auto& image = player->ArtView()->Image();
    const auto record = Record();
    return image && image->Size().Width == width && record.Artwork && record.Artwork->Image() == image &&
           player->ArtView()->ArtImageView()->Image() == image &&
           player->ArtView()->ReflectionImageView()->Image() == image;
  }
  bool ShowsDefaultArt() {
    // Settles the UI, then requires the default image both on the art view and as the record's
    // artwork.
    ui.Settle();
    const auto record = Record();
    return player->ArtView()->Image() == DefaultAlbumImage() && record.Artwork &&
           record.Artwork->Image() == DefaultAlbumImage();
  }

  MelodeckTest::TestHttpServer server;
};

TEST_F(PlayerScreenArtTest, AnEmptyAddressShowsTheDefaultArt) {
  Show();
  // The first song's art answers at once. The second song has an empty address, which should bring
  // back the default.
  Play({{"b", "Beta", "Bob", "Second", server.Url("/art/b.png")}, {"c", "Gamma", "Cy", "Third", ""}});
  root->UpdatePlayState(true);
  ASSERT_TRUE(Eventually([&] { return ShowsArtOfWidth(8); }));
  ui.Tap(*player->TransportBar()->ViewForItem(*player->NextButton()));
  SettleQueue();
  root->UpdatePlayState(true);
  EXPECT_TRUE(ShowsDefaultArt()) << "the song without art does not keep the previous song's artwork";
}

TEST_F(PlayerScreenArtTest, PendingArtShowsTheDefaultUntilItArrivesAndALateImageGivesWayToTheCurrentSong) {
  Show();
  Play({{"a", "Alpha", "Ann", "First", server.Url("/art/a.png")},
        {"b", "Beta", "Bob", "Second", server.Url("/art/b.png")}});
  root->UpdatePlayState(true);
  // a.png is held by the gate, so the default shows while it is pending.
  EXPECT_TRUE(ShowsDefaultArt()) << "a's art is still on its way";

  ui.Tap(*player->TransportBar()->ViewForItem(*player->NextButton()));
  SettleQueue();
  root->UpdatePlayState(true);
  // After Next, b is current and its art arrives at width 8.
  ASSERT_TRUE(Eventually([&] { return ShowsArtOfWidth(8); })) << "b's art arrived and was loaded again";
  EXPECT_EQ(Record().Title, "Beta");

  // a's art arrives late: the listener reloads the current song's art.
  server.StallGate().Open();
  // Opening the gate lets a.png finish late. The test waits for the download count to reach zero.
  ASSERT_TRUE(Eventually([] { return AlbumArtLoader::Shared().RunningDownloads() == 0; }));
  // Several settles give the late completion's listener time to run. The art must still be b's
  // 8-wide picture, since b is current.
  for (int turn = 0; turn < 5; ++turn) ui.Settle();
  EXPECT_TRUE(ShowsArtOfWidth(8));
}

}  // namespace
}  // namespace Melodeck

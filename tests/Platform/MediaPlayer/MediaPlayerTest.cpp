/*
 * Checks the shared now-playing record and the volume view. The record keeps exactly what is
 * written back, including artwork that scales to fit a size. The volume view's slider sets the
 * shared output gain and follows it at the next layout.
 */
#include <gtest/gtest.h>

#include "Platform/MediaPlayer/MPNowPlayingInfoCenter.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/MediaPlayer/MPVolumeView.h"
#include "Platform/UIKit/UIGraphics.h"
#include "tests/support/MainQueue.h"
#include "tests/support/UIKitDriver.h"

namespace MediaPlayer {
namespace {

class MediaPlayerTest : public MelodeckTest::MainQueueFixture {
 protected:
  // Both objects are process-wide, so each test puts the gain and the record back for the next
  // one.
  ~MediaPlayerTest() override {
    AudioToolbox::AudioOutput::Shared().SetGain(1);
    MPNowPlayingInfoCenter::DefaultCenter().SetNowPlayingInfo(std::nullopt);
  }
};

TEST_F(MediaPlayerTest, NowPlayingRecordIsKeptAsWrittenBack) {
  auto& center = MPNowPlayingInfoCenter::DefaultCenter();
  EXPECT_FALSE(center.NowPlayingInfo());
  // Reads, changes and writes back the whole record, as a client would; fields never set, like
  // Artist, stay empty.
  MPNowPlayingInfo info = center.NowPlayingInfo().value_or(MPNowPlayingInfo{});
  info.PlaybackDuration = 200;
  info.ElapsedPlaybackTime = 12;
  center.SetNowPlayingInfo(info);
  info = *center.NowPlayingInfo();
  info.Title = "Song";
  UIKit::UIGraphicsBeginImageContext({40, 20});
  info.Artwork = std::make_shared<MPMediaItemArtwork>(UIKit::UIGraphicsGetImageFromCurrentImageContext());
  UIKit::UIGraphicsEndImageContext();
  center.SetNowPlayingInfo(info);
  const auto stored = center.NowPlayingInfo();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Title, "Song");
  EXPECT_EQ(stored->ElapsedPlaybackTime, 12);
  EXPECT_FALSE(stored->Artist);
  EXPECT_EQ(stored->Artwork->Bounds().Size, UIKit::CGSize(40, 20));
  // Scaling 40 by 20 to fit 20 by 20 uses the smaller factor, 0.5, giving 20 by 10 with the shape
  // kept.
  EXPECT_EQ(stored->Artwork->ImageWithSize({20, 20})->Size(), UIKit::CGSize(20, 10));
}

TEST_F(MediaPlayerTest, VolumeViewDrivesTheOutputGain) {
  auto& output = AudioToolbox::AudioOutput::Shared();
  auto window = UIKit::MakeView<UIKit::UIWindow>();
  window->MakeKeyAndVisible();
  auto volume = UIKit::MakeView<MPVolumeView>(UIKit::CGRect(20, 10, 280, 23));
  window->AddSubview(volume);
  MelodeckTest::UIKitDriver ui(window.get());
  ui.Settle();
  EXPECT_EQ(volume->Slider()->Value(), 1);
  // The slider starts at the gain of 1; a tap on it moves the gain to 0.5.
  ui.Tap(*volume->Slider());
  EXPECT_NEAR(output.Gain(), 0.5, 1e-6);

  output.SetGain(0.25f);  // set elsewhere: shown at the next layout
  volume->SetNeedsLayout();
  ui.Settle();
  EXPECT_EQ(volume->Slider()->Value(), 0.25f);
}

}  // namespace
}  // namespace MediaPlayer

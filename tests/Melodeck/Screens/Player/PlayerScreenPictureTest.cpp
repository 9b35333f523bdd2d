// The player screen's pictures at scales 1 and 2 against references made by
// this code, with fixed art, times and levels: playing, paused, shuffle on and
// repeat one. Set MELODECK_UPDATE_REFERENCES=1 to write new references.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Melodeck/Core/AppSettings.h"
#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/Player/PlayerViewController.h"
#include "Melodeck/Screens/Root/iPhoneBaseViewController.h"
#include "Platform/AudioToolbox/AudioOutput.h"
#include "Platform/CoreGraphics/CGBitmapContext.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/Melodeck/Screens/PlainScreens.h"
#include "tests/Melodeck/Screens/WindowDelegate.h"
#include "tests/support/MainQueue.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/UIKitDriver.h"

namespace Melodeck {
namespace {

// Reference images are looked up under the source directory given by MELODECK_SOURCE_DIR.
const std::filesystem::path kReferences = std::filesystem::path(MELODECK_SOURCE_DIR) / "tests/Melodeck/Screens/reference";

// A fixed album picture: a warm square with a pale disc.
UIKit::UIImagePtr FixedArt() {
  // A 320 by 320 bitmap: a filled square, then a 160-point disc at 80,80 centred in it. The art is
  // the same in every run.
  CoreGraphics::CGBitmapContext context(320, 320);
  context.SetRGBFillColor(0.55, 0.25, 0.15, 1);
  context.FillRect({0, 0, 320, 320});
  context.SetRGBFillColor(0.95, 0.85, 0.6, 1);
  context.FillEllipseInRect({80, 80, 160, 160});
  return UIKit::UIImage::FromCGImage(context.CreateImage());
}

// One player state to draw: the reference name, whether it plays, shuffle, and the repeat mode
// number handed to AppSettings.
struct PictureCase {
  const char* Name;
  bool Playing;
  bool Shuffle;
  int Repeat;
};

const PictureCase kPictures[] = {
    {"player-playing", true, false, 0},
    {"player-paused", false, false, 0},
    {"player-shuffle-on", true, true, 0},
    {"player-repeat-one", true, false, 2},
};

class PlayerScreenPictureTest : public MelodeckTest::MainQueueFixture,
                                public ::testing::WithParamInterface<PictureCase> {
 protected:
  // The constructor installs the window delegate on the shared application. The destructor turns
  // shuffle off and repeat to 0 so later tests do not inherit a case's settings, then resets the
  // shared application.
  PlayerScreenPictureTest() { UIKit::UIApplication::SharedApplication().SetDelegate(delegate); }
  ~PlayerScreenPictureTest() override {
    AppSettings::SetShuffle(false);
    AppSettings::SetRepeatMode(0);
    UIKit::UIApplication::ResetShared();
  }

  std::shared_ptr<MelodeckTest::WindowDelegate> delegate = std::make_shared<MelodeckTest::WindowDelegate>();
  MelodeckTest::UIKitDriver ui{delegate->window.get()};
};

TEST_P(PlayerScreenPictureTest, MatchesItsReference) {
  const PictureCase& picture = GetParam();
  AppSettings::SetShuffle(picture.Shuffle);
  AppSettings::SetRepeatMode(picture.Repeat);
  // The output gain is fixed at 0.7 so every case renders from the same value.
  AudioToolbox::AudioOutput::Shared().SetGain(0.7f);
  MelodeckTest::PlainScreens plain;
  const auto player = std::make_shared<PlayerViewController>();
  // The root is built from the plain list screens and the real player screen; the factory captures
  // plain and player by reference, so both must outlive root.
  const auto root = std::make_shared<iPhoneBaseViewController>([&] {
    return RootScreens{plain.Artists, plain.Albums, plain.Songs, plain.Genres, plain.Playlists, player};
  });
  AppState::SetRootController(root);
  delegate->window->MakeKeyAndVisible();
  // The player is shown and settled before its texts are written, so the writes land on laid-out
  // views.
  root->ShowPlayer();
  ui.Settle();

  // What a playing song would have written: texts, art, queue, times, levels.
  root->UpdatePlayState(picture.Playing);
  player->TitleBar()->TitleLabel()->SetText("Morning Tide");
  player->TitleBar()->ArtistLabel()->SetText("The Quiet Harbour");
  player->Detail()->QueueLabel()->SetText("3 of 12");
  player->ArtView()->SetImage(FixedArt());
  root->UpdateTimes("1:05", "-2:15", 0.325f);
  player->Meter()->SetLevels({{0.6f, 0.8f}, {0.4f, 0.5f}});
  // The meter is marked for display after its levels change, so the render includes the bars.
  player->Meter()->SetNeedsDisplay();
  ui.Settle();

  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(1), kReferences / (std::string(picture.Name) + ".png")));
  EXPECT_TRUE(MelodeckTest::MatchesReferenceImage(ui.Render(2), kReferences / (std::string(picture.Name) + "@2x.png")));
  // Clears the root controller so it does not carry into the next parameter.
  AppState::SetRootController(nullptr);
}

// Each test name is the case name with hyphens turned into underscores, so "player-repeat-one"
// becomes player_repeat_one.
INSTANTIATE_TEST_SUITE_P(States, PlayerScreenPictureTest, ::testing::ValuesIn(kPictures), [](const auto& info) {
  std::string name = info.param.Name;
  for (char& c : name) c = c == '-' ? '_' : c;
  return name;
});

}  // namespace
}  // namespace Melodeck

/*
 * Makes a player button only while a song is current; its picture is read from the bundle on each
 * call, and a tap asks AppState to show the player.
 */
#include "Melodeck/Screens/Player/NowPlayingButton.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Screens/Shared/ScreenTexts.h"
#include "Platform/UIKit/UIImage.h"

namespace Melodeck {

std::shared_ptr<UIKit::UIBarButtonItem> NowPlayingButton() {
  if (!AppState::CurrentSong()) return nullptr;
  return std::make_shared<UIKit::UIBarButtonItem>(UIKit::UIImage::FromBundle(ScreenTexts::NowPlayingButtonImage),
                                                  UIKit::UIBarButtonItemStyle::Bordered,
                                                  [](UIKit::UIBarButtonItem&) { AppState::ShowPlayer(); });
}

}  // namespace Melodeck

#pragma once
// The navigation bar's player button that every library screen shows at the
// right while a song is current: bordered, with our own picture, opening the
// player. Main thread.

#include <memory>

#include "Platform/UIKit/UIBarButtonItem.h"

namespace Melodeck {

// A new button while AppState::CurrentSong is set, else null (no button).
std::shared_ptr<UIKit::UIBarButtonItem> NowPlayingButton();

}  // namespace Melodeck

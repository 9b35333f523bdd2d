/*
 * Keeps the seeking mark in one file-level flag, so every player screen and the detail strip's
 * slider share it, and stores the views a derived screen hands over.
 */
#include "Melodeck/Screens/Player/PlayerScreen.h"

namespace Melodeck {
namespace {

bool seeking = false;  // main thread only

}  // namespace

bool PlayerScreen::IsSeeking() noexcept { return seeking; }
void PlayerScreen::SetIsSeeking(bool value) noexcept { seeking = value; }

void PlayerScreen::SetTimeViews(std::shared_ptr<UIKit::UILabel> elapsed, std::shared_ptr<UIKit::UILabel> remaining,
                                std::shared_ptr<UIKit::UISlider> slider) {
  elapsed_ = std::move(elapsed);
  remaining_ = std::move(remaining);
  slider_ = std::move(slider);
}

}  // namespace Melodeck

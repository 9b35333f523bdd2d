#pragma once
// The progress box the core shows around library edits, drawn by the
// utility toolkit's progress HUD: each Show puts up a new HUD with the title
// over the first window, fading in; Box::Hide fades it out, after which it
// leaves the window. The start-up installs one with
// AppState::SetProgressDisplay.
//
// Threads: as ProgressDisplay: Show on the main thread; a box may be hidden
// from any thread (the HUD moves the view work to the main thread and keeps
// itself alive until it is done, so a box may be dropped right after Hide).

#include "Melodeck/Core/ProgressDisplay.h"

namespace Melodeck {

class HudProgressDisplay final : public ProgressDisplay {
 public:
  std::shared_ptr<Box> Show(std::string_view title) override;
};

}  // namespace Melodeck

/*
 * Each command calls AppState at the moment it runs, not when bound.
 */
#include "Melodeck/App/PlayControls.h"

#include "Melodeck/Core/AppState.h"

namespace Melodeck {

PlayControls PlayControls::Queue() {
  return {[] { AppState::PlayPause(); }, [] { AppState::Next(); }, [] { AppState::Previous(); }};
}

}  // namespace Melodeck

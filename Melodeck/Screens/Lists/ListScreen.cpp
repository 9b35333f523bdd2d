/*
 * Hands ReloadTable to the main run loop and blocks until it has run.
 */
#include "Melodeck/Screens/Lists/ListScreen.h"

#include "Platform/Foundation/NSRunLoop.h"

namespace Melodeck {

void ListScreen::RefreshOnMainThread() {
  Foundation::NSRunLoop::Main().InvokeAndWait([this] { ReloadTable(); });
}

}  // namespace Melodeck

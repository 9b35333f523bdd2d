/*
 * Keeps a chain of live presenters through a file-wide pointer, and picks which kind to open from
 * the environment and from whether SDL starts.
 */
#include "Platform/UIKit/Backends/Presenter.h"

#include <cstdlib>
#include <stdexcept>

#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/Backends/HeadlessPresenter.h"
#include "Platform/UIKit/Backends/SdlPresenter.h"

namespace UIKit::Backends {
namespace {

Presenter* current = nullptr;

}  // namespace

Presenter* Presenter::Current() noexcept { return current; }

// Each new presenter becomes current and remembers the one before it.
Presenter::Presenter() : previous_(current) { current = this; }

Presenter::~Presenter() {
  // Only the current presenter hands current back to its predecessor; destroying an older one
  // leaves it unchanged.
  if (current == this) current = previous_;
}

std::unique_ptr<Presenter> OpenPresenter() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    Foundation::Log("No display: running headless");
    return std::make_unique<HeadlessPresenter>();
  }
  try {
    return std::make_unique<SdlPresenter>();
  } catch (const std::runtime_error& error) {
    Foundation::Log("No window (", error.what(), "): running headless");
    return std::make_unique<HeadlessPresenter>();
  }
}

}  // namespace UIKit::Backends

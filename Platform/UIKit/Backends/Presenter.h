#pragma once
// What shows the key window to a person: an SDL window when a display is
// available, else nothing on screen (headless) with frames rendered to PNG
// on request. OpenPresenter picks one and logs one line when it falls back
// to headless. A presenter works from the main queue (its own timers) and
// must be destroyed on the main thread.

#include <filesystem>
#include <memory>
#include <string_view>

namespace UIKit::Backends {

class Presenter {
 public:
  // The presenter that shows the windows now (the newest one alive), or
  // null. Main thread.
  static Presenter* Current() noexcept;

  Presenter();
  virtual ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  virtual std::string_view Name() const noexcept = 0;
  // Draws the key window now and writes it as a PNG file; false when there
  // is no key window or the file cannot be written.
  virtual bool RenderToPng(const std::filesystem::path& path) = 0;
  // Shows the window (restored when minimised) in front of the others; a
  // presenter without a window does nothing.
  virtual void Raise() {}

 private:
  Presenter* previous_;
};

// The SDL window when DISPLAY or WAYLAND_DISPLAY is set and SDL's video
// starts, else the headless presenter.
std::unique_ptr<Presenter> OpenPresenter();

}  // namespace UIKit::Backends

#pragma once
// The presenter without a display: nothing is drawn until asked. A test or
// the program calls RenderToPng; a person sends the process SIGUSR1 and the
// key window is written to $MELODECK_SCREENSHOT (default
// "melodeck-screen.png" in the working folder) within a tenth of a second.
// Animations apply at once, as everywhere headless.

#include <memory>

#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"

namespace UIKit::Backends {

class HeadlessPresenter final : public Presenter {
 public:
  HeadlessPresenter();
  ~HeadlessPresenter() override;
  HeadlessPresenter(const HeadlessPresenter&) = delete;
  HeadlessPresenter& operator=(const HeadlessPresenter&) = delete;

  std::string_view Name() const noexcept override { return "headless"; }
  bool RenderToPng(const std::filesystem::path& path) override;

  // Where SIGUSR1 writes the screen.
  static std::filesystem::path ScreenshotPath();

 private:
  WindowRenderer renderer_;
  std::shared_ptr<Foundation::NSTimer> signalWatch_;
};

}  // namespace UIKit::Backends

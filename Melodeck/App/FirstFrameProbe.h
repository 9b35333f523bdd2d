#pragma once
// The start-up measurement (MELODECK_FIRST_FRAME=PATH): watches the songs
// tab from the launch on and, at the first moment its list shows song rows
// with no loading screen over them, draws the key window to the PNG at PATH,
// prints one line on standard output
//
//   first-frame ms MS rss_kb KB
//
// (the time since the process began and its resident memory at that frame)
// and stops the main loop, so the program ends in its usual order.
//
// Main thread only; made once the root controller exists and kept by the
// application delegate until it stops (the watch timer holds no owner).

#include <filesystem>
#include <memory>

#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"

namespace Melodeck {

class BaseViewController;

class FirstFrameProbe {
 public:
  static constexpr const char* kVariable = "MELODECK_FIRST_FRAME";
  // The PNG the environment asks for; empty when the switch is off.
  static std::filesystem::path RequestedPath();

  // Starts watching `songs` (the songs tab's screen).
  FirstFrameProbe(std::filesystem::path png, std::shared_ptr<BaseViewController> songs);
  ~FirstFrameProbe();
  FirstFrameProbe(const FirstFrameProbe&) = delete;
  FirstFrameProbe& operator=(const FirstFrameProbe&) = delete;

 private:
  bool ShowsSongRows() const;
  void Check();

  std::filesystem::path png_;
  std::weak_ptr<BaseViewController> songs_;
  std::shared_ptr<Foundation::NSTimer> watch_;
  UIKit::Backends::WindowRenderer renderer_;
};

}  // namespace Melodeck

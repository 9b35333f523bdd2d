#pragma once
// The progress box as the core sees it: the service client shows one over the
// window while an edit of the library runs. The user interface implements it
// with its progress HUD and installs it with AppState::SetProgressDisplay;
// until then no box is shown.
//
// Threads: Show is called on the main thread; the box it returns may be
// hidden from any thread (the implementation moves view work to the main
// thread itself). Hide is called once per box.

#include <memory>
#include <string_view>

namespace Melodeck {

class ProgressDisplay {
 public:
  // One box on the screen, from Show until Hide.
  class Box {
   public:
    virtual ~Box() = default;
    virtual void Hide() = 0;

   protected:
    Box() = default;
    Box(const Box&) = default;
    Box& operator=(const Box&) = default;
  };

  virtual ~ProgressDisplay() = default;

  // Shows a new box titled `title` and returns it (never null).
  virtual std::shared_ptr<Box> Show(std::string_view title) = 0;

 protected:
  ProgressDisplay() = default;
  ProgressDisplay(const ProgressDisplay&) = default;
  ProgressDisplay& operator=(const ProgressDisplay&) = default;
};

}  // namespace Melodeck

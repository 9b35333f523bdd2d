#pragma once
// The presenter with a display: a phone-sized SDL window (the key window's
// size times the screen scale) that shows the key window's tree, redrawing
// when something changed or an animation runs. The mouse becomes touches,
// typed text and return and backspace go to the first responder, the media
// keys (and Space, Right and Left while nobody types) become remote-control
// events, minimising and restoring the window send the application to the
// background and back, and closing the window stops the main queue. Animations interpolate while it is open. Polls SDL from a
// main-queue timer about 60 times a second.

#include <SDL.h>

#include <memory>

#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/Backends/WindowRenderer.h"
#include "Platform/UIKit/UIPointerInput.h"

namespace UIKit::Backends {

class SdlPresenter final : public Presenter {
 public:
  // Throws std::runtime_error when SDL's video or the window cannot start.
  SdlPresenter();
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  std::string_view Name() const noexcept override { return "sdl"; }
  bool RenderToPng(const std::filesystem::path& path) override;
  void Raise() override;

  // One round: handle pending SDL events, then draw if needed. The timer
  // calls it; a program driving SDL itself may call it too.
  void Pump();
  // Frames drawn so far.
  unsigned long FramesDrawn() const noexcept { return frames_; }

 private:
  void Handle(const SDL_Event& event);
  void Draw(UIWindow& window);
  CGPoint ToPoints(int x, int y) const;

  struct SdlDeleter {
    void operator()(SDL_Window* window) const noexcept;
    void operator()(SDL_Renderer* renderer) const noexcept;
    void operator()(SDL_Texture* texture) const noexcept;
  };

  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  CGFloat scale_ = 1;
  WindowRenderer frameRenderer_;
  UIPointerInput pointer_;
  std::uint64_t drawnGeneration_ = 0;
  bool drawnOnce_ = false;
  unsigned long frames_ = 0;
  std::shared_ptr<Foundation::NSTimer> timer_;
};

}  // namespace UIKit::Backends

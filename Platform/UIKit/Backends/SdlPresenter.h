#pragma once
// The presenter with a display: a phone-sized SDL window (the key window's
// size times the screen scale) that shows the key window's tree, redrawing
// when something changed or an animation runs. The mouse becomes touches
// and its wheel (or a touchpad) scrolls what is under it (UIWheelInput),
// typed text and return and backspace go to the first responder, Ctrl+V
// pastes the clipboard there and Ctrl+C copies from it, Page Up/Down,
// Home, End, Escape, Tab and Ctrl+F act as UIDesktopKeys says, Ctrl+Q
// quits as closing the window does, the media
// keys (and Space, Right and Left while nobody types) become remote-control
// events, minimising and restoring the window send the application to the
// background and back, and closing the window stops the main queue.
// Animations interpolate while it is open. On X11 it is pumped at the end of
// every round of the main queue (MainQueueRoundObserver), and the
// display connection's watch (DisplayWatch) wakes the queue for input, so an
// idle window costs no wake-ups; it draws at most about 60 times a second,
// and a frame timer runs only while an animation moves or a frame waits for
// its turn. Elsewhere it polls SDL from a main-queue timer about 60 times a
// second.
//
// Frames go to the window's own surface, without OpenGL: the window
// renderer draws into its pixels (or, where their layout is not a plain
// cairo image, the boxes it drew again are copied there) and only those
// boxes are sent to the display (all of it after an exposure). Where that surface cannot be had (or holds another
// pixel format) the frame goes through an SDL renderer as a texture, and
// one log line says so.

#include <SDL.h>

#include <memory>

#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/Backends/DisplayWatch.h"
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

  // One round: handle pending SDL events, then draw if needed. The main
  // queue's rounds (or the timer) call it; a program driving SDL itself may
  // call it too. Not reentrant: a pump from inside one does nothing.
  void Pump();
  // Frames drawn so far.
  unsigned long FramesDrawn() const noexcept { return frames_; }

 private:
  void Handle(const SDL_Event& event);
  // The desktop's keys (UIDesktopKeys, the clipboard, Ctrl+Q); false for a
  // key that is none of them.
  bool HandleShortcut(const SDL_Keysym& key);
  // Handles every event SDL has; whether there was one.
  bool HandleEvents();
  // Draws now, or, sooner than a frame's length after the last frame, sets
  // the frame timer for when that length is up; whether it drew.
  bool DrawOrWait(UIWindow& window);
  // Makes sure a round comes by `due` (the frame timer).
  void WakeBy(Foundation::MonoTime due);
  void Draw(UIWindow& window);
  // The window surface's pixels as a cairo image, made again when SDL makes
  // a new surface; null where they cannot be drawn into directly.
  cairo_surface_t* SurfacePixels();
  // Copies what the frame changed (all of it when `whole`) into the
  // window's surface and shows those boxes.
  void Show(cairo_surface_t* frame, bool whole);
  CGPoint ToPoints(int x, int y) const;

  struct SdlDeleter {
    void operator()(SDL_Window* window) const noexcept;
    void operator()(SDL_Renderer* renderer) const noexcept;
    void operator()(SDL_Texture* texture) const noexcept;
  };

  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  // The window's surface (SDL's, valid while the size holds), or else the
  // renderer and its texture, where the surface cannot be had.
  bool usesSurface_ = false;
  SDL_Surface* shownSurface_ = nullptr;
  // Over the pixels of `pixelsOf_` (SDL's: it does not own them).
  CoreGraphics::CairoSurfacePtr surfacePixels_;
  SDL_Surface* pixelsOf_ = nullptr;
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
  bool pumping_ = false;
  // SDL calls outside the pump (making the window, Raise) may have read
  // events into SDL's queue, where the watch cannot see them: the next pump
  // asks SDL for events whatever the watch says.
  bool lookAgain_ = true;
  Foundation::MonoTime lastFrameAt_{};
  // The display's watch (X11) with the frame timer, or else the polling timer.
  std::unique_ptr<DisplayWatch> watch_;
  std::shared_ptr<Foundation::NSTimer> frameTimer_;
  Foundation::MonoTime frameTimerDue_{};
  std::shared_ptr<Foundation::NSTimer> timer_;
};

}  // namespace UIKit::Backends

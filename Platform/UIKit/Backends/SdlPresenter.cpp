#include "Platform/UIKit/Backends/SdlPresenter.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainQueueRoundObserver.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/SharedLibrary.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDesktopKeys.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWheelInput.h"

namespace UIKit::Backends {
namespace {

using namespace std::chrono_literals;

// The shortest time between two frames (about 60 a second).
constexpr Foundation::Duration kFrameLength = 16ms;

// The SDL functions the presenter calls. The program does not link SDL: it
// is loaded when the first presenter opens, so a headless run never maps it
// and the libraries it needs. Throws std::runtime_error when SDL is missing.
struct SdlVideo {
  Foundation::SharedLibrary library{"libSDL2-2.0.so.0"};
  FOUNDATION_LIBRARY_FUNCTION(SDL_, InitSubSystem);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, QuitSubSystem);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, GetError);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, CreateWindow);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, DestroyWindow);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, CreateRenderer);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, DestroyRenderer);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, CreateTexture);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, DestroyTexture);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, UpdateTexture);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, RenderClear);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, RenderCopy);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, RenderPresent);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, PollEvent);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, HasEvents);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, SetHint);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, GetWindowSurface);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, UpdateWindowSurfaceRects);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, LockSurface);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, UnlockSurface);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, StartTextInput);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, StopTextInput);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, RestoreWindow);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, RaiseWindow);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, CreateRGBSurfaceWithFormatFrom);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, SetWindowIcon);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, FreeSurface);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, GetClipboardText);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, SetClipboardText);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, free);
};

// Whether the window's own pixels take the frame's as they are: a 32-bit
// word per pixel, red, green and blue where Cairo's ARGB32 has them.
bool TakesCairoPixels(const SDL_Surface& surface) {
  return surface.format->format == SDL_PIXELFORMAT_ARGB8888 || surface.format->format == SDL_PIXELFORMAT_RGB888;
}

// Copies the pixels of `rect` from the frame into the window's surface (both
// the same size in pixels; the surface locked where it must be).
void CopyPixels(cairo_surface_t* frame, SDL_Surface& surface, const SDL_Rect& rect) {
  const unsigned char* from = cairo_image_surface_get_data(frame);
  const int fromStride = cairo_image_surface_get_stride(frame);
  auto* to = static_cast<unsigned char*>(surface.pixels);
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    std::memcpy(to + y * surface.pitch + rect.x * 4, from + y * fromStride + rect.x * 4,
                static_cast<std::size_t>(rect.w) * 4);
  }
}

// Made on first use (again after a failed attempt) and kept to the end, as
// a presenter may outlive the statics; the main thread only.
SdlVideo& Sdl() {
  static SdlVideo* const video = new SdlVideo;
  return *video;
}

// The program's icon (the bundle's "Icon.png", when it has one) on the
// window, for desktops that show the window's own.
void SetWindowIcon(SDL_Window* window) {
  const UIImagePtr icon = UIImage::FromBundle("Icon.png");
  if (!icon || !icon->CGImage()) return;
  cairo_surface_t* pixels = icon->CGImage()->Surface();
  cairo_surface_flush(pixels);
  // Cairo's ARGB32 is SDL's ARGB8888 in the machine's byte order.
  SDL_Surface* surface = Sdl().CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(pixels), cairo_image_surface_get_width(pixels),
      cairo_image_surface_get_height(pixels), 32, cairo_image_surface_get_stride(pixels), SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  Sdl().SetWindowIcon(window, surface);
  Sdl().FreeSurface(surface);
}

}  // namespace

void SdlPresenter::SdlDeleter::operator()(SDL_Window* window) const noexcept { Sdl().DestroyWindow(window); }
void SdlPresenter::SdlDeleter::operator()(SDL_Renderer* renderer) const noexcept { Sdl().DestroyRenderer(renderer); }
void SdlPresenter::SdlDeleter::operator()(SDL_Texture* texture) const noexcept { Sdl().DestroyTexture(texture); }

void SdlPresenter::Raise() {
  Sdl().RestoreWindow(window_.get());
  Sdl().RaiseWindow(window_.get());
  lookAgain_ = true;
}

SdlPresenter::SdlPresenter() {
  // The window belongs to the desktop entry melodeck.desktop (its
  // StartupWMClass and app id), whatever the program file is called.
  setenv("SDL_VIDEO_X11_WMCLASS", "melodeck", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "melodeck", 0);
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("SDL video did not start: ") + Sdl().GetError());
  }
  scale_ = UIScreen::MainScreen().Scale();
  const CGRect screen = UIScreen::MainScreen().Bounds();
  window_.reset(Sdl().CreateWindow("Melodeck", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 static_cast<int>(screen.Width() * scale_), static_cast<int>(screen.Height() * scale_),
                                 SDL_WINDOW_SHOWN));
  if (!window_) {
    const std::string error = Sdl().GetError();
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("SDL window did not open: " + error);
  }
  // The window's own surface, filled by the CPU and sent to the display
  // system as it is: no OpenGL (and none of its libraries) in the process.
  // Without the hint SDL would make that surface a texture of a renderer.
  Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = Sdl().GetWindowSurface(window_.get());
  if (surface && TakesCairoPixels(*surface)) {
    usesSurface_ = true;
  } else {
    Foundation::Log("No window surface (", surface ? "another pixel format" : Sdl().GetError(),
                    "): drawing through a renderer");
    renderer_.reset(Sdl().CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) renderer_.reset(Sdl().CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!usesSurface_ && !renderer_) {
    const std::string error = Sdl().GetError();
    window_.reset();
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("SDL renderer did not start: " + error);
  }
  SetWindowIcon(window_.get());
  Sdl().StartTextInput();
  UIView::SetAnimationsInterpolate(true);
  watch_ = DisplayWatch::ForWindow(window_.get());
  if (watch_) {
    Foundation::SetMainQueueRoundObserver([this] { Pump(); });
  } else {
    timer_ = Foundation::NSTimer::ScheduledTimer(kFrameLength, true, [this] { Pump(); });
  }
}

SdlPresenter::~SdlPresenter() {
  if (watch_) Foundation::SetMainQueueRoundObserver(nullptr);
  watch_.reset();
  if (frameTimer_) frameTimer_->Invalidate();
  if (timer_) timer_->Invalidate();
  UIView::SetAnimationsInterpolate(false);
  Sdl().StopTextInput();
  texture_.reset();
  renderer_.reset();
  window_.reset();
  Sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

CGPoint SdlPresenter::ToPoints(int x, int y) const { return {x / scale_, y / scale_}; }

void SdlPresenter::Handle(const SDL_Event& event) {
  UIWindow* key = UIWindow::KeyWindow();
  switch (event.type) {
    case SDL_QUIT: Foundation::NSRunLoop::Main().Stop(); break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && key) pointer_.Down(*key, ToPoints(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.state & SDL_BUTTON_LMASK) pointer_.Move(ToPoints(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) pointer_.Up(ToPoints(event.button.x, event.button.y));
      break;
    case SDL_MOUSEWHEEL:
      if (key) {
        // SDL counts notches (fractions of one from a touchpad), positive
        // away from the user and to the right; the content follows.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        UIWheelInput::Scroll(*key, ToPoints(event.wheel.mouseX, event.wheel.mouseY),
                             {flip * event.wheel.preciseX * UIWheelInput::kPointsPerNotch,
                              -flip * event.wheel.preciseY * UIWheelInput::kPointsPerNotch});
      }
      break;
    case SDL_TEXTINPUT: UIKeyboardInput::InsertText(event.text.text); break;
    case SDL_KEYDOWN: {
      if (HandleShortcut(event.key.keysym)) break;
      UIApplication& application = UIApplication::SharedApplication();
      switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: UIKeyboardInput::Return(); break;
        case SDLK_BACKSPACE: UIKeyboardInput::DeleteBackward(); break;
        case SDLK_AUDIOPLAY: application.SendRemoteControlEvent(UIEventSubtype::RemoteControlTogglePlayPause); break;
        case SDLK_AUDIOSTOP: application.SendRemoteControlEvent(UIEventSubtype::RemoteControlStop); break;
        case SDLK_AUDIONEXT: application.SendRemoteControlEvent(UIEventSubtype::RemoteControlNextTrack); break;
        case SDLK_AUDIOPREV: application.SendRemoteControlEvent(UIEventSubtype::RemoteControlPreviousTrack); break;
        case SDLK_SPACE: UIKeyboardInput::PressPlainKey(UIKeyboardInput::PlainKey::Space); break;
        case SDLK_RIGHT: UIKeyboardInput::PressPlainKey(UIKeyboardInput::PlainKey::Right); break;
        case SDLK_LEFT: UIKeyboardInput::PressPlainKey(UIKeyboardInput::PlainKey::Left); break;
        default: break;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) drawnOnce_ = false;
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) UIApplication::SharedApplication().EnterBackground();
      if (event.window.event == SDL_WINDOWEVENT_RESTORED) UIApplication::SharedApplication().EnterForeground();
      break;
    default: break;
  }
}

bool SdlPresenter::HandleShortcut(const SDL_Keysym& key) {
  const bool control = (key.mod & KMOD_CTRL) != 0;
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  if (control) {
    switch (key.sym) {
      case SDLK_v:
        if (char* text = Sdl().GetClipboardText()) {
          UIKeyboardInput::Paste(text);
          Sdl().free(text);
        }
        return true;
      case SDLK_c:
        if (const auto text = UIKeyboardInput::CopyableText()) Sdl().SetClipboardText(text->c_str());
        return true;
      case SDLK_f: UIDesktopKeys::StartSearch(); return true;
      // As closing the window: the main queue stops and the program ends
      // in its usual order.
      case SDLK_q: Foundation::NSRunLoop::Main().Stop(); return true;
      default: return false;
    }
  }
  switch (key.sym) {
    case SDLK_PAGEUP: UIDesktopKeys::MoveFrontList(UIDesktopKeys::ListMove::PageUp); return true;
    case SDLK_PAGEDOWN: UIDesktopKeys::MoveFrontList(UIDesktopKeys::ListMove::PageDown); return true;
    case SDLK_HOME: UIDesktopKeys::MoveFrontList(UIDesktopKeys::ListMove::Home); return true;
    case SDLK_END: UIDesktopKeys::MoveFrontList(UIDesktopKeys::ListMove::End); return true;
    case SDLK_ESCAPE: UIDesktopKeys::Escape(); return true;
    case SDLK_TAB: UIDesktopKeys::NextTextField(shift); return true;
    default: return false;
  }
}

bool SdlPresenter::HandleEvents() {
  bool handled = false;
  SDL_Event event;
  while (Sdl().PollEvent(&event)) {
    Handle(event);
    handled = true;
  }
  return handled;
}

void SdlPresenter::Pump() {
  if (pumping_) return;
  pumping_ = true;
  if (watch_) watch_->Pumping();
  // SDL reads the display only when there can be something there: the
  // watch saw the connection readable, or an SDL call since the last pump
  // may have read events into SDL's queue. Events already in SDL's own queue
  // (pushed by SDL itself, as its signal handlers push a quit, or by the
  // program) are looked at without reading the display. Without a watch
  // (the polling timer) each pump reads.
  bool look = !watch_ || std::exchange(lookAgain_, false) || watch_->TakeReadable() ||
              Sdl().HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (bool first = true;; first = false) {
    const bool handled = look && HandleEvents();
    if (!first && !handled) break;
    UIWindow* key = UIWindow::KeyWindow();
    if (!key) break;
    key->LayoutIfNeeded();
    const bool animating = Foundation::CurrentClock().Now() < QuartzCore::CALayer::AnimationsEndAt();
    const bool drew = (!drawnOnce_ || animating || QuartzCore::CALayer::RenderGeneration() != drawnGeneration_) &&
                      DrawOrWait(*key);
    // Drawing talks to the display, and SDL may read events meanwhile: they
    // are handled (and drawn) before the pump ends, as the watch sees only
    // what is still unread. What was handled may have led to more.
    look = handled || drew || !watch_;
    if (!look) break;
  }
  pumping_ = false;
  if (watch_) watch_->Drained();
}

bool SdlPresenter::DrawOrWait(UIWindow& window) {
  const Foundation::MonoTime now = Foundation::CurrentClock().Now();
  // The polling timer paces frames itself.
  if (watch_ && drawnOnce_ && now < lastFrameAt_ + kFrameLength) {
    WakeBy(lastFrameAt_ + kFrameLength);
    return false;
  }
  lastFrameAt_ = now;
  Draw(window);
  // An animation moves on by itself: its next frame is due.
  if (watch_ && now < QuartzCore::CALayer::AnimationsEndAt()) WakeBy(now + kFrameLength);
  return true;
}

void SdlPresenter::WakeBy(Foundation::MonoTime due) {
  if (frameTimer_ && frameTimer_->IsValid() && frameTimerDue_ <= due) return;
  if (frameTimer_) frameTimer_->Invalidate();
  frameTimerDue_ = due;
  const Foundation::MonoTime now = Foundation::CurrentClock().Now();
  // Nothing to do when it fires: the round it ends pumps.
  frameTimer_ = Foundation::NSTimer::ScheduledTimer(due > now ? due - now : Foundation::Duration::zero(), false, [] {});
}

cairo_surface_t* SdlPresenter::SurfacePixels() {
  SDL_Surface* surface = Sdl().GetWindowSurface(window_.get());
  // Drawn into only where its pixels are a plain cairo image: always
  // reachable (no lock) and rows as cairo lays them out.
  if (!surface || !TakesCairoPixels(*surface) || SDL_MUSTLOCK(surface) || surface->pitch % 4 != 0 ||
      surface->pitch < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, surface->w)) {
    surfacePixels_.reset();
    pixelsOf_ = nullptr;
    return nullptr;
  }
  if (surface != pixelsOf_ || !surfacePixels_) {
    surfacePixels_.reset(cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels),
                                                             CAIRO_FORMAT_ARGB32, surface->w, surface->h,
                                                             surface->pitch));
    pixelsOf_ = surface;
  }
  return surfacePixels_.get();
}

void SdlPresenter::Draw(UIWindow& window) {
  // Into the window's own pixels where it can: no frame of our own to copy
  // from (nor to keep in memory).
  cairo_surface_t* target = usesSurface_ ? SurfacePixels() : nullptr;
  cairo_surface_t* frame = frameRenderer_.RenderInto(window, scale_, target);
  drawnGeneration_ = QuartzCore::CALayer::RenderGeneration();
  const bool whole = !drawnOnce_;
  drawnOnce_ = true;
  if (usesSurface_) {
    Show(frame, whole);
    return;
  }
  const int width = cairo_image_surface_get_width(frame), height = cairo_image_surface_get_height(frame);
  if (!texture_ || width != textureWidth_ || height != textureHeight_) {
    // Cairo's ARGB32 is a native-endian 32-bit word, as SDL's ARGB8888.
    texture_.reset(Sdl().CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                     height));
    textureWidth_ = width;
    textureHeight_ = height;
  }
  if (!texture_) return;
  Sdl().UpdateTexture(texture_.get(), nullptr, cairo_image_surface_get_data(frame),
                      cairo_image_surface_get_stride(frame));
  Sdl().RenderClear(renderer_.get());
  Sdl().RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  Sdl().RenderPresent(renderer_.get());
  ++frames_;
}

void SdlPresenter::Show(cairo_surface_t* frame, bool whole) {
  // Valid until the window's size changes; SDL makes it again then.
  SDL_Surface* surface = Sdl().GetWindowSurface(window_.get());
  if (!surface || !TakesCairoPixels(*surface)) return;
  const int width = std::min(cairo_image_surface_get_width(frame), surface->w);
  const int height = std::min(cairo_image_surface_get_height(frame), surface->h);
  // The boxes the window renderer drew again; everything after an exposure
  // (or a new surface), when the window's pixels may be lost.
  std::vector<SDL_Rect> boxes;
  if (whole || surface != shownSurface_) {
    boxes.push_back({0, 0, width, height});
  } else {
    for (const cairo_rectangle_int_t& rect : frameRenderer_.LastDamage().Rects()) {
      const int x = std::min(rect.x, width), y = std::min(rect.y, height);
      const SDL_Rect box{x, y, std::min(rect.x + rect.width, width) - x, std::min(rect.y + rect.height, height) - y};
      if (box.w > 0 && box.h > 0) boxes.push_back(box);
    }
  }
  shownSurface_ = surface;
  if (boxes.empty()) return;
  cairo_surface_flush(frame);
  if (frame != surfacePixels_.get() || surface != pixelsOf_) {
    const bool locks = SDL_MUSTLOCK(surface);
    if (locks && Sdl().LockSurface(surface) != 0) return;
    for (const SDL_Rect& box : boxes) CopyPixels(frame, *surface, box);
    if (locks) Sdl().UnlockSurface(surface);
  }
  Sdl().UpdateWindowSurfaceRects(window_.get(), boxes.data(), static_cast<int>(boxes.size()));
  ++frames_;
}

bool SdlPresenter::RenderToPng(const std::filesystem::path& path) {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return false;
  drawnOnce_ = false;
  return frameRenderer_.RenderToPng(*window, scale_, path);
}

}  // namespace UIKit::Backends

#include "Platform/UIKit/Backends/SdlPresenter.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/SharedLibrary.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

namespace UIKit::Backends {
namespace {

using namespace std::chrono_literals;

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
  FOUNDATION_LIBRARY_FUNCTION(SDL_, StartTextInput);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, StopTextInput);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, RestoreWindow);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, RaiseWindow);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, CreateRGBSurfaceWithFormatFrom);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, SetWindowIcon);
  FOUNDATION_LIBRARY_FUNCTION(SDL_, FreeSurface);
};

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
  renderer_.reset(Sdl().CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) renderer_.reset(Sdl().CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    const std::string error = Sdl().GetError();
    window_.reset();
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("SDL renderer did not start: " + error);
  }
  SetWindowIcon(window_.get());
  Sdl().StartTextInput();
  UIView::SetAnimationsInterpolate(true);
  timer_ = Foundation::NSTimer::ScheduledTimer(16ms, true, [this] { Pump(); });
}

SdlPresenter::~SdlPresenter() {
  timer_->Invalidate();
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
    case SDL_TEXTINPUT: UIKeyboardInput::InsertText(event.text.text); break;
    case SDL_KEYDOWN: {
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

void SdlPresenter::Pump() {
  SDL_Event event;
  while (Sdl().PollEvent(&event)) Handle(event);
  UIWindow* key = UIWindow::KeyWindow();
  if (!key) return;
  const bool animating = Foundation::CurrentClock().Now() < QuartzCore::CALayer::AnimationsEndAt();
  key->LayoutIfNeeded();
  if (drawnOnce_ && !animating && QuartzCore::CALayer::RenderGeneration() == drawnGeneration_) return;
  Draw(*key);
}

void SdlPresenter::Draw(UIWindow& window) {
  cairo_surface_t* frame = frameRenderer_.Render(window, scale_);
  drawnGeneration_ = QuartzCore::CALayer::RenderGeneration();
  drawnOnce_ = true;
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

bool SdlPresenter::RenderToPng(const std::filesystem::path& path) {
  UIWindow* window = UIWindow::KeyWindow();
  if (!window) return false;
  drawnOnce_ = false;
  return frameRenderer_.RenderToPng(*window, scale_, path);
}

}  // namespace UIKit::Backends

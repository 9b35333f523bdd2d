/*
 * Implements a progress box laid over a window: a rounded box drawn in DrawRect around an
 * indicator view (spinner, round progress view or custom view) and optional title and detail
 * labels placed by LayoutSubviews. Fields under mutex_ may be set from other threads, and view
 * work is posted to the main thread through OnMainThread; indicator_, fadeOutTimer_ and
 * taskThreads_ are used without the lock. Showing runs ShowNow, an optional grace timer, then
 * FadeIn; hiding runs HideNow, an optional minimum-show timer, FadeOut, then Finish. ShowForTask
 * runs each task on its own thread and hides when the last reports back.
 */
#include "QuorvelsLib/LumoProgressHUD.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "Platform/CoreGraphics/CGPath.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIGraphics.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStringDrawing.h"
#include "QuorvelsLib/LumoRoundProgressView.h"
#include "QuorvelsLib/MainThread.h"

namespace QuorvelsLib {

using UIKit::CGFloat;
using UIKit::CGRect;
using UIKit::UIColor;
using UIKit::UIFont;

namespace {

constexpr std::string_view kLogNoWindow = "Progress box not shown: the application has no window yet";
constexpr std::string_view kLogTaskFailed = "Progress box task failed: ";

constexpr CGFloat kMargin = 40;       // box around the indicator; and the widest text
constexpr CGFloat kLineSpacing = 4;   // between indicator, title and detail
constexpr CGFloat kCornerRadius = 10;

// Converts the fractional seconds the float properties hold to the timers' duration type;
// duration_cast truncates toward zero in that unit.
Foundation::Duration Seconds(double seconds) {
  return std::chrono::duration_cast<Foundation::Duration>(std::chrono::duration<double>(seconds));
}

// The factor is pi / 180 in float precision: 90 degrees gives about 1.5708 radians.
float DegreesToRadians(float degrees) { return degrees * 0.017453292f; }

// Falls back to the main screen's bounds when the application has no key window.
CGRect KeyWindowBounds() {
  if (const auto* window = UIKit::UIApplication::SharedApplication().KeyWindow()) return window->Bounds();
  return UIKit::UIScreen::MainScreen().Bounds();
}

// A text line's width and height by the HUD's rule: as measured, but 80
// points narrower than the HUD when it would not leave the box margins.
UIKit::CGSize LineSize(const std::string& text, const UIFont& font, CGFloat boundsWidth) {
  UIKit::CGSize size = UIKit::SizeWithFont(text, font);
  // With a 320-point width, a 300-point line fails 280 < 300 and becomes 240 wide; a 250-point
  // line is kept as measured.
  if (boundsWidth - kMargin < size.Width) size.Width = boundsWidth - 2 * kMargin;
  return size;
}

void StyleLabel(UIKit::UILabel& label, const UIKit::UIFontPtr& font, const UIKit::UIColorPtr& color,
                const std::string& text) {
  label.SetFont(font);
  label.SetAdjustsFontSizeToFitWidth(false);
  label.SetTextAlignment(UIKit::UITextAlignment::Center);
  label.SetOpaque(false);
  label.SetBackgroundColor(UIColor::ClearColor());
  label.SetTextColor(color);
  label.SetText(text);
}

// The box outline: corners rounded by kCornerRadius.
void AddBoxPath(CoreGraphics::CGContext& context, const CGRect& box) {
  // A new path for each call: filling or stroking consumes the context's current path, so DrawRect
  // adds it again before each pass.
  CoreGraphics::CGPath outline;
  outline.AddRoundedRect(box, kCornerRadius);
  context.BeginPath();
  context.AddPath(outline);
}

}  // namespace

// Without a window or view, the HUD takes the key window's bounds, or the screen's, as its frame.
LumoProgressHUD::LumoProgressHUD(UIKit::ViewKey key) : LumoProgressHUD(key, KeyWindowBounds()) {}
LumoProgressHUD::LumoProgressHUD(UIKit::ViewKey key, const UIKit::UIWindow& window)
    : LumoProgressHUD(key, window.Bounds()) {}
LumoProgressHUD::LumoProgressHUD(UIKit::ViewKey key, const UIKit::UIView& view) : LumoProgressHUD(key, view.Bounds()) {}
// Every constructor ends here, so Initialize runs once, during construction, when OnMainThread
// runs its work inline.
LumoProgressHUD::LumoProgressHUD(UIKit::ViewKey key, const CGRect& frame) : UIView(key, frame) { Initialize(); }

// Stops the timers, then joins every task thread; nullopt lifts the filter in JoinTaskThreads.
LumoProgressHUD::~LumoProgressHUD() {
  InvalidateTimers();
  JoinTaskThreads(std::nullopt);
}

void LumoProgressHUD::Initialize() {
  // Runs before the labels exist; its rebuild runs inline here, making the spinner.
  SetMode(LumoProgressHUDMode::Spinner);
  {
    std::lock_guard lock(mutex_);
    titleLabel_ = UIKit::MakeView<UIKit::UILabel>(Bounds());
    detailLabel_ = UIKit::MakeView<UIKit::UILabel>(Bounds());
  }
  SetTitleText(std::nullopt);
  SetDetailText(std::nullopt);
  float opacity;
  {
    std::lock_guard lock(mutex_);
    // The box colour's alpha is copied from opacity_ now; a later SetOpacity changes opacity_
    // only, not boxColor_.
    opacity_ = 0.9f;
    opacity = opacity_;
    titleFont_ = UIFont::BoldSystemFontOfSize(22);
    detailFont_ = UIFont::BoldSystemFontOfSize(16);
    offsetX_ = offsetY_ = graceTime_ = minimumShowTime_ = 0;
    // One colour object for both, as the box has always been drawn.
    boxColor_ = UIColor::GrayColor()->ColorWithAlphaComponent(opacity);
    borderColor_ = boxColor_;
    textColor_ = UIColor::WhiteColor();
    runningTasks_ = 0;
  }
  // Flexible margins on all four sides keep the HUD's size and let its position move when the
  // superview resizes.
  SetAutoresizingMask(UIKit::UIViewAutoresizingFlexibleLeftMargin | UIKit::UIViewAutoresizingFlexibleRightMargin |
                      UIKit::UIViewAutoresizingFlexibleTopMargin | UIKit::UIViewAutoresizingFlexibleBottomMargin);
  SetOpaque(false);
  SetBackgroundColor(UIColor::ClearColor());
  // Starts invisible; FadeIn raises the alpha to 1.
  SetAlpha(0);
}

// The view's shared owner, cast back; timers and posted work capture it so the HUD lives until
// they run.
std::shared_ptr<LumoProgressHUD> LumoProgressHUD::Self() {
  return std::static_pointer_cast<LumoProgressHUD>(SharedView());
}

// The posted work holds its own shared reference, so the HUD cannot go away before the work runs.
void LumoProgressHUD::OnMainThread(std::function<void(LumoProgressHUD&)> work) {
  auto self = Self();
  if (!self) {
    // Still being constructed, which happens on the main thread.
    work(*this);
    return;
  }
  RunOnMainThread([self = std::move(self), work = std::move(work)] { work(*self); });
}

// --- Texts, mode and progress ----------------------------------------------

std::optional<std::string> LumoProgressHUD::TitleText() const { return Read(titleText_); }

void LumoProgressHUD::SetTitleText(std::optional<std::string> text) { ChangeText(true, std::move(text)); }

std::optional<std::string> LumoProgressHUD::DetailText() const { return Read(detailText_); }

void LumoProgressHUD::SetDetailText(std::optional<std::string> text) { ChangeText(false, std::move(text)); }

// Compared and stored under the lock; the label update is posted only for a real change, so the
// same text twice queues nothing.
void LumoProgressHUD::ChangeText(bool title, std::optional<std::string> text) {
  {
    std::lock_guard lock(mutex_);
    auto& field = title ? titleText_ : detailText_;
    if (field == text) return;
    field = std::move(text);
  }
  OnMainThread([title](LumoProgressHUD& hud) { hud.UpdateLabel(title); });
}

// Copies the label and text under the lock and works on them outside it; nullopt shows as empty
// text.
void LumoProgressHUD::UpdateLabel(bool title) {
  std::shared_ptr<UIKit::UILabel> label;
  std::optional<std::string> text;
  {
    std::lock_guard lock(mutex_);
    label = title ? titleLabel_ : detailLabel_;
    text = title ? titleText_ : detailText_;
  }
  if (label) label->SetText(text.value_or(std::string()));
  SetNeedsLayout();
  SetNeedsDisplay();
}

// An unset mode is repaired to Spinner with a rebuild queued; the lock is released first because
// QueueRebuild may run its work inline, and RebuildIndicator takes mutex_ again.
LumoProgressHUDMode LumoProgressHUD::Mode() {
  bool rebuild = false;
  LumoProgressHUDMode mode;
  {
    std::lock_guard lock(mutex_);
    if (!mode_) {
      mode_ = LumoProgressHUDMode::Spinner;
      rebuild = true;
    }
    mode = *mode_;
  }
  if (rebuild) QueueRebuild();
  return mode;
}

void LumoProgressHUD::SetMode(LumoProgressHUDMode mode) {
  {
    std::lock_guard lock(mutex_);
    if (mode_ == mode) return;
    mode_ = mode;
  }
  QueueRebuild();
}

void LumoProgressHUD::QueueRebuild() {
  OnMainThread([](LumoProgressHUD& hud) {
    hud.RebuildIndicator();
    hud.SetNeedsLayout();
    hud.SetNeedsDisplay();
  });
}

float LumoProgressHUD::Progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

// The value is always stored; the view is touched only in RoundProgress mode, the one mode with a
// progress view to update.
void LumoProgressHUD::SetProgress(float progress) {
  bool round;
  {
    std::lock_guard lock(mutex_);
    progress_ = progress;
    round = mode_ == LumoProgressHUDMode::RoundProgress;
  }
  if (round) {
    OnMainThread([](LumoProgressHUD& hud) {
      hud.ApplyProgress();
      hud.SetNeedsDisplay();
    });
  }
}

// The old indicator leaves the view before the new one is made. Custom mode with no custom view
// leaves indicator_ null, and LayoutSubviews then lays out for a zero-size indicator.
void LumoProgressHUD::RebuildIndicator() {
  if (indicator_) indicator_->RemoveFromSuperview();
  indicator_.reset();
  LumoProgressHUDMode mode;
  std::shared_ptr<UIView> custom;
  {
    std::lock_guard lock(mutex_);
    mode = mode_.value_or(LumoProgressHUDMode::Spinner);
    custom = customView_;
  }
  switch (mode) {
    case LumoProgressHUDMode::RoundProgress:
      indicator_ = UIKit::MakeView<LumoRoundProgressView>();
      break;
    case LumoProgressHUDMode::Spinner: {
      auto spinner = UIKit::MakeView<UIKit::UIActivityIndicatorView>(UIKit::UIActivityIndicatorViewStyle::WhiteLarge);
      spinner->StartAnimating();
      indicator_ = std::move(spinner);
      break;
    }
    case LumoProgressHUDMode::Custom:
      indicator_ = std::move(custom);
      break;
  }
  if (indicator_) AddSubview(indicator_);
}

void LumoProgressHUD::ApplyProgress() {
  // dynamic_cast picks out the round progress view; any other indicator, or none, ignores
  // progress.
  auto* round = dynamic_cast<LumoRoundProgressView*>(indicator_.get());
  if (!round) return;
  round->SetProgress(Progress());
  ApplyOrientation();
}

void LumoProgressHUD::ApplyOrientation() {
  switch (UIKit::UIDevice::CurrentDevice().Orientation()) {
    case UIKit::UIDeviceOrientation::LandscapeLeft:
      SetTransform(UIKit::CGAffineTransform::MakeRotation(DegreesToRadians(90)));
      break;
    case UIKit::UIDeviceOrientation::LandscapeRight:
      SetTransform(UIKit::CGAffineTransform::MakeRotation(DegreesToRadians(-90)));
      break;
    case UIKit::UIDeviceOrientation::PortraitUpsideDown:
      SetTransform(UIKit::CGAffineTransform::MakeRotation(DegreesToRadians(180)));
      break;
    case UIKit::UIDeviceOrientation::Portrait:
      // Upright takes the turn off instead of keeping it: a HUD laid out in
      // landscape would otherwise stay on its side once the device is upright.
      SetTransform(UIKit::CGAffineTransform::MakeIdentity());
      break;
    default:  // unknown, face up or face down: the screen's turn is unchanged
      break;
  }
}

// --- Plain stores ------------------------------------------------------------

std::shared_ptr<UIKit::UIView> LumoProgressHUD::CustomView() const { return Read(customView_); }
// These plain stores only lock and copy: none of them lays out, redraws or rebuilds, so a new
// colour, font, offset or custom view shows at the next layout, drawing or mode change.
void LumoProgressHUD::SetCustomView(std::shared_ptr<UIKit::UIView> value) { Write(customView_, std::move(value)); }
UIKit::UIColorPtr LumoProgressHUD::BoxColor() const { return Read(boxColor_); }
void LumoProgressHUD::SetBoxColor(UIKit::UIColorPtr value) { Write(boxColor_, std::move(value)); }
UIKit::UIColorPtr LumoProgressHUD::BorderColor() const { return Read(borderColor_); }
void LumoProgressHUD::SetBorderColor(UIKit::UIColorPtr value) { Write(borderColor_, std::move(value)); }
UIKit::UIColorPtr LumoProgressHUD::TextColor() const { return Read(textColor_); }
void LumoProgressHUD::SetTextColor(UIKit::UIColorPtr value) { Write(textColor_, std::move(value)); }
UIKit::UIFontPtr LumoProgressHUD::TitleFont() const { return Read(titleFont_); }
void LumoProgressHUD::SetTitleFont(UIKit::UIFontPtr value) { Write(titleFont_, std::move(value)); }
UIKit::UIFontPtr LumoProgressHUD::DetailFont() const { return Read(detailFont_); }
void LumoProgressHUD::SetDetailFont(UIKit::UIFontPtr value) { Write(detailFont_, std::move(value)); }
float LumoProgressHUD::OffsetX() const { return Read(offsetX_); }
void LumoProgressHUD::SetOffsetX(float value) { Write(offsetX_, std::move(value)); }
float LumoProgressHUD::OffsetY() const { return Read(offsetY_); }
void LumoProgressHUD::SetOffsetY(float value) { Write(offsetY_, std::move(value)); }
float LumoProgressHUD::GraceTime() const { return Read(graceTime_); }
void LumoProgressHUD::SetGraceTime(float value) { Write(graceTime_, std::move(value)); }
float LumoProgressHUD::MinimumShowTime() const { return Read(minimumShowTime_); }
void LumoProgressHUD::SetMinimumShowTime(float value) { Write(minimumShowTime_, std::move(value)); }
float LumoProgressHUD::Opacity() const { return Read(opacity_); }
void LumoProgressHUD::SetOpacity(float value) { Write(opacity_, std::move(value)); }
LumoProgressHUD::TaskAction LumoProgressHUD::Task() const { return Read(taskAction_); }
void LumoProgressHUD::SetTask(LumoProgressHUD::TaskAction value) { Write(taskAction_, std::move(value)); }

std::shared_ptr<UIKit::UILabel> LumoProgressHUD::TitleLabel() const { return Read(titleLabel_); }
std::shared_ptr<UIKit::UILabel> LumoProgressHUD::DetailLabel() const { return Read(detailLabel_); }
std::shared_ptr<Foundation::NSTimer> LumoProgressHUD::GraceTimer() const { return Read(graceTimer_); }
std::shared_ptr<Foundation::NSTimer> LumoProgressHUD::MinimumShowTimer() const { return Read(minimumShowTimer_); }
float LumoProgressHUD::BoxWidth() const { return Read(boxWidth_); }
float LumoProgressHUD::BoxHeight() const { return Read(boxHeight_); }
std::optional<Foundation::MonoTime> LumoProgressHUD::ShownAt() const { return Read(shownAt_); }
bool LumoProgressHUD::Animated() const { return Read(animated_); }
// True while some ShowForTask call's task has not yet reported back.
bool LumoProgressHUD::TaskRunning() const { return Read(runningTasks_) > 0; }
bool LumoProgressHUD::IsFinished() const { return Read(isFinished_); }

// Handlers are kept for the HUD's life; Finish copies them out under the lock and calls them
// outside it, so a handler may add another without deadlock.
void LumoProgressHUD::AddWasHiddenHandler(WasHiddenHandler handler) {
  std::lock_guard lock(mutex_);
  wasHidden_.push_back(std::move(handler));
}

// --- Show and hide -------------------------------------------------------------

void LumoProgressHUD::Show(bool animated) {
  OnMainThread([animated](LumoProgressHUD& hud) { hud.ShowNow(animated); });
}

void LumoProgressHUD::Hide(bool animated) {
  OnMainThread([animated](LumoProgressHUD& hud) { hud.HideNow(animated); });
}

// The count rises at once, on the calling thread, so a grace timer that fires before the posted
// start already sees a running task.
void LumoProgressHUD::ShowForTask(TaskAction action, bool animated) {
  {
    std::lock_guard lock(mutex_);
    taskAction_ = action;
    ++runningTasks_;
  }
  // The posted work takes its own action: a second call before it runs
  // replaces the property, not the task.
  OnMainThread([animated, task = std::move(action)](LumoProgressHUD& hud) {
    hud.StartTaskThread(task);
    hud.ShowNow(animated);
  });
}

void LumoProgressHUD::StartTaskThread(TaskAction task) {
  // Each thread holds a shared reference to the HUD and stays in taskThreads_ until OnTaskFinished
  // or the destructor joins it.
  taskThreads_.emplace_back([self = Self(), task = std::move(task)]() mutable {
    try {
      if (task) task();
    } catch (const std::exception& error) {
      Foundation::Log(kLogTaskFailed, error.what());
    } catch (...) {
      Foundation::Log(kLogTaskFailed, "unknown error");
    }
    // The worker lets go of the HUD here, so its last owner is never this
    // thread (which the destructor joins).
    Foundation::NSRunLoop::Main().InvokeAsync([self = std::move(self), worker = std::this_thread::get_id()] {
      // The worker's id lets the main thread join exactly this thread.
      if (self) self->OnTaskFinished(worker);
    });
  });
}

void LumoProgressHUD::ShowNow(bool animated) {
  const auto windows = UIKit::UIApplication::SharedApplication().Windows();
  if (windows.empty()) {
    Foundation::Log(kLogNoWindow);
    return;
  }
  windows.front()->AddSubview(Self());
  // Runs before the grace check so a pending minimum-show timer or fade-out stops; its result
  // tells whether the box was still on the screen.
  const bool wasHiding = CancelHide();
  float grace;
  std::shared_ptr<Foundation::NSTimer> oldGrace;
  {
    std::lock_guard lock(mutex_);
    animated_ = animated;
    // Cleared so that FadeOut and Finish, which test it, run again for this show.
    isFinished_ = false;
    grace = graceTime_;
    oldGrace = std::move(graceTimer_);
  }
  // An earlier pending grace timer is stopped, so a repeated show starts the grace period afresh
  // instead of adding a second fade-in.
  if (oldGrace) oldGrace->Invalidate();
  // The grace time keeps a box off the screen for short work; a box still on
  // the screen (its hide just cancelled) comes back at once.
  if (grace > 0 && !wasHiding) {
    // If the task ends first, HideNow invalidates this timer and FadeOut finishes the unseen HUD.
    auto timer = Foundation::NSTimer::ScheduledTimer(Seconds(grace), false, [self = Self()] {
      if (self) self->OnGraceElapsed();
    });
    std::lock_guard lock(mutex_);
    graceTimer_ = std::move(timer);
    return;
  }
  SetNeedsDisplay();
  FadeIn(animated);
}

void LumoProgressHUD::HideNow(bool animated) {
  std::shared_ptr<Foundation::NSTimer> oldGrace, oldMinimum;
  float minimum;
  std::optional<Foundation::MonoTime> shownAt;
  {
    std::lock_guard lock(mutex_);
    animated_ = animated;
    oldGrace = std::move(graceTimer_);
    oldMinimum = std::move(minimumShowTimer_);
    minimum = minimumShowTime_;
    shownAt = shownAt_;
  }
  if (oldGrace) oldGrace->Invalidate();
  if (oldMinimum) oldMinimum->Invalidate();
  // shownAt_ is set only by FadeIn.
  if (minimum > 0 && shownAt) {
    const Foundation::Duration elapsed = Foundation::CurrentClock().Now() - *shownAt;
    const Foundation::Duration least = Seconds(minimum);
    if (elapsed < least) {
      auto timer = Foundation::NSTimer::ScheduledTimer(least - elapsed, false, [self = Self()] {
        if (self) self->FadeOut(self->Animated());
      });
      std::lock_guard lock(mutex_);
      minimumShowTimer_ = std::move(timer);
      return;
    }
  }
  FadeOut(animated);
}

// Returns true when a hide was pending, as a minimum-show timer or a fade-out timer, and stops it;
// a finished HUD returns false and leaves its timers alone.
bool LumoProgressHUD::CancelHide() {
  std::shared_ptr<Foundation::NSTimer> minimum;
  {
    std::lock_guard lock(mutex_);
    if (isFinished_) return false;
    minimum = std::move(minimumShowTimer_);
  }
  const bool hiding = minimum || fadeOutTimer_;
  if (minimum) minimum->Invalidate();
  if (fadeOutTimer_) fadeOutTimer_->Invalidate();
  fadeOutTimer_.reset();
  return hiding;
}

// Stamped before the fade starts, so the minimum show time counts from the start of the fade-in.
void LumoProgressHUD::FadeIn(bool animated) {
  {
    std::lock_guard lock(mutex_);
    shownAt_ = Foundation::CurrentClock().Now();
  }
  if (animated) {
    UIView::Animate(kFadeSeconds, [this] { SetAlpha(1); });
  } else {
    SetAlpha(1);
  }
}

void LumoProgressHUD::FadeOut(bool animated) {
  if (IsFinished()) return;
  if (fadeOutTimer_) fadeOutTimer_->Invalidate();
  fadeOutTimer_.reset();
  // A HUD that never faded in (hidden within its grace time) has nothing to
  // fade: it finishes at once, never showing a trace.
  if (!animated || Alpha() == 0) {
    SetAlpha(0);
    Finish();
    return;
  }
  // The view animates almost to transparent; the timer, lasting the fade, calls Finish, which sets
  // alpha 0 and removes it.
  UIView::Animate(kFadeSeconds, [this] { SetAlpha(0.02); });
  fadeOutTimer_ = Foundation::NSTimer::ScheduledTimer(Seconds(kFadeSeconds), false, [self = Self()] {
    if (self) self->Finish();
  });
}

// Fades in only while a task runs; with none running, the timer just clears itself.
void LumoProgressHUD::OnGraceElapsed() {
  bool running, animated;
  {
    std::lock_guard lock(mutex_);
    graceTimer_.reset();
    running = runningTasks_ > 0;
    animated = animated_;
  }
  if (!running) return;
  SetNeedsDisplay();
  FadeIn(animated);
}

// Runs on the main run loop. The reporting worker is joined first; the count never goes below
// zero, and only the last task's report hides the HUD.
void LumoProgressHUD::OnTaskFinished(std::thread::id worker) {
  JoinTaskThreads(worker);
  bool animated;
  {
    std::lock_guard lock(mutex_);
    if (runningTasks_ > 0) --runningTasks_;
    if (runningTasks_ > 0) return;  // another task still runs: the HUD stays
    animated = animated_;
  }
  // The indicator view stays where it is; the HUD only lets go of it.
  indicator_.reset();
  HideNow(animated);
}

// Runs once per show: isFinished_ guards it and ShowNow clears it.
void LumoProgressHUD::Finish() {
  std::vector<WasHiddenHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    if (isFinished_) return;
    isFinished_ = true;
    handlers = wasHidden_;
  }
  if (fadeOutTimer_) fadeOutTimer_->Invalidate();
  fadeOutTimer_.reset();
  // Holds a reference so the HUD outlives RemoveFromSuperview even if the superview held the last
  // one, while the handlers and the removal still use this.
  const auto keepAlive = Self();
  SetAlpha(0);
  for (const auto& handler : handlers) {
    if (handler) handler(*this);
  }
  // A finished HUD leaves the window: it would otherwise lie there, fully
  // transparent, for the rest of the run.
  RemoveFromSuperview();
}

void LumoProgressHUD::InvalidateTimers() {
  std::shared_ptr<Foundation::NSTimer> grace, minimum;
  {
    std::lock_guard lock(mutex_);
    grace = std::move(graceTimer_);
    minimum = std::move(minimumShowTimer_);
  }
  if (grace) grace->Invalidate();
  if (minimum) minimum->Invalidate();
  if (fadeOutTimer_) fadeOutTimer_->Invalidate();
  fadeOutTimer_.reset();
}

// With `only` set, joins just that worker; without it, every thread. The calling thread is
// detached instead, since std::thread cannot join itself.
void LumoProgressHUD::JoinTaskThreads(std::optional<std::thread::id> only) {
  for (auto it = taskThreads_.begin(); it != taskThreads_.end();) {
    if (only && it->get_id() != *only) {
      ++it;
      continue;
    }
    if (it->get_id() == std::this_thread::get_id()) {
      it->detach();
    } else {
      it->join();
    }
    it = taskThreads_.erase(it);
  }
}

// Removes the indicator and labels, stops the timers and leaves the superview; with the labels
// gone, a later layout skips the texts. Task threads are left for the destructor.
void LumoProgressHUD::ReleaseResources() {
  if (indicator_) indicator_->RemoveFromSuperview();
  indicator_.reset();
  std::shared_ptr<UIKit::UILabel> title, detail;
  {
    std::lock_guard lock(mutex_);
    title = std::move(titleLabel_);
    detail = std::move(detailLabel_);
  }
  if (title) title->RemoveFromSuperview();
  if (detail) detail->RemoveFromSuperview();
  InvalidateTimers();
  const auto keepAlive = Self();
  RemoveFromSuperview();
}

// --- Layout and drawing --------------------------------------------------------

void LumoProgressHUD::LayoutSubviews() {
  // Every shared field is copied under one lock, so no view or label call runs while mutex_ is
  // held.
  UIView::LayoutSubviews();
  std::optional<std::string> title, detail;
  UIKit::UIFontPtr titleFont, detailFont;
  UIKit::UIColorPtr textColor;
  std::shared_ptr<UIKit::UILabel> titleLabel, detailLabel;
  CGFloat offsetX, offsetY;
  {
    std::lock_guard lock(mutex_);
    title = titleText_;
    detail = detailText_;
    titleFont = titleFont_;
    detailFont = detailFont_;
    textColor = textColor_;
    titleLabel = titleLabel_;
    detailLabel = detailLabel_;
    offsetX = offsetX_;
    offsetY = offsetY_;
  }
  const CGRect b = Bounds();
  const CGRect i = indicator_ ? indicator_->Bounds() : CGRect();
  // The box starts at the indicator's size plus kMargin: a 40x40 indicator gives an 80x80 box,
  // centred and floored to whole points with the offsets added.
  CGFloat boxWidth = i.Width() + kMargin;
  CGFloat boxHeight = i.Height() + kMargin;
  CGRect indicatorFrame{std::floor((b.Width() - i.Width()) / 2) + offsetX,
                        std::floor((b.Height() - i.Height()) / 2) + offsetY, i.Width(), i.Height()};
  if (indicator_) indicator_->SetFrame(indicatorFrame);

  if (title && titleLabel && titleFont) {
    const UIKit::CGSize line = LineSize(*title, *titleFont, b.Width());
    StyleLabel(*titleLabel, titleFont, textColor, *title);
    if (boxWidth < line.Width + kMargin) boxWidth = line.Width + kMargin;
    boxHeight += line.Height + kLineSpacing;
    // Each added line lifts the indicator by half the line's height plus 2, floored, keeping the
    // stack centred: a 26-point title lifts it 15.
    indicatorFrame.Origin.Y -= std::floor(line.Height / 2 + 2);
    if (indicator_) indicator_->SetFrame(indicatorFrame);
    CGRect titleFrame{std::floor((b.Width() - line.Width) / 2) + offsetX,
                      std::floor(indicatorFrame.Y() + indicatorFrame.Height() + kLineSpacing), line.Width,
                      line.Height};
    titleLabel->SetFrame(titleFrame);
    // Added once; later layouts only move it.
    if (titleLabel->Superview() != this) AddSubview(titleLabel);

    if (detail && detailLabel && detailFont) {
      const UIKit::CGSize detailLine = LineSize(*detail, *detailFont, b.Width());
      StyleLabel(*detailLabel, detailFont, UIColor::WhiteColor(), *detail);
      // Compared without the margin: a detail line only a little wider than
      // the title's box keeps the box as it is.
      if (boxWidth < detailLine.Width) boxWidth = detailLine.Width + kMargin;
      boxHeight += detailLine.Height + kLineSpacing;
      const CGFloat up = std::floor(detailLine.Height / 2 + 2);
      indicatorFrame.Origin.Y -= up;
      if (indicator_) indicator_->SetFrame(indicatorFrame);
      titleFrame.Origin.Y -= up;
      titleLabel->SetFrame(titleFrame);
      detailLabel->SetFrame({std::floor((b.Width() - detailLine.Width) / 2) + offsetX,
                             titleFrame.Y() + titleFrame.Height() + kLineSpacing, detailLine.Width,
                             detailLine.Height});
      if (detailLabel->Superview() != this) AddSubview(detailLabel);
    }
  }
  {
    std::lock_guard lock(mutex_);
    // Stored for DrawRect, which reads the size under the lock, so drawing uses the latest
    // layout's box.
    boxWidth_ = static_cast<float>(boxWidth);
    boxHeight_ = static_cast<float>(boxHeight);
  }
  ApplyOrientation();
}

// Fill and stroke use one box, centred on the bounds plus the offsets like the indicator but not
// floored; a null box or border colour skips that pass.
void LumoProgressHUD::DrawRect(const CGRect&) {
  auto* context = UIKit::UIGraphicsGetCurrentContext();
  if (!context) return;
  CGFloat boxWidth, boxHeight, offsetX, offsetY;
  UIKit::UIColorPtr fill, stroke;
  {
    std::lock_guard lock(mutex_);
    boxWidth = boxWidth_;
    boxHeight = boxHeight_;
    offsetX = offsetX_;
    offsetY = offsetY_;
    fill = boxColor_;
    stroke = borderColor_;
  }
  const CGRect b = Bounds();
  const CGRect box{(b.Width() - boxWidth) / 2 + offsetX, (b.Height() - boxHeight) / 2 + offsetY, boxWidth,
                   boxHeight};
  if (fill) {
    AddBoxPath(*context, box);
    fill->SetFill(*context);
    context->FillPath();
  }
  if (stroke) {
    AddBoxPath(*context, box);
    stroke->SetStroke(*context);
    context->StrokePath();
  }
}

}  // namespace QuorvelsLib

#pragma once
// The translucent progress box laid over the application's first window
// while work runs: a rounded grey box in the middle holding an indicator (a
// large spinner, a round progress view or the caller's view), an optional
// title line and an optional detail line.
//
// Use: make one with std::make_shared (on the main thread), set the texts,
// Show(true); later, from whatever thread the work ends on, Hide(true).
// After the fade-out the HUD is finished: alpha 0, IsFinished(), the
// WasHidden handlers have run, and it has left the window.
//
// Timeline (on Foundation::CurrentClock()): Show fades in over 0.40 s, at
// once or, with a grace time, when the grace timer fires while a task runs
// (ShowForTask); Hide waits out what is left of the minimum show time, then
// fades to alpha 0.02 over 0.40 s and finishes 0.40 s later. Hide(false)
// finishes at once. Each show finishes at most once.
//
// Threads: any thread may call the setters, Show and Hide. The fields sit
// under one mutex that is never held while view work runs or is posted;
// view work (the window, labels, indicator, fades, timers, and the decision
// Hide makes) runs on the main thread, inline when the caller is there and
// otherwise posted to the main queue, so one thread's calls apply in the
// order it made them. Posted work reads the fields when it runs and keeps
// the HUD alive, so a caller may drop its pointer right after Hide.
// Construction, LayoutSubviews, DrawRect and ReleaseResources run on the
// main thread. WasHidden handlers run on the main thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"
#include "QuorvelsLib/LumoProgressHUDMode.h"

namespace QuorvelsLib {

class LumoProgressHUD : public UIKit::UIView {
 public:
  using WasHiddenHandler = std::function<void(LumoProgressHUD& sender)>;
  using TaskAction = std::function<void()>;

  static constexpr double kFadeSeconds = 0.40;
  // The title a loading screen gives its box (a new HUD has none).
  static constexpr std::string_view kDefaultTitle = "Loading";

  // Over the key window's bounds (the main screen's when there is none).
  LumoProgressHUD(UIKit::ViewKey key);
  explicit LumoProgressHUD(UIKit::ViewKey key, const UIKit::UIWindow& window);
  explicit LumoProgressHUD(UIKit::ViewKey key, const UIKit::UIView& view);
  explicit LumoProgressHUD(UIKit::ViewKey key, const UIKit::CGRect& frame);
  ~LumoProgressHUD() override;

  // Texts: a change (null allowed) updates the label on the main thread;
  // an equal text changes nothing.
  std::optional<std::string> TitleText() const;
  void SetTitleText(std::optional<std::string> text);
  std::optional<std::string> DetailText() const;
  void SetDetailText(std::optional<std::string> text);

  // The indicator kind; a change rebuilds the indicator on the main thread.
  LumoProgressHUDMode Mode();
  void SetMode(LumoProgressHUDMode mode);
  // 0..1, shown in round-progress mode.
  float Progress() const;
  void SetProgress(float progress);

  // Plain stores, used at the next rebuild, layout or drawing.
  std::shared_ptr<UIKit::UIView> CustomView() const;
  void SetCustomView(std::shared_ptr<UIKit::UIView> view);
  UIKit::UIColorPtr BoxColor() const;
  void SetBoxColor(UIKit::UIColorPtr color);
  UIKit::UIColorPtr BorderColor() const;
  void SetBorderColor(UIKit::UIColorPtr color);
  UIKit::UIColorPtr TextColor() const;
  void SetTextColor(UIKit::UIColorPtr color);
  UIKit::UIFontPtr TitleFont() const;
  void SetTitleFont(UIKit::UIFontPtr font);
  UIKit::UIFontPtr DetailFont() const;
  void SetDetailFont(UIKit::UIFontPtr font);
  float OffsetX() const;
  void SetOffsetX(float offset);
  float OffsetY() const;
  void SetOffsetY(float offset);
  // Seconds before the HUD becomes visible; it then shows only while a task
  // of ShowForTask runs.
  float GraceTime() const;
  void SetGraceTime(float seconds);
  // Least seconds the HUD stays visible once it has faded in.
  float MinimumShowTime() const;
  void SetMinimumShowTime(float seconds);
  // The box colour's alpha; read once, at construction.
  float Opacity() const;
  void SetOpacity(float opacity);
  TaskAction Task() const;
  void SetTask(TaskAction action);

  // State the HUD keeps for itself.
  std::shared_ptr<UIKit::UILabel> TitleLabel() const;
  std::shared_ptr<UIKit::UILabel> DetailLabel() const;
  std::shared_ptr<Foundation::NSTimer> GraceTimer() const;
  std::shared_ptr<Foundation::NSTimer> MinimumShowTimer() const;
  // The box size the last layout computed.
  float BoxWidth() const;
  float BoxHeight() const;
  // When the HUD last faded in (monotonic clock).
  std::optional<Foundation::MonoTime> ShownAt() const;
  // The animated flag of the last Show or Hide.
  bool Animated() const;
  bool TaskRunning() const;
  bool IsFinished() const;

  // Handlers run, in the order added, when a show finishes.
  void AddWasHiddenHandler(WasHiddenHandler handler);

  // Puts the HUD on the first window and fades it in (see the timeline).
  // A hide still waiting out the minimum show time or fading out is
  // cancelled: the box stays (back at alpha 1 at once, grace time or not)
  // until the next hide. Without a window it logs and shows nothing.
  void Show(bool animated);
  // Fades the HUD out and finishes it (see the timeline); cancels a pending
  // grace timer.
  void Hide(bool animated);
  // Runs `action` on a worker thread of its own and shows the HUD while it
  // runs; the HUD hides when the action returns or throws (logged). A call
  // while an earlier task runs starts its task beside it, and the HUD hides
  // when the last one ends. Each thread is joined on the main thread once its
  // action has returned (never while it runs), or by the destructor.
  void ShowForTask(TaskAction action, bool animated);
  // Lets go of the indicator, labels and timers and leaves the window.
  // Main thread.
  virtual void ReleaseResources();

  void LayoutSubviews() override;
  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  // The HUD itself for posted work and timers; null only while it is being
  // constructed (when work runs inline on the main thread anyway).
  std::shared_ptr<LumoProgressHUD> Self();
  // Runs `work` on the main thread, keeping the HUD alive until it ran.
  void OnMainThread(std::function<void(LumoProgressHUD&)> work);

  void Initialize();
  void ChangeText(bool title, std::optional<std::string> text);
  // Rebuilds the indicator for the mode on the main thread.
  void QueueRebuild();
  void RebuildIndicator();
  void ApplyProgress();
  void ApplyOrientation();
  void UpdateLabel(bool title);
  void ShowNow(bool animated);
  void HideNow(bool animated);
  // Main thread: stops a hide of this show that has not finished (its
  // minimum-show timer or its fade-out); true when there was one.
  bool CancelHide();
  void FadeIn(bool animated);
  void FadeOut(bool animated);
  void OnGraceElapsed();
  // Main thread: starts `task` on a thread of its own.
  void StartTaskThread(TaskAction task);
  // Main thread: the task on thread `worker` has returned.
  void OnTaskFinished(std::thread::id worker);
  void Finish();
  void InvalidateTimers();
  // Joins the task thread `only` (it has finished its action), or all of
  // them (the destructor); detaches the calling thread's own.
  void JoinTaskThreads(std::optional<std::thread::id> only);

  // A field read or written under mutex_.
  template <typename T>
  T Read(const T& field) const {
    std::lock_guard lock(mutex_);
    return field;
  }
  template <typename T>
  void Write(T& field, T value) {
    std::lock_guard lock(mutex_);
    field = std::move(value);
  }

  mutable std::mutex mutex_;
  // Guarded by mutex_:
  std::optional<std::string> titleText_;
  std::optional<std::string> detailText_;
  std::optional<LumoProgressHUDMode> mode_;
  float progress_ = 0;
  std::shared_ptr<UIKit::UIView> customView_;
  UIKit::UIColorPtr boxColor_;
  UIKit::UIColorPtr borderColor_;
  UIKit::UIColorPtr textColor_;
  UIKit::UIFontPtr titleFont_;
  UIKit::UIFontPtr detailFont_;
  float offsetX_ = 0;
  float offsetY_ = 0;
  float graceTime_ = 0;
  float minimumShowTime_ = 0;
  float opacity_ = 0.9f;
  TaskAction taskAction_;
  float boxWidth_ = 0;
  float boxHeight_ = 0;
  std::optional<Foundation::MonoTime> shownAt_;
  bool animated_ = false;
  int runningTasks_ = 0;  // started by ShowForTask, not yet finished
  bool isFinished_ = false;
  std::shared_ptr<Foundation::NSTimer> graceTimer_;
  std::shared_ptr<Foundation::NSTimer> minimumShowTimer_;
  std::shared_ptr<UIKit::UILabel> titleLabel_;
  std::shared_ptr<UIKit::UILabel> detailLabel_;
  std::vector<WasHiddenHandler> wasHidden_;

  // Main thread only:
  std::shared_ptr<UIKit::UIView> indicator_;
  std::shared_ptr<Foundation::NSTimer> fadeOutTimer_;
  std::vector<std::thread> taskThreads_;  // started, not yet joined
};

}  // namespace QuorvelsLib

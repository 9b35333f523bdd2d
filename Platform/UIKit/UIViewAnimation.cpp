/*
 * Keeps one process-wide stack of open animation blocks: BeginAnimations pushes a block, the
 * SetAnimation calls tune only the innermost one, and CommitAnimations pops it. While a block is
 * open and both the enabled and interpolate flags are set, Capture records each layer property's
 * presentation value the first time it changes inside the block. At commit, every recorded value
 * that now differs from the layer's model value becomes a layer animation from the old value to
 * the new one. The did-stop and completion callbacks then run on a timer after delay plus
 * duration, or on the main run loop's next turn when nothing moves.
 */
#include "Platform/UIKit/UIViewAnimation.h"

#include <chrono>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {
namespace {

using QuartzCore::CAAnimatableProperty;
using QuartzCore::CAAnimationValue;
using QuartzCore::CALayer;

// The layer is held weakly, so a layer destroyed before commit is skipped rather than kept alive;
// `from` is the value drawn at the first capture.
struct CapturedChange {
  std::weak_ptr<CALayer> layer;
  CAAnimatableProperty property;
  CAAnimationValue from;
};

struct Block {
  std::string id;
  double duration = 0.2;
  double delay = 0;
  UIViewAnimationCurve curve = UIViewAnimationCurve::EaseInOut;
  std::function<void(const std::string&, bool)> didStop;
  std::function<void(bool)> completion;
  std::vector<CapturedChange> changes;
};

// `open` works as a stack: nested BeginAnimations calls push, and each commit pops the innermost
// block, so captures always go to the block begun last.
struct State {
  std::vector<Block> open;
  bool enabled = true;
  bool interpolate = false;
};

State& TheState() {
  static State state;
  return state;
}

// EaseInOut, and any value outside the named cases, falls through to EaseInEaseOut.
QuartzCore::CAMediaTimingFunction Timing(UIViewAnimationCurve curve) {
  switch (curve) {
    case UIViewAnimationCurve::EaseIn: return QuartzCore::CAMediaTimingFunction::EaseIn;
    case UIViewAnimationCurve::EaseOut: return QuartzCore::CAMediaTimingFunction::EaseOut;
    case UIViewAnimationCurve::Linear: return QuartzCore::CAMediaTimingFunction::Linear;
    case UIViewAnimationCurve::EaseInOut: break;
  }
  return QuartzCore::CAMediaTimingFunction::EaseInEaseOut;
}

// Negative seconds clamp to zero, so a delay of -0.5 starts at once; duration_cast truncates to
// the tick of Foundation::Duration.
Foundation::Duration Seconds(double seconds) {
  return std::chrono::duration_cast<Foundation::Duration>(std::chrono::duration<double>(std::max(seconds, 0.0)));
}

}  // namespace

void ViewAnimation::Capture(CALayer& layer, CAAnimatableProperty property) {
  State& state = TheState();
  // With interpolation off or animations disabled nothing is recorded, and the new value simply
  // shows.
  if (state.open.empty() || !state.enabled || !state.interpolate) return;
  Block& block = state.open.back();
  for (const CapturedChange& change : block.changes) {
    if (change.property == property && change.layer.lock().get() == &layer) return;  // the first value counts
  }
  // weak_from_this yields an empty pointer for a layer not owned by a shared_ptr; such a change is
  // then dropped at commit.
  block.changes.push_back({layer.weak_from_this(), property, layer.PresentationValue(property)});
}

void UIView::BeginAnimations(std::string animationId) {
  Foundation::AssertMainThread();
  Block block;
  block.id = std::move(animationId);
  TheState().open.push_back(std::move(block));
}

void UIView::SetAnimationDuration(double seconds) {
  if (!TheState().open.empty()) TheState().open.back().duration = seconds;
}

void UIView::SetAnimationDelay(double seconds) {
  if (!TheState().open.empty()) TheState().open.back().delay = seconds;
}

void UIView::SetAnimationCurve(UIViewAnimationCurve curve) {
  if (!TheState().open.empty()) TheState().open.back().curve = curve;
}

void UIView::SetAnimationDidStop(std::function<void(const std::string&, bool)> callback) {
  if (!TheState().open.empty()) TheState().open.back().didStop = std::move(callback);
}

void UIView::CommitAnimations() {
  Foundation::AssertMainThread();
  State& state = TheState();
  if (state.open.empty()) return;
  // The block is moved out before pop_back; its callbacks are then moved into `finish` so they
  // outlive the local block.
  Block block = std::move(state.open.back());
  state.open.pop_back();
  auto finish = [id = block.id, didStop = std::move(block.didStop), completion = std::move(block.completion)] {
    if (didStop) didStop(id, true);
    if (completion) completion(true);
  };
  // With nothing to move, the delay is ignored as well and the callbacks come on the next run loop
  // turn.
  const bool moves = state.interpolate && state.enabled && block.duration > 0;
  if (!moves) {
    // Applied at once; the callbacks still come after the caller's code, as
    // they would at the end of a real animation.
    Foundation::NSRunLoop::Main().InvokeAsync(std::move(finish));
    return;
  }
  // Every animation of the block shares one start time; for example, a delay of 0.5 starts them
  // all half a second from now.
  const auto begin = Foundation::CurrentClock().Now() + Seconds(block.delay);
  const auto length = Seconds(block.duration);
  for (CapturedChange& change : block.changes) {
    const auto layer = change.layer.lock();
    if (!layer) continue;
    CAAnimationValue to = layer->ModelValue(change.property);
    // A property set and then set back to its first value adds no animation.
    if (to == change.from) continue;
    layer->AddAnimation({change.property, std::move(change.from), std::move(to), begin, length, Timing(block.curve)});
  }
  // The timer fires once after delay plus duration (0.5 + 0.2 = 0.7 seconds), and `finished` is
  // always passed as true.
  Foundation::NSTimer::ScheduledTimer(Seconds(block.delay) + length, false, std::move(finish));
}

void UIView::Animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
  Animate(duration, 0, UIViewAnimationOptionNone, animations, std::move(completion));
}

void UIView::Animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                     std::function<void(bool)> completion) {
  BeginAnimations();
  SetAnimationDuration(duration);
  SetAnimationDelay(delay);
  // Bits 16 and 17 of `options` choose the curve; for example, 0x20000 gives (0x20000 >> 16) & 3 =
  // 2.
  SetAnimationCurve(static_cast<UIViewAnimationCurve>((options >> 16) & 3));
  // This relies on BeginAnimations above having just pushed the innermost block.
  TheState().open.back().completion = std::move(completion);
  // The changes are made while this block is innermost, so Capture records them into it.
  if (animations) animations();
  CommitAnimations();
}

void UIView::SetAnimationsEnabled(bool enabled) { TheState().enabled = enabled; }
bool UIView::AreAnimationsEnabled() { return TheState().enabled; }
void UIView::SetAnimationsInterpolate(bool interpolate) { TheState().interpolate = interpolate; }
bool UIView::AnimationsInterpolate() { return TheState().interpolate; }

}  // namespace UIKit

#pragma once
// The bookkeeping behind UIView's animation calls: the stack of open
// animation blocks, the changes captured inside them, and what happens at
// commit (layer animations and a timer in an interactive window; completion
// on the main queue's next turn headless). Used by UIView only.

#include "Platform/CoreGraphics/CALayer.h"

namespace UIKit::ViewAnimation {

// When a block is open and animations are enabled, remembers the drawn
// value of `property` before the caller changes it.
void Capture(QuartzCore::CALayer& layer, QuartzCore::CAAnimatableProperty property);

}  // namespace UIKit::ViewAnimation

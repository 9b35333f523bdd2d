#pragma once
// Stands in for the platform's spinner: twelve spokes around a centre, one
// of three styles (large white 37 x 37, white or grey 20 x 20). While it
// animates in an interactive window the spokes turn twelve steps a second;
// headless the picture stands still. Hidden when stopped unless told
// otherwise. Main thread only.

#include <memory>

#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

enum class UIActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class UIActivityIndicatorView : public UIView {
 public:
  explicit UIActivityIndicatorView(ViewKey key,
                                   UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
  ~UIActivityIndicatorView() override;

  UIActivityIndicatorViewStyle Style() const noexcept { return style_; }
  void SetStyle(UIActivityIndicatorViewStyle style);
  bool HidesWhenStopped() const noexcept { return hidesWhenStopped_; }
  void SetHidesWhenStopped(bool hides);
  void StartAnimating();
  void StopAnimating();
  bool IsAnimating() const noexcept { return animating_; }

  CGSize SizeThatFits(CGSize size) const override;
  void DrawRect(const CGRect& rect) override;
  void DidMoveToWindow() override;

 private:
  void UpdateTimer();

  UIActivityIndicatorViewStyle style_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
  int step_ = 0;
  std::shared_ptr<Foundation::NSTimer> timer_;
};

}  // namespace UIKit

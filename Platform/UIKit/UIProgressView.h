#pragma once
// Stands in for the platform's progress bar: a fraction 0..1 drawn as a
// filled track, 9 points high. Main thread only.

#include "Platform/UIKit/UIView.h"

namespace UIKit {

enum class UIProgressViewStyle { Default = 0, Bar = 1 };

class UIProgressView : public UIView {
 public:
  explicit UIProgressView(ViewKey key, const CGRect& frame = {});
  explicit UIProgressView(ViewKey key, UIProgressViewStyle style);

  float Progress() const noexcept { return progress_; }
  // Clamped to 0..1.
  void SetProgress(float progress);
  UIProgressViewStyle ProgressViewStyle() const noexcept { return style_; }

  CGSize SizeThatFits(CGSize size) const override { return {size.Width, 9}; }
  void DrawRect(const CGRect& rect) override;

 private:
  float progress_ = 0;
  UIProgressViewStyle style_ = UIProgressViewStyle::Default;
};

}  // namespace UIKit

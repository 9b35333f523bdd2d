#pragma once
// The section index strip a table shows along its right edge: its titles
// spread from top to bottom; touching or sliding over it reports the title
// under the finger (the table then scrolls to that title's section). Used by
// UITableView. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UITableViewIndex : public UIView {
 public:
  UITableViewIndex(ViewKey key);

  const std::vector<std::string>& Titles() const noexcept { return titles_; }
  void SetTitles(std::vector<std::string> titles);
  void SetHandler(std::function<void(int index)> handler) { handler_ = std::move(handler); }
  // The title at `y` (bounds coordinates), clamped to the first and last.
  int IndexAt(CGFloat y) const;

  void TouchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void TouchesCancelled(const UITouchSet& touches, const UIEvent* event) override;
  void DrawRect(const CGRect& rect) override;

 private:
  void Touched(const UITouchSet& touches);

  std::vector<std::string> titles_;
  std::function<void(int)> handler_;
  int lastIndex_ = -1;
};

}  // namespace UIKit

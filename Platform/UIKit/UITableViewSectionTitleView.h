#pragma once
// The header or footer a table makes for a section title: in a plain table
// a grey-blue strip with the title in bold white, in a grouped one the title
// in bold slate on the table's ground, set in from the edges. Used by
// UITableView. Main thread only.

#include <memory>
#include <string>

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

namespace UIKit {

class UITableViewSectionTitleView : public UIView {
 public:
  UITableViewSectionTitleView(ViewKey key, std::string title, bool grouped, bool footer);

  const std::shared_ptr<UILabel>& Label() const noexcept { return label_; }
  void LayoutSubviews() override;
  void DrawRect(const CGRect& rect) override;

 private:
  std::shared_ptr<UILabel> label_;
  bool grouped_;
};

}  // namespace UIKit

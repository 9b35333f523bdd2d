#pragma once
// The hour grid of the day calendar: for each of 26 hour slots a bold hour
// label, a morning or afternoon suffix, a solid line on the hour and a
// dashed one on the half hour (noon has its word and no lines; the last
// slot no half-hour line). Main thread only.

#include <array>
#include <optional>
#include <string>

#include "Platform/UIKit/UIView.h"

namespace QuorvelsLib::DayCalendar {

class TimeLineView : public UIKit::UIView {
 public:
  static constexpr std::size_t SlotCount = 26;
  using Labels = std::array<std::string, SlotCount>;

  explicit TimeLineView(UIKit::ViewKey key, const UIKit::CGRect& frame) : UIView(key, frame) {}

  // Built on first use and kept.
  const Labels& TimeLabels();
  const Labels& PeriodLabels();

  void DrawRect(const UIKit::CGRect& rect) override;

 private:
  std::optional<Labels> timeLabels_;
  std::optional<Labels> periodLabels_;
};

}  // namespace QuorvelsLib::DayCalendar

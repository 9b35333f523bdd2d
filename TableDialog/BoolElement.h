#pragma once
// The base of the on/off rows: a caption, an optional detail and a value.
// ValueChanged is raised only when SetValue changes the value, so setting
// the value a row already has is silent. Main thread only.

#include <optional>
#include <string>

#include "TableDialog/Element.h"
#include "TableDialog/EventHandlers.h"

namespace TableDialog {

class BoolElement : public Element {
 public:
  static constexpr std::string_view kOnSummary = "On";
  static constexpr std::string_view kOffSummary = "Off";

  BoolElement(std::optional<std::string> caption, bool value) : Element(std::move(caption)), value_(value) {}
  BoolElement(std::optional<std::string> caption, std::string detail, bool value)
      : Element(std::move(caption), std::move(detail)), value_(value) {}

  bool Value() const noexcept { return value_; }
  void SetValue(bool value);
  EventHandlers<>& ValueChanged() noexcept { return valueChanged_; }

  std::string Summary() const override { return std::string(value_ ? kOnSummary : kOffSummary); }
  std::optional<bool> CheckedState() const override { return value_; }

 private:
  EventHandlers<> valueChanged_;
  bool value_;
};

}  // namespace TableDialog

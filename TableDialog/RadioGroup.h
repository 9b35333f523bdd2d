#pragma once
// A group of which one choice is selected: Selected is the choice number
// (as RootElement::Prepare numbers the radio rows) and Text the value key of
// the chosen row for rows that are chosen by key. Main thread only.

#include <string>
#include <utility>

#include "TableDialog/Group.h"

namespace TableDialog {

class RadioGroup : public Group {
 public:
  RadioGroup(std::string key, std::string text) : Group(std::move(key)), text_(std::move(text)) {}
  RadioGroup(std::string key, int selected) : Group(std::move(key)), selected_(selected) {}
  // No key.
  explicit RadioGroup(std::string text) : Group({}), text_(std::move(text)) {}
  explicit RadioGroup(int selected) : Group({}), selected_(selected) {}

  const std::string& Text() const noexcept { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int Selected() const noexcept { return selected_; }
  void SetSelected(int selected) noexcept { selected_ = selected; }

 private:
  std::string text_;
  int selected_ = 0;
};

}  // namespace TableDialog

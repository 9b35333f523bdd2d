#pragma once
// What DialogViewController::SearchTextChanged tells its handlers: the text
// the search bar now holds.

#include <string>
#include <utility>

namespace TableDialog {

class SearchChangedEventArgs {
 public:
  explicit SearchChangedEventArgs(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const noexcept { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace TableDialog

#pragma once
// What a root's rows belong to when they form a choice list: a plain group
// (check boxes, counted in the root's cell) or, derived, a radio group.
// Plain values, main thread only.

#include <string>
#include <utility>

namespace TableDialog {

class Group {
 public:
  explicit Group(std::string key) : key_(std::move(key)) {}
  virtual ~Group() = default;

  const std::string& Key() const noexcept { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }

 private:
  std::string key_;
};

}  // namespace TableDialog

#pragma once
// What the sign-in and settings screens' events carry: the client that has
// just signed in (AppState::CurrentAccount by then).

#include <memory>
#include <utility>

namespace Melodeck {

class MusicServiceBase;

class ApiEventArgs {
 public:
  explicit ApiEventArgs(std::shared_ptr<MusicServiceBase> value = {}) : value_(std::move(value)) {}

  const std::shared_ptr<MusicServiceBase>& Value() const noexcept { return value_; }
  void SetValue(std::shared_ptr<MusicServiceBase> value) { value_ = std::move(value); }

 private:
  std::shared_ptr<MusicServiceBase> value_;
};

}  // namespace Melodeck

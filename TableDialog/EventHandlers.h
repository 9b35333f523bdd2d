#pragma once
// A list of handlers for one event of a toolkit object: handlers are added
// with Add, which answers a token, and removed with that token. Raise calls
// the handlers in the order they were added, over a copy of the list, so a
// handler may add or remove handlers (the change counts from the next
// Raise). Main thread only: nothing here locks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace TableDialog {

// Names one added handler; 0 is never handed out.
using EventToken = std::uint64_t;

template <typename... Args>
class EventHandlers {
 public:
  using Handler = std::function<void(Args...)>;

  // An empty handler is not added (the answer is 0).
  EventToken Add(Handler handler) {
    if (!handler) return 0;
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
  }
  // Unknown tokens (and 0) are ignored.
  void Remove(EventToken token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
  }
  bool HasHandlers() const noexcept { return !handlers_.empty(); }
  std::size_t Count() const noexcept { return handlers_.size(); }
  void Raise(Args... args) const {
    const auto handlers = handlers_;
    for (const auto& entry : handlers) entry.second(args...);
  }

 private:
  std::vector<std::pair<EventToken, Handler>> handlers_;
  EventToken lastToken_ = 0;
};

}  // namespace TableDialog

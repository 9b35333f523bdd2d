#pragma once
// Asks the user for the answer to the service's second sign-in step.
//
// The sign-in screens implement it with a text-field alert; tests answer it
// by script. Ask runs on the main thread and must not block: it shows the
// question and later calls `answered` once, on the main thread, with the
// text the user confirmed, or nullopt when the user cancelled.

#include <functional>
#include <optional>
#include <string>

namespace Melodeck {

class ChallengePrompt {
 public:
  using Answered = std::function<void(std::optional<std::string> answer)>;

  virtual ~ChallengePrompt() = default;
  virtual void Ask(Answered answered) = 0;
};

}  // namespace Melodeck

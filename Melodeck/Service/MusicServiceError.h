#pragma once
// The errors the service client raises itself. Transport failures arrive as
// Net::HttpException, JSON faults as nlohmann::json exceptions.

#include <stdexcept>
#include <string>

namespace Melodeck {

class MusicServiceError : public std::runtime_error {
 public:
  enum class Kind {
    NoReply,        // the service sent nothing (or could not be reached)
    BadReply,       // a reply without what the request asks for
    SignInRefused,  // the service refused the account name or password
  };

  MusicServiceError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind ErrorKind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// What the operations the service client does not support raise.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace Melodeck

#pragma once
// The user's keyring on the desktop (the Secret Service, over libsecret):
// secrets kept in the default collection under the program's own schema,
// "net.melodeck.Credential", with the attributes "service" and "account".
//
// Each call says how the keyring answered: done (found or not), no service
// (no session bus, or nothing provides the Secret Service there: the caller
// falls back), or refused (the service is there but locked, its unlock
// prompt dismissed, or it failed; the caller must not fall back to a weaker
// store for writes). Error texts from the service never carry the secret.
//
// Threads: any thread; calls block until the keyring answers (libsecret's
// own connection and context, not the program's bus thread). Never called
// on the bus thread.

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class SecretServiceKeyring {
 public:
  enum class Answer { Done, NoService, Refused };

  struct Lookup {
    Answer Status = Answer::NoService;
    std::optional<std::string> Secret;  // with Done: the secret, or none stored
    std::string Error;                  // with Refused: why, without the secret
  };
  struct Outcome {
    Answer Status = Answer::NoService;
    std::string Error;
  };

  static Lookup Find(std::string_view service, std::string_view account);
  static Outcome Store(std::string_view service, std::string_view account, std::string_view secret);
  // Done also when there was nothing to remove.
  static Outcome Remove(std::string_view service, std::string_view account);
};

}  // namespace Foundation

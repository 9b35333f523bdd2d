#pragma once
// Stands in for the platform's secure credential store: secrets (the account
// password) kept by service and account name.
//
// One file, <app root>/Private/credentials.json, mode 0600 in a 0700 folder;
// never the user-defaults files. Every call reads the file afresh (no copy of
// a secret stays in memory) and every change is written atomically before the
// call returns.
//
// Contracts: any thread; calls are serialised within the process. A damaged
// file is removed (it may hold a secret in the clear) with a log line and
// reads as empty. Never logs a secret.

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class CredentialStore {
 public:
  // The secret stored for (service, account); nullopt when there is none or
  // the file cannot be read (logged).
  static std::optional<std::string> Get(std::string_view service, std::string_view account);

  // Stores `secret` for (service, account), replacing any earlier one.
  // Throws std::system_error when it cannot be written; then nothing changed.
  static void Replace(std::string_view service, std::string_view account, std::string_view secret);

  // Removes the secret for (service, account); returns whether there was one.
  // Throws std::system_error when the file cannot be written.
  static bool Delete(std::string_view service, std::string_view account);
};

}  // namespace Foundation

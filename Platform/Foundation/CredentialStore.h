#pragma once
// Stands in for the platform's secure credential store: secrets (the account
// password) kept by service and account name.
//
// Where the user's keyring answers on the session bus (the Secret Service,
// SecretServiceKeyring), the secrets live there and nowhere else. Without
// one (no session bus, or no Secret Service on it: headless machines, CI)
// they live in one file, <app root>/Private/credentials.json, mode 0600 in a
// 0700 folder; never the user-defaults files. A secret found in the file
// while the keyring answers moves into the keyring and then leaves the file
// (each step atomic; nothing is lost when either fails). A keyring that is
// there but locked or refuses is logged once per process and the secret is
// not written to the file instead: a store then keeps nothing (the next
// sign-in asks again) and reports no error.
//
// Every call reads afresh (no copy of a secret stays in memory) and every
// change is made before the call returns.
//
// Contracts: any thread, blocking while the keyring answers (never on the
// bus thread); calls are serialised within the process. A damaged file is
// removed (it may hold a secret in the clear) with a log line and reads as
// empty. Never logs a secret.

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class CredentialStore {
 public:
  // The secret stored for (service, account); nullopt when there is none or
  // it cannot be read (logged). A locked keyring leaves a file's secret
  // readable where it is.
  static std::optional<std::string> Get(std::string_view service, std::string_view account);

  // Stores `secret` for (service, account), replacing any earlier one.
  // Throws std::system_error when the file cannot be written; then nothing
  // changed.
  static void Replace(std::string_view service, std::string_view account, std::string_view secret);

  // Removes the secret for (service, account); returns whether there was one.
  // Throws std::system_error when the file cannot be written.
  static bool Delete(std::string_view service, std::string_view account);
};

}  // namespace Foundation

#pragma once
// One sign-in started from the sign-in or settings screen, from the typed
// values to the stored account.
//
// Which client signs in: with no current client, a new one on the account's
// cookie file, current at once (the next attempt reuses it, as the
// stored-account sign-in does); for the current client's own account (the
// same cookie file) that client; for another account a new client on that
// account's cookie file, made current only once its sign-in has succeeded
// (AccountChange sets the old account's state aside meanwhile and gives it
// back on failure). A session kept in the cookie store from an earlier
// sign-in lets a client in without the password, so it stands only for the
// stored name and password: other values go through the whole exchange,
// with the kept session (cookies and token) set aside and given back when
// it fails. A sign-in of the same client still under way (the stored
// account's at start-up) is waited for first, so neither writes its session
// over the other's.
//
// Success: the credentials are stored first (a store that fails counts as a
// failure), then the client is current. Failure (a refusal, a cancelled
// second step, a service that cannot be reached, a failed store) leaves the
// current client, the settings and every cookie file as they were.
//
// Threads: Start on the main thread. The exchange runs on a thread-pool item
// (joined at exit with the pool), never on the main thread, which a second
// sign-in step asks on; `finished` gets the outcome on the main thread and is
// released there (it may hold views).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Melodeck {

class SignInAttempt {
 public:
  struct Credentials {
    std::string AccountName;
    std::string Password;
  };
  struct Outcome {
    bool SignedIn = false;
    // Why it failed, for the error alert: never holds the password.
    std::string Error;
  };
  using Finished = std::function<void(const Outcome& outcome)>;

  SignInAttempt() = delete;

  // The values an attempt uses: the account name with white space cut from
  // both ends, the password as typed; none when either is empty.
  static std::optional<Credentials> Validate(std::string_view accountName, std::string_view password);
  // Queues the attempt; false (nothing queued, `finished` not called) when
  // the pool is shutting down.
  static bool Start(Credentials credentials, Finished finished);
  // The attempt itself, on the calling (worker) thread.
  static Outcome Run(const Credentials& credentials);
};

}  // namespace Melodeck

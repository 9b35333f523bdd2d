/*
 * Starts gnome-keyring-daemon in the background through the shell, with HOME and the XDG folders
 * pointed inside `home` and its password fed on standard input. It keeps the daemon's process id,
 * then polls the session bus until the Secret Service answers; the destructor kills that process.
 * The static helpers run gdbus or secret-tool through RunCommand and read their output.
 */
#include "tests/support/TestKeyring.h"

#include <unistd.h>

#include "tests/support/CommandOutput.h"

namespace MelodeckTest {

TestKeyring::TestKeyring(const std::filesystem::path& home) {
  std::filesystem::create_directories(home / "run");
  // The XDG base-directory rules expect the runtime folder to be accessible to its owner only.
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  const std::string env = "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() +
                          "' XDG_RUNTIME_DIR='" + (home / "run").string() + "' ";
  // "& echo $!" puts the daemon in the background and prints its process id, which becomes pid_
  // for the destructor's kill.
  pid_ = RunCommand("printf keyring-test | " + env +
                    "gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 & echo $!")
             .Output;
  // Up once it answers for the default collection.
  for (int i = 0; i < 500 && !Answers(); ++i) usleep(20'000);  // the daemon's own pace
}

TestKeyring::~TestKeyring() { RunCommand("kill " + pid_); }

bool TestKeyring::Answers() {
  // A reply naming an object path with "/collection/" in it means the default alias resolves to a
  // collection. An empty or failed reply means the service is not answering.
  return RunCommand("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                    "--method org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null")
             .Output.find("/collection/") != std::string::npos;
}

void TestKeyring::Lock() {
  RunCommand("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
             "--method org.freedesktop.Secret.Service.Lock \"['/org/freedesktop/secrets/collection/login']\"");
}

std::string TestKeyring::Lookup(const std::string& service, const std::string& account) {
  // Standard error is discarded, so a lookup that finds nothing gives empty output.
  return RunCommand("secret-tool lookup service '" + service + "' account '" + account + "' 2>/dev/null").Output;
}

}  // namespace MelodeckTest

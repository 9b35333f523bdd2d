// melodeck-account: stores the account Melodeck signs in with, so a start
// opens signed in. The password is read from a file (never the command line)
// and kept, like everything here, through the program's own settings: the
// name in the user defaults, the password in the credential store, both
// under the app root the environment names (MELODECK_HOME, ...).

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "Melodeck/Core/AppFolders.h"
#include "Melodeck/Core/AppSettings.h"
#include "Platform/Foundation/AppRoot.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/PasswordFile.h"

namespace {

constexpr std::string_view kUsage =
    "usage: melodeck-account --account NAME --password-file FILE\n"
    "Stores NAME and the password on FILE's first line as the account Melodeck signs in with,\n"
    "under the app root (MELODECK_HOME, else $XDG_DATA_HOME/melodeck, else ~/.local/share/melodeck).\n";

struct Arguments {
  std::string Account;
  std::string PasswordFile;
  bool Help = false;
};

// False (usage written) when the arguments are unusable.
bool ReadArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help") {
      arguments.Help = true;
    } else if (option == "--account" && i + 1 < argc) {
      arguments.Account = argv[++i];
    } else if (option == "--password-file" && i + 1 < argc) {
      arguments.PasswordFile = argv[++i];
    } else {
      std::cerr << "melodeck-account: unknown or incomplete option " << option << '\n' << kUsage;
      return false;
    }
  }
  if (!arguments.Help && (arguments.Account.empty() || arguments.PasswordFile.empty())) {
    std::cerr << kUsage;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ReadArguments(argc, argv, arguments)) return 2;
  if (arguments.Help) {
    std::cout << kUsage;
    return 0;
  }
  try {
    const std::string password = Foundation::ReadPasswordFile(arguments.PasswordFile);
    // The program's own rules first: a link at the private folder is
    // replaced, never followed, so the password lands inside the app root,
    // and an app root another user owns is refused.
    Melodeck::AppFolders::Under(Foundation::AppRootPath().string()).PrepareFolders();
    // The password first: a name stored without its password would make the
    // next start sign in with nothing.
    Melodeck::AppSettings::SetPassword(password);
    Melodeck::AppSettings::SetUserName(arguments.Account);
    if (!Foundation::NSUserDefaults::StandardUserDefaults().Synchronize()) {
      std::cerr << "melodeck-account: the settings could not be written under "
                << Foundation::AppRootLocation().string() << '\n';
      return 1;
    }
    std::cout << "account " << arguments.Account << " stored under " << Foundation::AppRootLocation().string()
              << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "melodeck-account: " << error.what() << '\n';
    return 1;
  }
}

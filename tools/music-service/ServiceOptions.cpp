/*
 * Turns the command line into ServiceOptions. Arguments are read left to right, and per-account
 * options attach to the latest --account, or to a pending first account before any --account. The
 * checks after the loop require every account to have a password file and not both --demo and
 * --library. Numbers are range-checked, and bad input throws UsageError with a message naming the
 * option.
 */
#include "tools/music-service/ServiceOptions.h"

#include <cstdlib>
#include <filesystem>

#include "tools/music-service/DecimalNumber.h"

namespace LocalService {
namespace {

template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, Number low, Number high) {
  // Text that is not a whole number and a value out of range give the same error, which states the
  // allowed range.
  const auto value = WholeNumber<Number>(text);
  if (!value || *value < low || *value > high) {
    throw UsageError(option + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not \"" + text + "\"");
  }
  return *value;
}

double ParseSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod must use up the whole text, so "2s" is refused; the negated range test also refuses
  // NaN, since any comparison with NaN is false.
  if (text.empty() || end != text.c_str() + text.size() || !(value >= 0.05 && value <= 3600)) {
    throw UsageError("--song-seconds wants a number of seconds from 0.05 to 3600, not \"" + text + "\"");
  }
  return value;
}

}  // namespace

// Tries XDG_CACHE_HOME, then HOME/.cache, then the system temp folder; a variable that is unset or
// empty is skipped.
std::string DefaultDataFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
    return (std::filesystem::path(cache) / "melodeck-music-service").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (std::filesystem::path(home) / ".cache" / "melodeck-music-service").string();
  }
  return (std::filesystem::temp_directory_path() / "melodeck-music-service").string();
}

ServiceOptions ParseServiceOptions(const std::vector<std::string>& arguments) {
  ServiceOptions options;
  // What comes before the first --account belongs to it.
  AccountOptions first;
  // Before any --account, per-account options go to `first`, which the first --account then moves
  // into the list under its name.
  const auto owner = [&]() -> AccountOptions& { return options.Accounts.empty() ? first : options.Accounts.back(); };
  // Throws when the same per-account option was already set for the same owner.
  const auto once = [&](const std::string& option, bool given) {
    if (given) throw UsageError(option + " given twice for one account");
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Advances i past the value so the loop skips it; an option given last on the line, with no
    // value, throws instead.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(option + " wants a value");
      return arguments[++i];
    };
    if (option == "--port") {
      // Options that apply to the whole service, such as --port, may be repeated; the last one
      // wins.
      options.Port = ParseNumber<int>(option, value(), 0, 65535);
    } else if (option == "--data") {
      options.DataFolder = value();
    } else if (option == "--demo") {
      once(option, owner().DemoGiven);
      owner().DemoSongs = ParseNumber<std::uint32_t>(option, value(), 1, 2'000'000);
      owner().DemoGiven = true;
    } else if (option == "--library") {
      // An empty name counts as "not given", which is why an empty file name is refused right
      // after.
      once(option, !owner().LibraryFile.empty());
      owner().LibraryFile = value();
      if (owner().LibraryFile.empty()) throw UsageError("--library wants a file");
    } else if (option == "--account") {
      const std::string& name = value();
      if (name.empty()) throw UsageError("--account wants a name");
      // Account names must differ; the check runs before the new account is added.
      for (const auto& account : options.Accounts) {
        if (account.Name == name) throw UsageError("--account " + name + " given twice");
      }
      // The first --account takes over any options that came before it; later accounts start
      // blank.
      if (options.Accounts.empty()) {
        first.Name = name;
        options.Accounts.push_back(std::move(first));
      } else {
        AccountOptions next;
        next.Name = name;
        options.Accounts.push_back(std::move(next));
      }
    } else if (option == "--password-file") {
      once(option, !owner().PasswordFile.empty());
      owner().PasswordFile = value();
      if (owner().PasswordFile.empty()) throw UsageError("--password-file wants a file");
    } else if (option == "--page-size") {
      options.PageSize = ParseNumber<std::uint32_t>(option, value(), 1, 1'000'000);
    } else if (option == "--challenge") {
      options.Challenge = value();
      if (options.Challenge.empty()) throw UsageError("--challenge wants a code");
    } else if (option == "--song-seconds") {
      options.SongSeconds = ParseSeconds(value());
    } else if (option == "--fault") {
      // Each --fault adds one more spec, parsed by ParseFaultSpec.
      options.Faults.push_back(ParseFaultSpec(value()));
    } else if (option == "--verbose") {
      options.Verbose = true;
    } else if (option == "--help" || option == "-h") {
      options.Help = true;
    } else {
      throw UsageError("unknown option " + option);
    }
  }
  // With --help the account checks are skipped, so help works on an otherwise incomplete command
  // line; unknown options still throw inside the loop.
  if (options.Help) return options;
  if (options.Accounts.empty()) {
    throw UsageError("--account NAME and --password-file FILE are required (there is no built-in account)");
  }
  for (const auto& account : options.Accounts) {
    if (account.PasswordFile.empty()) {
      throw UsageError("--account " + account.Name + " wants its --password-file FILE after it");
    }
    if (account.DemoGiven && !account.LibraryFile.empty()) {
      throw UsageError("give --demo or --library for " + account.Name + ", not both");
    }
  }
  // The default folder is worked out only when --data was not given.
  if (options.DataFolder.empty()) options.DataFolder = DefaultDataFolder();
  return options;
}

// The default data folder shown is worked out from the environment at the time of the call.
std::string UsageText() {
  return "usage: music-service --account NAME --password-file FILE [--demo N | --library FILE]\n"
         "                     [--account NAME --password-file FILE [--demo N | --library FILE]]...\n"
         "                     [--port N] [--data DIR] [--page-size N] [--challenge CODE]\n"
         "                     [--song-seconds S] [--fault SPEC]... [--verbose]\n"
         "\n"
         "A local music-library service on 127.0.0.1 (default port 8642; 0 picks a free one).\n"
         "Prints \"port N\" and \"control-token T\" on its first two lines, then serves until\n"
         "SIGTERM or SIGINT. Each account has its own library and sessions; --password-file,\n"
         "--demo and --library belong to the --account before them (the first one when they\n"
         "come first). A library is a demo of 200 songs unless --demo or --library says\n"
         "otherwise; song files are made once into DIR (default " +
         DefaultDataFolder() +
         ").\n"
         "The password file holds the password on its first line.\n"
         "Fault switches: see tools/music-service/README.md.\n";
}

}  // namespace LocalService

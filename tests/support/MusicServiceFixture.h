#pragma once
// Runs tools/music-service for one test: starts it on a free loopback port
// with the library, account and faults the test asks for, and stops it when
// the fixture is destroyed.
//
//   MelodeckTest::MusicServiceFixture service(MelodeckTest::MusicServiceOptions::Demo(20));
//   setenv("MELODECK_SERVICE_URL", service.BaseUrl().c_str(), 1);
//   ... sign in with service.Account() / service.Password(), then:
//   service.AddFault("cut-body:after=5000,count=1");
//   EXPECT_EQ(service.RequestLog().back().Path, "/media/T000000....mp3");
//
// The protocol the service speaks is Melodeck/Service/ServiceProtocol.h;
// its switches, fault kinds and library description are in
// tools/music-service/README.md.
//
// Construction blocks until the service listens (the first start on a fresh
// data folder also encodes the tone MP3s, a few seconds) and throws
// std::runtime_error if it cannot start. The destructor stops it with SIGTERM,
// waits for it (SIGKILL after 10 s) and records a test failure when it did not
// exit cleanly, so sanitizer reports inside the service fail the test.
// Not thread-safe: use one fixture from one thread (its control calls may be
// made while other threads talk to the service).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace MelodeckTest {

// An account beside the first, with its own password and library.
struct MoreAccount {
  std::string Name = {};
  // Empty: a random password made for this fixture.
  std::string Password = {};
  // Its library description; empty: a demo library of DemoSongs songs.
  std::string LibraryJson = {};
  std::uint32_t DemoSongs = 200;
};

struct MusicServiceOptions {
  // A demo library of this many songs, unless LibraryJson is given.
  std::uint32_t DemoSongs = 200;
  // A library description (see the README), written to a file for --library.
  std::string LibraryJson;
  // Songs per library page; 0 keeps the service's default (1000).
  std::uint32_t PageSize = 0;
  // The second-step code (--challenge); empty: no challenge.
  std::string Challenge;
  // Fault switches in force from the start (--fault SPEC each).
  std::vector<std::string> Faults;
  // Length of the tone MP3s; 0 keeps the service's default (5 s).
  double SongSeconds = 0;
  std::string Account = "listener@example.test";
  // Empty: a random password made for this fixture.
  std::string Password;
  // Accounts beside the one above (--account and --password-file each).
  std::vector<MoreAccount> MoreAccounts;
  // Where the song files live; empty: one folder under the temp folder shared
  // by every test, so tone files are made once per machine.
  std::filesystem::path DataFolder;
  // Passes --verbose: one line per request on the service's stderr.
  bool Verbose = false;

  // A demo library of `songs` songs; change other members after.
  static MusicServiceOptions Demo(std::uint32_t songs) {
    MusicServiceOptions options;
    options.DemoSongs = songs;
    return options;
  }
  // The library `description` describes (the README's library description).
  static MusicServiceOptions Described(std::string description) {
    MusicServiceOptions options;
    options.LibraryJson = std::move(description);
    return options;
  }
};

// One request as the service recorded it, secrets masked as "***".
struct LoggedRequest {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  std::uint64_t Seq = 0;
  std::string Method;
  std::string Path;  // without the query
  std::string Account;  // the account the request acts as; "" for none
  Fields Query;      // decoded
  Fields Headers;    // as sent, in order
  Fields Form;       // the decoded form body (urlencoded bodies only)
  int Status = 0;    // 0 until the reply has been sent

  // The first value of a header (any case), query field or form field; "" when absent.
  std::string Header(std::string_view name) const;
  std::string QueryValue(std::string_view name) const;
  std::string FormValue(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

// Percent-escapes every byte but ASCII letters, digits and - _ . ~ (a form
// value, a query value or a path segment for requests made by hand).
std::string FormEncode(std::string_view text);

// The name and value one Set-Cookie field of a reply sets: the text before
// its first ';', split at the first '='; nullopt without '='.
std::optional<std::pair<std::string, std::string>> SetCookiePair(std::string_view field);

// What a plain-HTTP sign-in (SignIn below) yields.
struct ServiceSession {
  std::string SessionToken;  // "sid=...": appended to library paths
  std::string CookieHeader;  // "login=...; sid=...": for the stream-address request
};

class MusicServiceFixture {
 public:
  explicit MusicServiceFixture(MusicServiceOptions options = {});
  ~MusicServiceFixture();
  MusicServiceFixture(const MusicServiceFixture&) = delete;
  MusicServiceFixture& operator=(const MusicServiceFixture&) = delete;

  // "http://127.0.0.1:PORT": the value for MELODECK_SERVICE_URL.
  const std::string& BaseUrl() const noexcept { return baseUrl_; }
  int Port() const noexcept { return port_; }
  const std::string& ControlToken() const noexcept { return controlToken_; }
  const std::string& Account() const noexcept { return options_.Account; }
  const std::string& Password() const noexcept { return options_.Password; }
  // An account beside the first, by its index in MoreAccounts (its password
  // filled in).
  const MoreAccount& OtherAccount(std::size_t index) const { return options_.MoreAccounts.at(index); }
  const std::filesystem::path& DataFolder() const noexcept { return options_.DataFolder; }
  pid_t Pid() const noexcept { return pid_; }

  // The request log (control requests are not in it), optionally only the
  // requests after sequence number `since`; and emptying it.
  std::vector<LoggedRequest> RequestLog(std::uint64_t since = 0) const;
  void ClearRequestLog();
  // Waits (within Eventually's safety limit) until a request for `path` is
  // logged and not yet answered: a fault is holding it, or (a body stall) is
  // about to. Removing the fault then releases it either way. False on a miss.
  bool WaitUntilHeld(std::string_view path) const;

  // Fault switches while running; AddFault returns the id RemoveFault takes.
  // Removing or clearing faults also releases replies stalled by a fault.
  int AddFault(const std::string& spec);
  void RemoveFault(int id);
  void ClearFaults();
  // Ends every sign-in, session and stream address now.
  void ExpireSessions();

  // The library's state number (what the status request answers). These act
  // on the first account's library (Library on that of `account` if given).
  std::int32_t LibraryState() const;
  // The whole library as the service holds it: {"library_state", "songs"
  // (song objects of the protocol plus "file" and "file_size"),
  // "user_playlists", "auto_playlists"}.
  nlohmann::json Library(std::string_view account = {}) const;
  // Adds or changes a song (a library-description song object), as an edit
  // made on another device; the state number goes up by one.
  void PutSong(const nlohmann::json& song);
  // The MP3 file the service sends for a song.
  std::filesystem::path SongFile(const std::string& songId) const;

  // Signs in over plain HTTP, for tests that need a session but do not test
  // the client's sign-in. Throws std::runtime_error when refused.
  ServiceSession SignIn() const;
  // The same as another account.
  ServiceSession SignIn(std::string_view account, std::string_view password) const;

  // Stops the service now (SIGTERM, then SIGKILL after 10 s) and returns its
  // wait status; the destructor then does nothing more. Tests of a service
  // that has gone away call this.
  int Stop();
  bool Running() const noexcept { return pid_ > 0; }

 private:
  std::string Control(const std::string& method, const std::string& path, const std::string& body = {}) const;

  MusicServiceOptions options_;
  std::filesystem::path workFolder_;  // password file, library file
  pid_t pid_ = -1;
  int port_ = 0;
  std::string baseUrl_;
  std::string controlToken_;
};

}  // namespace MelodeckTest

/*
 * Runs the music-service binary as a child process for tests and talks to it over HTTP on
 * loopback. The constructor writes passwords and libraries into a fresh temporary folder, forks
 * and execs with stdout on a pipe, then reads the port and control token printed first. Stop and
 * the destructor end the child with SIGTERM, then SIGKILL. Control sends token-carrying requests
 * to the /control endpoints used by the log, fault, session and library helpers. SignIn walks the
 * public sign-in pages for cookies.
 */
#include "tests/support/MusicServiceFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/AsciiText.h"
#include "tests/support/Eventually.h"

namespace MelodeckTest {
namespace {

namespace P = Melodeck::Protocol;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The start limit covers the whole wait for both start lines; the stop limit is how long Stop
// waits after SIGTERM before SIGKILL.
constexpr auto StartTimeout = std::chrono::seconds(120);
constexpr auto StopTimeout = std::chrono::seconds(10);

// Returns the first matching field's value, compared without ASCII case when anyCase is set. A
// missing field and an empty value both give an empty string.
std::string FirstValue(const LoggedRequest::Fields& fields, std::string_view name, bool anyCase) {
  for (const auto& [fieldName, value] : fields) {
    if (anyCase ? Foundation::AsciiEqualsIgnoringCase(fieldName, name) : fieldName == name) return value;
  }
  return {};
}

std::string RandomPassword() {
  static constexpr char Letters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::string password = "pw-";
  // sizeof Letters - 1 leaves out the closing NUL, so each character is device() modulo 57.
  for (int i = 0; i < 20; ++i) password.push_back(Letters[device() % (sizeof Letters - 1)]);
  return password;
}

// mkdtemp fills in the trailing XXXXXX in place and creates the folder, writing through the
// std::string's mutable data.
fs::path MakeWorkFolder() {
  std::string pattern = (fs::temp_directory_path() / "melodeck-service-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder for music-service");
  return pattern;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// E.g. a normal exit with 3 gives "exit status 3", and death by SIGKILL gives "signal 9".
std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

// Reads the service's first two lines ("port N", "control-token T").
std::string ReadStartLines(int fd, pid_t pid) {
  std::string text;
  const auto deadline = Clock::now() + StartTimeout;
  while (std::count(text.begin(), text.end(), '\n') < 2) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) throw std::runtime_error("music-service did not start in time");
    pollfd descriptor{fd, POLLIN, 0};
    // Waits at most one second per poll so the deadline is rechecked while the child prints
    // nothing. EINTR and timeouts go round again.
    const int ready = poll(&descriptor, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) throw std::runtime_error("cannot read music-service's output");
    if (ready <= 0) continue;
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // On end of file or a read error, the child is reaped with a blocking wait and its status goes
    // into the message.
    if (got <= 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      throw std::runtime_error("music-service ended before it listened (" + Describe(status) +
                               "); its error output says why");
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

LoggedRequest::Fields PairsOf(const nlohmann::json& array) {
  LoggedRequest::Fields fields;
  for (const auto& pair : array) fields.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
  return fields;
}

// Returns "name=value" from the first Set-Cookie header whose cookie has that name, with
// attributes dropped. Returns an empty string when none matches.
std::string CookieFrom(const httplib::Result& reply, std::string_view name) {
  for (const auto& [header, value] : reply->headers) {
    if (!Foundation::AsciiEqualsIgnoringCase(header, "Set-Cookie")) continue;
    if (const auto pair = SetCookiePair(value); pair && pair->first == name) return pair->first + "=" + pair->second;
  }
  return {};
}

}  // namespace

// Percent-encodes everything except ASCII letters, digits and - _ . ~ in uppercase hex. E.g. "a
// b&c" becomes "a%20b%26c", and byte 0xC3 becomes "%C3".
std::string FormEncode(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(Hex[byte >> 4]);
      out.push_back(Hex[byte & 0xF]);
    }
  }
  return out;
}

// Splits the part before the first ';' at its first '=', e.g. "sid=a=b; Path=/" gives {"sid",
// "a=b"}. With no '=' there is no pair.
std::optional<std::pair<std::string, std::string>> SetCookiePair(std::string_view field) {
  const std::string_view pair = field.substr(0, field.find(';'));
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::pair(std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1)));
}

std::string LoggedRequest::Header(std::string_view name) const { return FirstValue(Headers, name, true); }
std::string LoggedRequest::QueryValue(std::string_view name) const { return FirstValue(Query, name, false); }
std::string LoggedRequest::FormValue(std::string_view name) const { return FirstValue(Form, name, false); }
bool LoggedRequest::HasHeader(std::string_view name) const {
  return std::any_of(Headers.begin(), Headers.end(),
                     [&](const auto& header) { return Foundation::AsciiEqualsIgnoringCase(header.first, name); });
}

// Fills in a random password and a shared data folder when none is given. The password is written
// into the work folder and handed over by --password-file.
MusicServiceFixture::MusicServiceFixture(MusicServiceOptions options) : options_(std::move(options)) {
  if (options_.Password.empty()) options_.Password = RandomPassword();
  if (options_.DataFolder.empty()) options_.DataFolder = fs::temp_directory_path() / "melodeck-music-service-tests";
  workFolder_ = MakeWorkFolder();
  WriteFile(workFolder_ / "password", options_.Password + "\n");

  // Port 0 leaves the choice to the service, which reports the port on its first output line.
  std::vector<std::string> arguments{MELODECK_MUSIC_SERVICE_BINARY, "--port", "0", "--data",
                                     options_.DataFolder.string(), "--account", options_.Account, "--password-file",
                                     (workFolder_ / "password").string()};
  // Without library JSON, --demo is passed with DemoSongs. Otherwise the JSON goes to library.json
  // and is passed by path.
  if (options_.LibraryJson.empty()) {
    arguments.insert(arguments.end(), {"--demo", std::to_string(options_.DemoSongs)});
  } else {
    WriteFile(workFolder_ / "library.json", options_.LibraryJson);
    arguments.insert(arguments.end(), {"--library", (workFolder_ / "library.json").string()});
  }
  if (options_.PageSize != 0) arguments.insert(arguments.end(), {"--page-size", std::to_string(options_.PageSize)});
  // Each extra account's files are named from its 1-based index, e.g. account-1.password and
  // account-1.json. Its flags follow its own --account.
  for (std::size_t index = 0; index < options_.MoreAccounts.size(); ++index) {
    MoreAccount& account = options_.MoreAccounts[index];
    if (account.Password.empty()) account.Password = RandomPassword();
    const std::string stem = "account-" + std::to_string(index + 1);
    const std::string passwordFile = (workFolder_ / (stem + ".password")).string();
    WriteFile(passwordFile, account.Password + "\n");
    arguments.insert(arguments.end(), {"--account", account.Name, "--password-file", passwordFile});
    if (account.LibraryJson.empty()) {
      arguments.insert(arguments.end(), {"--demo", std::to_string(account.DemoSongs)});
    } else {
      WriteFile(workFolder_ / (stem + ".json"), account.LibraryJson);
      arguments.insert(arguments.end(), {"--library", (workFolder_ / (stem + ".json")).string()});
    }
  }
  if (!options_.Challenge.empty()) arguments.insert(arguments.end(), {"--challenge", options_.Challenge});
  if (options_.SongSeconds > 0) arguments.insert(arguments.end(), {"--song-seconds", std::to_string(options_.SongSeconds)});
  for (const auto& fault : options_.Faults) arguments.insert(arguments.end(), {"--fault", fault});
  if (options_.Verbose) arguments.push_back("--verbose");

  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int output[2];
  // O_CLOEXEC keeps both pipe ends out of the exec'd program. The stdout copy made by dup2 lacks
  // the flag, so it survives exec.
  if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe for music-service");
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    close(output[0]);
    close(output[1]);
    throw std::runtime_error("cannot start music-service");
  }
  if (pid_ == 0) {
    // Child: only async-signal-safe calls until exec.
    dup2(output[1], STDOUT_FILENO);
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    // Compared with the pid taken before fork: if the parent died before prctl ran, no death
    // signal would come, so the child quits instead.
    if (getppid() != parent) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's write end closed, the read end reaches end of file once the child's copies
  // are gone; this is how an early exit shows up.
  close(output[1]);
  std::string lines;
  try {
    lines = ReadStartLines(output[0], pid_);
  } catch (...) {
    // A throwing constructor means no destructor, so the child is killed and reaped and the folder
    // removed here.
    close(output[0]);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    fs::remove_all(workFolder_);
    throw;
  }
  close(output[0]);
  constexpr std::string_view PortLine = "port ";
  constexpr std::string_view TokenLine = "control-token ";
  // E.g. "port 41234\ncontrol-token abc\n" gives port 41234 and token "abc".
  const std::size_t lineEnd = lines.find('\n');
  const std::string_view first = std::string_view(lines).substr(0, lineEnd);
  const std::string_view second = std::string_view(lines).substr(lineEnd + 1, lines.find('\n', lineEnd + 1) - lineEnd - 1);
  // Stop ends the child before the throw, since the destructor will not run.
  if (!first.starts_with(PortLine) || !second.starts_with(TokenLine)) {
    Stop();
    throw std::runtime_error("music-service printed an unexpected start: " + lines);
  }
  port_ = std::stoi(std::string(first.substr(PortLine.size())));
  controlToken_ = std::string(second.substr(TokenLine.size()));
  baseUrl_ = "http://127.0.0.1:" + std::to_string(port_);
}

// Fails the test unless a still-running service exits with status 0. The error_code overload keeps
// folder removal from throwing.
MusicServiceFixture::~MusicServiceFixture() {
  if (Running()) {
    const int status = Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "music-service did not stop cleanly (" << Describe(status) << "); see its error output";
  }
  std::error_code ignored;
  fs::remove_all(workFolder_, ignored);
}

int MusicServiceFixture::Stop() {
  if (!Running()) return 0;
  kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + StopTimeout;
  // Polls every 5 ms for up to ten seconds, then sends SIGKILL and waits for good. A waitpid error
  // also ends the loop; the raw status is returned.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  return status;
}

// Opens a new client per call with the control token as a header. Any method other than GET or
// POST is sent as DELETE. No answer, or a status other than 200, throws with the reply body.
std::string MusicServiceFixture::Control(const std::string& method, const std::string& path,
                                         const std::string& body) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_connection_timeout(5);
  client.set_read_timeout(30);
  const httplib::Headers headers{{"X-Control-Token", controlToken_}};
  httplib::Result reply = method == "GET"    ? client.Get(path, headers)
                          : method == "POST" ? client.Post(path, headers, body, "text/plain")
                                             : client.Delete(path, headers);
  if (!reply) throw std::runtime_error("music-service's control endpoint did not answer " + method + " " + path);
  if (reply->status != 200) {
    throw std::runtime_error("music-service refused " + method + " " + path + " (" + std::to_string(reply->status) +
                             "): " + reply->body);
  }
  return reply->body;
}

// Each JSON entry must carry all eight keys, or at throws.
std::vector<LoggedRequest> MusicServiceFixture::RequestLog(std::uint64_t since) const {
  std::vector<LoggedRequest> log;
  for (const auto& entry : nlohmann::json::parse(Control("GET", "/control/log?since=" + std::to_string(since)))) {
    LoggedRequest request;
    request.Seq = entry.at("seq").get<std::uint64_t>();
    request.Method = entry.at("method").get<std::string>();
    request.Path = entry.at("path").get<std::string>();
    request.Account = entry.at("account").get<std::string>();
    request.Query = PairsOf(entry.at("query"));
    request.Headers = PairsOf(entry.at("headers"));
    request.Form = PairsOf(entry.at("form"));
    request.Status = entry.at("status").get<int>();
    log.push_back(std::move(request));
  }
  return log;
}

// Polls the log through Eventually until a request to path shows status 0.
bool MusicServiceFixture::WaitUntilHeld(std::string_view path) const {
  return Eventually([&] {
    const auto log = RequestLog();
    return std::any_of(log.begin(), log.end(), [&](const LoggedRequest& r) { return r.Path == path && r.Status == 0; });
  });
}

void MusicServiceFixture::ClearRequestLog() { Control("DELETE", "/control/log"); }

int MusicServiceFixture::AddFault(const std::string& spec) {
  return nlohmann::json::parse(Control("POST", "/control/faults", spec)).at("id").get<int>();
}

void MusicServiceFixture::RemoveFault(int id) { Control("DELETE", "/control/faults/" + std::to_string(id)); }
void MusicServiceFixture::ClearFaults() { Control("DELETE", "/control/faults"); }
void MusicServiceFixture::ExpireSessions() { Control("POST", "/control/expire-sessions"); }

std::int32_t MusicServiceFixture::LibraryState() const {
  return nlohmann::json::parse(Control("GET", "/control/state")).at("library_state").get<std::int32_t>();
}

nlohmann::json MusicServiceFixture::Library(std::string_view account) const {
  const std::string query = account.empty() ? std::string() : "?account=" + FormEncode(account);
  return nlohmann::json::parse(Control("GET", "/control/library" + query));
}

void MusicServiceFixture::PutSong(const nlohmann::json& song) { Control("POST", "/control/songs", song.dump()); }

fs::path MusicServiceFixture::SongFile(const std::string& songId) const {
  const auto reply = nlohmann::json::parse(Control("GET", "/control/song-file?id=" + FormEncode(songId)));
  return reply.at("path").get<std::string>();
}

ServiceSession MusicServiceFixture::SignIn() const { return SignIn(options_.Account, options_.Password); }

// Loads the sign-in page and copies its hidden form value. It posts that value with the account
// and password and expects a 303 carrying the sign-in cookie. It then sends that cookie to the
// token page for the session cookie, and returns the session cookie and a Cookie value carrying
// both.
ServiceSession MusicServiceFixture::SignIn(std::string_view account, std::string_view password) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30);
  const auto page = client.Get(std::string(P::SignInPagePath));
  if (!page || page->status != 200) throw std::runtime_error("the sign-in page did not load");
  // The page writes the hidden value as <input ... name="form_key" value="...">.
  const std::string marker = "name=\"" + std::string(P::HiddenValueField) + "\" value=\"";
  const std::size_t start = page->body.find(marker);
  if (start == std::string::npos) throw std::runtime_error("the sign-in page has no hidden value");
  const std::size_t valueStart = start + marker.size();
  const std::string hidden = page->body.substr(valueStart, page->body.find('"', valueStart) - valueStart);
  const std::string body = std::string(P::HiddenValueField) + "=" + FormEncode(hidden) + "&" +
                           std::string(P::AccountField) + "=" + FormEncode(account) + "&" +
                           std::string(P::PasswordField) + "=" + FormEncode(password);
  const auto form = client.Post(std::string(P::SignInFormPath), body, "application/x-www-form-urlencoded");
  if (!form || form->status != 303) throw std::runtime_error("the sign-in was refused");
  const std::string login = CookieFrom(form, P::SignInCookieName);
  // The sign-in cookie is set in the Cookie header directly. A failed request and a reply without
  // the session cookie end in the same error.
  const auto token = client.Get(std::string(P::TokenPagePath), {{"Cookie", login}});
  const std::string session = token ? CookieFrom(token, P::SessionCookieName) : std::string();
  if (session.empty()) throw std::runtime_error("the token page set no session cookie");
  return {session, login + "; " + session};
}

}  // namespace MelodeckTest

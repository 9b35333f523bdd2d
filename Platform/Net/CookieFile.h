#pragma once
// The cookie file: the cookies of one account in the Netscape cookie-file
// format, one tab-separated line per cookie:
//
//   domain  include-subdomains  path  secure  expires  name  value
//
// with "#HttpOnly_" before the domain of an HttpOnly cookie, a leading dot on
// a domain that includes its subdomains, TRUE/FALSE flags and 0 as the
// expiry of a session cookie (session cookies are kept, not dropped).
// Other lines starting with '#' and blank lines are comments.
//
// Reading is all-or-nothing: one bad line makes the whole file an error, so a
// caller that only replaces its store after a successful Load never ends up
// with half a file. Saving writes a temporary file in the same folder (mode
// 0600), flushes it to disk and renames it over the old one, so a crash
// leaves either the old file or the new one, never a mix.
// All functions are thread-safe; two threads saving the same path race like
// any two renames (the last one wins, each file whole).

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Net/Cookie.h"

namespace Net {

// A cookie file or line that is not in the format above.
class CookieFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace CookieFile {

// Files larger than this are refused.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

// One line (without its line end): a cookie, nullopt for a comment or a
// blank line; throws CookieFileError for anything else.
std::optional<Cookie> ParseLine(std::string_view line);
// The line for a well-formed cookie; throws std::invalid_argument otherwise.
std::string FormatLine(const Cookie& cookie);

// Every cookie of a file's text, in file order; throws CookieFileError.
std::vector<Cookie> Parse(std::string_view text);
// A file's text: a header comment, then one line per cookie.
std::string Format(std::span<const Cookie> cookies);

// Reads and parses a file; nullopt when there is none. Throws
// CookieFileError for a bad file and std::system_error when it cannot be read.
std::optional<std::vector<Cookie>> Load(const std::filesystem::path& path);
// Writes the file atomically with mode 0600. Throws std::system_error (the
// old file, if any, is left as it was) or std::invalid_argument for a
// malformed cookie.
void Save(const std::filesystem::path& path, std::span<const Cookie> cookies);

// The cookie file of an account in `folder`: a fixed prefix and the account
// name, escaped as a URI data string, so no account name can reach outside
// the folder. Throws std::invalid_argument for an account name whose file
// name would be longer than a file name may be (255 bytes).
std::filesystem::path PathFor(const std::filesystem::path& folder, std::string_view accountName);

}  // namespace CookieFile
}  // namespace Net

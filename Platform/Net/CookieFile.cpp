/*
 * Turns cookies into Netscape cookie-file lines and back, and loads and saves whole files. Parse
 * splits the text at '\n' and hands each line to ParseLine, which yields a cookie, skips a comment
 * or blank line, or throws. Format puts FormatLine's lines under a header. Load reads through
 * AtomicFile and parses; Save formats first and only then writes. PathFor names an account's file
 * inside a folder.
 */
#include "Platform/Net/CookieFile.h"

#include <sys/stat.h>

#include <array>

#include "Platform/Foundation/AsciiText.h"
#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/FileInFolder.h"
#include "Platform/Foundation/WholeNumber.h"
#include "Platform/Net/FormEncoding.h"

namespace Net::CookieFile {
namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";
constexpr std::string_view kHeader = "# Netscape HTTP Cookie File\n";
// Eight characters, all of them kept as they are by the data-string escape.
constexpr std::string_view kFileNamePrefix = "cookies_";

[[noreturn]] void Fail(std::string_view what) { throw CookieFileError("bad cookie line: " + std::string(what)); }

bool IsBlank(std::string_view line) noexcept { return line.find_first_not_of(" \t") == std::string_view::npos; }

bool ParseFlag(std::string_view field) {
  auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if ((static_cast<unsigned char>(a[i]) | 0x20) != static_cast<unsigned char>(b[i])) return false;
    }
    return true;
  };
  if (equalsIgnoringCase(field, "true")) return true;
  if (equalsIgnoringCase(field, "false")) return false;
  Fail("a flag is neither TRUE nor FALSE");
}

std::int64_t ParseExpiry(std::string_view field) {
  // A leading '-' is refused here whatever WholeNumber would accept, so an expiry read from a file
  // is never negative.
  const auto value = field.starts_with('-') ? std::nullopt : Foundation::WholeNumber<std::int64_t>(field);
  if (!value) Fail("bad expiry time");
  return *value;
}

}  // namespace

std::optional<Cookie> ParseLine(std::string_view line) {
  // A trailing '\r' is dropped so that files with CRLF line ends read the same.
  if (line.ends_with('\r')) line.remove_suffix(1);
  Cookie cookie;
  // Checked before the general '#' test, since an HttpOnly line also starts with '#'.
  if (line.starts_with(kHttpOnlyPrefix)) {
    cookie.HttpOnly = true;
    line.remove_prefix(kHttpOnlyPrefix.size());
  } else if (line.starts_with('#') || IsBlank(line)) {
    return std::nullopt;
  }

  std::array<std::string_view, 7> fields;
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const auto tab = line.find('\t', start);
    // Checked before storing, so an eighth field throws instead of writing past the array; a tab
    // inside a value therefore fails as too many fields.
    if (count == fields.size()) Fail("too many fields");
    fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count != fields.size()) Fail("too few fields");

  std::string_view domain = fields[0];
  // The dot is only stripped here: IncludeSubdomains comes from the second field, not from the
  // dot.
  if (domain.starts_with('.')) domain.remove_prefix(1);
  cookie.Domain = Foundation::AsciiLower(domain);
  cookie.IncludeSubdomains = ParseFlag(fields[1]);
  cookie.Path = fields[2];
  cookie.Secure = ParseFlag(fields[3]);
  cookie.Expires = ParseExpiry(fields[4]);
  cookie.Name = fields[5];
  cookie.Value = fields[6];
  if (!cookie.IsWellFormed()) Fail("malformed cookie");
  return cookie;
}

std::string FormatLine(const Cookie& cookie) {
  if (!cookie.IsWellFormed()) throw std::invalid_argument("malformed cookie");
  std::string line;
  if (cookie.HttpOnly) line += kHttpOnlyPrefix;
  if (cookie.IncludeSubdomains) line += '.';
  line += cookie.Domain;
  line += cookie.IncludeSubdomains ? "\tTRUE\t" : "\tFALSE\t";
  line += cookie.Path;
  line += cookie.Secure ? "\tTRUE\t" : "\tFALSE\t";
  line += std::to_string(cookie.Expires);
  line += '\t';
  line += cookie.Name;
  line += '\t';
  line += cookie.Value;
  return line;
}

std::vector<Cookie> Parse(std::string_view text) {
  std::vector<Cookie> cookies;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const auto end = text.find('\n');
    const auto line = text.substr(0, end);
    // A last line without '\n' is still read, and text ending in '\n' yields no extra empty line,
    // because the loop stops once the text is empty.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    try {
      if (auto cookie = ParseLine(line)) cookies.push_back(std::move(*cookie));
    } catch (const CookieFileError& error) {
      // The message names the fault and the line, never the line's content:
      // cookie values are secrets.
      throw CookieFileError(std::string(error.what()) + " (line " + std::to_string(lineNumber) + ")");
    }
  }
  return cookies;
}

std::string Format(std::span<const Cookie> cookies) {
  std::string text(kHeader);
  for (const Cookie& cookie : cookies) {
    text += FormatLine(cookie);
    text += '\n';
  }
  return text;
}

std::optional<std::vector<Cookie>> Load(const std::filesystem::path& path) {
  const auto text = Foundation::AtomicFile::Read(path);
  if (!text) return std::nullopt;
  if (text->size() > kMaxFileBytes) throw CookieFileError("cookie file too large");
  return Parse(*text);
}

void Save(const std::filesystem::path& path, std::span<const Cookie> cookies) {
  // Format runs before the write, so a malformed cookie throws std::invalid_argument before the
  // file is touched.
  Foundation::AtomicFile::Write(path, Format(cookies), S_IRUSR | S_IWUSR);
}

std::filesystem::path PathFor(const std::filesystem::path& folder, std::string_view accountName) {
  // The fixed prefix also keeps the file name from ever being empty, "." or "..".
  return Foundation::FileInFolder(folder, EscapeDataString(std::string(kFileNamePrefix) + std::string(accountName)));
}

}  // namespace Net::CookieFile

/*
 * Parses a file address by hand. It checks the scheme without regard to case and strips an
 * optional host, which must be empty or localhost. It then cuts off any query or fragment and
 * decodes %XX escapes byte by byte into the path.
 */
#include "TableDialog/FileAddress.h"

#include <cctype>
#include <string>

#include "Platform/Foundation/AsciiText.h"

namespace TableDialog {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // The text is lowered and the prefix is not, so callers pass the prefix in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> LocalPathOfFileAddress(std::string_view address) {
  if (!StartsWithNoCase(address, "file:")) return std::nullopt;
  std::string_view rest = address.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) return std::nullopt;
    // The slash stays in rest, so the path remains absolute.
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return std::nullopt;
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // An escape needs two more characters: "/a%2" is refused.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = Foundation::HexDigitValue(rest[i + 1]);
    const int low = Foundation::HexDigitValue(rest[i + 2]);
    // "%00" is refused as well as a non-hex digit, so the path never holds a NUL.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return std::filesystem::path(path);
}

}  // namespace TableDialog

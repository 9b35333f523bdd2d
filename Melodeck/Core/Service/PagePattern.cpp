/*
 * Implements the page helpers: pulling one capture group out of the first regex match in a page,
 * and escaping literal text so it can sit inside a pattern.
 */
#include "Melodeck/Core/Service/PagePattern.h"

#include <regex>

namespace Melodeck {

std::string FirstMatchGroup(std::string_view pattern, const std::string& page, std::size_t group) {
  const std::regex expression{std::string(pattern)};
  std::smatch match;
  // Too few groups reads like no match; size() counts group 0, the whole match.
  if (!std::regex_search(page, match, expression) || match.size() <= group) return {};
  return match[group].str();
}

std::string RegexEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // Each metacharacter gets a backslash, e.g. "a.b(1)" becomes "a\.b\(1\)".
    if (std::string_view(R"(\^$.|?*+()[]{})").find(c) != std::string_view::npos) escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

}  // namespace Melodeck

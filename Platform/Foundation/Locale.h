#pragma once
// Stands in for the platform's current locale: the language and region
// whose conventions dates and names are formatted in.
//
// The process's locale comes from LANG ("de_DE.UTF-8" gives de_DE), else
// from the system's default, read once on first use; "C", "POSIX" and an
// empty LANG count as unset. Tests replace it with SetCurrent. Current and
// SetCurrent may be called from any thread; a Locale is a plain value.

#include <string>
#include <string_view>

namespace Foundation {

class Locale {
 public:
  // A locale by ICU identifier ("en_US", "de_DE"); any text is accepted, and
  // ICU falls back to its root conventions for what it does not know.
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

  static Locale Current();
  static void SetCurrent(Locale locale);

  const std::string& Identifier() const noexcept { return identifier_; }

  // The identifier of a LANG value: encoding and modifier removed; empty for
  // "C", "POSIX" and empty text.
  static std::string IdentifierFromLang(std::string_view lang);

  friend bool operator==(const Locale&, const Locale&) = default;

 private:
  std::string identifier_;
};

}  // namespace Foundation

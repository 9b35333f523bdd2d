/*
 * Keeps the process's current locale in one lock-guarded slot. The first Current() call fills it
 * from LANG or ICU's default, and SetCurrent replaces it at any time.
 */
#include "Platform/Foundation/Locale.h"

#include <unicode/locid.h>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace Foundation {
namespace {

struct CurrentLocale {
  std::mutex lock;
  std::optional<Locale> locale;  // guarded by lock; read on first use
};

CurrentLocale& TheCurrentLocale() {
  static CurrentLocale current;
  return current;
}

// A LANG that IdentifierFromLang empties ("C", "POSIX", ".UTF-8") falls through to ICU's default
// locale name.
Locale LocaleFromEnvironment() {
  if (const char* lang = std::getenv("LANG"))
    if (std::string identifier = Locale::IdentifierFromLang(lang); !identifier.empty()) return Locale(identifier);
  return Locale(icu::Locale::getDefault().getName());
}

}  // namespace

std::string Locale::IdentifierFromLang(std::string_view lang) {
  // Cuts at the first '.' or '@', so "de_DE.UTF-8" gives "de_DE".
  lang = lang.substr(0, lang.find_first_of(".@"));
  if (lang.empty() || lang == "C" || lang == "POSIX") return {};
  return std::string(lang);
}

Locale Locale::Current() {
  CurrentLocale& current = TheCurrentLocale();
  const std::lock_guard guard(current.lock);
  // After a SetCurrent, the environment is not read here.
  if (!current.locale) current.locale = LocaleFromEnvironment();
  return *current.locale;
}

void Locale::SetCurrent(Locale locale) {
  CurrentLocale& current = TheCurrentLocale();
  const std::lock_guard guard(current.lock);
  current.locale = std::move(locale);
}

}  // namespace Foundation

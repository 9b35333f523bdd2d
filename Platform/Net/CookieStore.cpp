/*
 * Keeps cookies in libcurl's engine through a share handle and one easy handle that is never
 * performed. Every read goes through the private All, which, with the share's cookie mutex held,
 * asks the engine for its list, parses each line with the cookie-file parser, drops expired ones
 * and sorts the rest. CookiesFor filters that copy for an address, and CookieHeaderFor joins it.
 * Replace formats everything first, then clears and refills the engine under the same mutex.
 */
#include "Platform/Net/CookieStore.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "Platform/Foundation/Contracts.h"
#include "Platform/Net/CookieFile.h"
#include "Platform/Net/CurlLibrary.h"
#include "Platform/Net/CurlShare.h"
#include "Platform/Net/Url.h"

namespace Net {
namespace {

struct CookieListDeleter {
  void operator()(curl_slist* list) const noexcept { CurlLibrary::Get().SlistFreeAll(list); }
};

}  // namespace

CookieStore::CookieStore()
    : share_(std::make_shared<CurlShare>(CurlShare::Cookies::With)), curl_(CurlLibrary::Get()) {
  handle_ = curl_.EasyInit();
  if (handle_ == nullptr) throw std::runtime_error("cannot create a libcurl handle");
  if (curl_.EasySetopt(handle_, CURLOPT_SHARE, share_->Handle()) != CURLE_OK) {
    // A constructor that throws runs no destructor, so the handle is freed here.
    curl_.EasyCleanup(handle_);
    throw std::runtime_error("cannot attach the cookie store's share handle");
  }
}

CookieStore::~CookieStore() { curl_.EasyCleanup(handle_); }

std::vector<Cookie> CookieStore::All(const std::unique_lock<std::recursive_mutex>& held) const {
  Foundation::AssertHolds(held, share_->CookieMutex());
  curl_slist* raw = nullptr;
  if (curl_.EasyGetinfo(handle_, CURLINFO_COOKIELIST, &raw) != CURLE_OK) {
    throw std::runtime_error("cannot read the cookie store");
  }
  // From here the list is owned, so it is freed on every way out, skipped entries and exceptions
  // included.
  const std::unique_ptr<curl_slist, CookieListDeleter> list(raw);
  const auto now = CookieTimeNow();
  std::vector<Cookie> cookies;
  for (const curl_slist* entry = list.get(); entry != nullptr; entry = entry->next) {
    std::optional<Cookie> cookie;
    try {
      // The engine hands out its cookies as Netscape cookie-file lines, the form ParseLine reads.
      cookie = CookieFile::ParseLine(entry->data);
    } catch (const CookieFileError&) {
      // A cookie the engine took but our file format cannot hold (a
      // control character, an oversized value): it is neither sent by the
      // client's own Cookie headers nor saved.
      continue;
    }
    if (cookie && !cookie->IsExpired(now)) cookies.push_back(std::move(*cookie));
  }
  // The engine keeps its cookies in hash order; a fixed order makes the
  // cookie file and every answer reproducible.
  std::sort(cookies.begin(), cookies.end(), [](const Cookie& a, const Cookie& b) {
    return std::tie(a.Domain, a.Path, a.Name) < std::tie(b.Domain, b.Path, b.Name);
  });
  return cookies;
}

std::vector<Cookie> CookieStore::All() const {
  const std::unique_lock lock(share_->CookieMutex());
  return All(lock);
}

std::vector<Cookie> CookieStore::CookiesFor(std::string_view url) const {
  const auto parsed = Url::TryParse(url);
  if (!parsed) return {};
  return CookiesFor(*parsed);
}

std::vector<Cookie> CookieStore::CookiesFor(const Url& url) const {
  // All takes the lock and drops it again; matching and sorting then work on the copy without it.
  std::vector<Cookie> cookies = All();
  const auto now = CookieTimeNow();
  std::erase_if(cookies, [&](const Cookie& cookie) { return !cookie.MatchesUrl(url, now); });
  // The order libcurl sends them in: longer paths first, then longer
  // domains, then by name.
  std::stable_sort(cookies.begin(), cookies.end(), [](const Cookie& a, const Cookie& b) {
    // A cookie with Path "/api/" comes before one with "/"; stable_sort leaves entries with equal
    // keys in All's domain, path and name order.
    if (a.Path.size() != b.Path.size()) return a.Path.size() > b.Path.size();
    if (a.Domain.size() != b.Domain.size()) return a.Domain.size() > b.Domain.size();
    return a.Name < b.Name;
  });
  return cookies;
}

std::string CookieStore::CookieHeaderFor(std::string_view url) const {
  const auto parsed = Url::TryParse(url);
  if (!parsed) return {};
  return CookieHeaderFor(*parsed);
}

std::string CookieStore::CookieHeaderFor(const Url& url) const {
  std::string header;
  for (const Cookie& cookie : CookiesFor(url)) {
    if (!header.empty()) header += "; ";
    header += cookie.ToString();
  }
  return header;
}

std::size_t CookieStore::Count() const { return All().size(); }

void CookieStore::Replace(std::span<const Cookie> cookies) {
  std::vector<std::string> lines;
  lines.reserve(cookies.size());
  // Formatting comes first and outside the lock, so a malformed cookie throws
  // std::invalid_argument before the store is cleared.
  for (const Cookie& cookie : cookies) lines.push_back(CookieFile::FormatLine(cookie));

  const std::lock_guard lock(share_->CookieMutex());
  // "ALL" empties the engine's jar, and each later line adds one cookie back; all of it happens
  // under the lock, so no reader sees a half-filled store.
  if (curl_.EasySetopt(handle_, CURLOPT_COOKIELIST, "ALL") != CURLE_OK) {
    throw std::runtime_error("cannot clear the cookie store");
  }
  for (const std::string& line : lines) {
    if (curl_.EasySetopt(handle_, CURLOPT_COOKIELIST, line.c_str()) != CURLE_OK) {
      throw std::runtime_error("cannot add a cookie to the store");
    }
  }
}

}  // namespace Net

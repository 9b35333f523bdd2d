/*
 * Implements the half of the client that every account shares: loading and saving the cookie file
 * against one process-wide cookie store, the shared HTTP client, and the library transport. Post
 * and Get both go through SendRequest. Construction first installs the songs' stream-address hook,
 * once per process, and then loads this account's cookie file into the shared store. Every request
 * sends the shared store's cookies and flattens its body to ASCII. It carries the client's stop
 * signal unless the caller gives another. ExtractFormValue is a separate static scan of a page.
 */
#include "Melodeck/Service/MusicServiceBase.h"

#include <mutex>
#include <stdexcept>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Service/MusicServiceError.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Melodeck/Service/NetworkActivityScope.h"
#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Net/CookieFile.h"
#include "Platform/Net/CookieStore.h"
#include "Platform/Net/UrlRedaction.h"

namespace Melodeck {
namespace {

using namespace std::chrono_literals;

// Every character outside ASCII becomes one '?', so the body's length in
// bytes is its length in characters.
std::string LossyAscii(std::string_view text) {
  // Example: "aé" (0x61 0xC3 0xA9) becomes "a?". 0xC3 is a lead byte (not 10xxxxxx) and gives '?',
  // while 0xA9 is a continuation byte and is skipped.
  std::string ascii;
  ascii.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ascii.push_back(c);
    } else if ((byte & 0xC0) != 0x80) {
      ascii.push_back('?');  // the first byte of a character; its continuation bytes are dropped
    }
  }
  return ascii;
}

// Songs ask the client that is the current account when they are asked,
// so a sign-in with another account needs nothing installed again.
void InstallSongStreamAddresses() {
  // call_once installs the provider a single time per process, even when several clients are
  // constructed on different threads. The lambda holds no client, so it outlives the one that
  // installed it.
  static std::once_flag installed;
  std::call_once(installed, [] {
    Song::SetStreamUrlProvider([](const std::string& songId) {
      const auto account = AppState::CurrentAccount();
      if (!account) throw std::runtime_error("no signed-in client");
      return account->GetStreamUrl(songId);
    });
  });
}

}  // namespace

MusicServiceBase::MusicServiceBase(std::string cookieFile) : cookieFile_(std::move(cookieFile)) {
  InstallSongStreamAddresses();
  // The base's own LoadCookies: a derived class is not built yet.
  MusicServiceBase::LoadCookies();
}

MusicServiceBase::~MusicServiceBase() = default;

const Net::HttpClient& MusicServiceBase::Http() {
  // A function-local static, built on the first call and initialized thread-safely by the language
  // rules. It is shared by every client and never replaced.
  static const Net::HttpClient client;
  return client;
}

std::shared_ptr<Net::CookieStore> MusicServiceBase::SharedCookies() {
  // The lock stops two threads' first calls from each making and installing a different store.
  // Every later call takes it too and returns the installed store.
  static std::mutex installing;
  const std::lock_guard lock(installing);
  auto store = AppState::Cookies();
  if (!store) {
    store = std::make_shared<Net::CookieStore>();
    AppState::SetCookies(store);
  }
  return store;
}

std::filesystem::path MusicServiceBase::CookieFileFor(std::string_view accountName) {
  return Net::CookieFile::PathFor(AppState::DocumentsFolder(), accountName);
}

void MusicServiceBase::LoadCookies() {
  if (cookieFile_.empty()) return;
  try {
    const auto cookies = Net::CookieFile::Load(cookieFile_);
    // A file that is present replaces the whole store, and a missing file (no value) empties it. A
    // throw from Load or from the store is only logged and leaves the store as it was.
    if (cookies) {
      SharedCookies()->Replace(*cookies);
    } else {
      SharedCookies()->Clear();
    }
  } catch (const std::exception& error) {
    Foundation::Log(ServiceTexts::LogCookiesNotLoaded, error.what());
  }
}

void MusicServiceBase::SaveCookies() {
  if (cookieFile_.empty()) return;
  // There is no catch here, so a write failure reaches the caller.
  Net::CookieFile::Save(cookieFile_, SharedCookies()->All());
}

Net::HttpHeaders MusicServiceBase::BuildHeaders() {
  return {
      {"Content-Type", std::string(ServiceTexts::FormContentType)},
      {"Accept", std::string(ServiceTexts::LibraryAccept)},
      {"Accept-Language", std::string(ServiceTexts::AcceptLanguage)},
      {"Cache-Control", "no-cache"},
      {"Pragma", "no-cache"},
      {"User-Agent", std::string(ServiceTexts::UserAgent)},
      {"X-Requested-With", "Melodeck"},
  };
}

std::string MusicServiceBase::SendRequest(const std::string& address, Net::HttpMethod method, std::string_view body,
                                          const Net::HttpHeaders& headers,
                                          std::shared_ptr<Net::AbortSignal> abort) const {
  // RAII: the activity count covers the whole exchange, including a throw out of Send.
  const NetworkActivityScope activity;
  Foundation::Log(ServiceTexts::LogLibraryRequest, Net::RedactUrl(address));
  Net::HttpRequest request;
  request.Method = method;
  request.Url = address;
  request.Headers = headers;
  request.Body = LossyAscii(body);
  // 30 s without data ends the request. LibraryRequestDeadline (120 s) caps it however steadily
  // the bytes arrive.
  request.NoDataTimeout = 30s;
  request.TotalTimeout = LibraryRequestDeadline;
  request.Cookies = Net::CookieMode::SendOnly;
  request.CookieJar = SharedCookies();
  // A given signal replaces stopTransfers_ rather than joining it, so StopTransfers cannot end
  // such a request.
  request.Abort = abort ? std::move(abort) : stopTransfers_;
  // Only the body is returned; no status is inspected here.
  return Http().Send(request).Body;
}

std::string MusicServiceBase::Post(const std::string& address, std::string_view body,
                                   std::shared_ptr<Net::AbortSignal> abort) const {
  return SendRequest(address, Net::HttpMethod::Post, body, BuildHeaders(), std::move(abort));
}

std::string MusicServiceBase::Get(const std::string& address, std::shared_ptr<Net::AbortSignal> abort) const {
  return SendRequest(address, Net::HttpMethod::Get, {}, BuildHeaders(), std::move(abort));
}

std::string MusicServiceBase::ExtractFormValue(std::string_view fieldName, std::string_view page) {
  // The closing quote is part of the pattern, so name="tok" does not match name="token".
  const std::string opening = "name=\"" + std::string(fieldName) + "\"";
  constexpr std::string_view kValueOpening = "value=\"";
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  for (std::size_t at = page.find(opening); at != std::string_view::npos; at = page.find(opening, at + 1)) {
    const std::size_t afterName = at + opening.size();
    const std::size_t valueAt = page.find_first_not_of(kBlanks, afterName);
    // valueAt == afterName means no blank separates name and value, as in name="tok"value="x".
    // That occurrence is skipped and the search moves on.
    if (valueAt == afterName || valueAt == std::string_view::npos) continue;
    if (page.substr(valueAt, kValueOpening.size()) != kValueOpening) continue;
    const std::size_t first = valueAt + kValueOpening.size();
    const std::size_t closing = page.find('"', first);
    if (closing == std::string_view::npos) continue;
    if (closing - first > MaxFormValueBytes) {
      throw MusicServiceError(MusicServiceError::Kind::BadReply,
                              "the page's value of " + std::string(fieldName) + " is longer than " +
                                  std::to_string(MaxFormValueBytes) + " bytes");
    }
    // Example: in <input name="tok" value="ab">, first points at 'a' and closing at the quote two
    // bytes on, so "ab" is returned. value="" returns "" just as no match does.
    return std::string(page.substr(first, closing - first));
  }
  return {};
}

}  // namespace Melodeck

/*
 * Keeps the record of requests with their secrets masked. Record stores an entry on arrival under
 * a rising sequence number; Complete and NameAccount later fill in the form, status and account by
 * that number; ToJson reads the entries after a given number. A running count of the entries' text
 * bytes changes with every edit, so Trim can drop the oldest entries once either limit is passed.
 * One mutex guards all of this state.
 */
#include "tools/music-service/RequestLog.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Melodeck/Service/ServiceProtocol.h"
#include "Platform/Foundation/Contracts.h"
#include "tools/music-service/CookieHeader.h"
#include "tools/music-service/JsonWriter.h"

namespace LocalService {
namespace {

namespace P = Melodeck::Protocol;

// Header names are compared ignoring case, byte by byte through tolower; names of different
// lengths never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsSecretQueryName(std::string_view name) {
  return name == P::SessionCookieName || name == P::MediaTokenParameter;
}

bool IsSecretFormName(std::string_view name) {
  return name == P::PasswordField || name == P::ChallengeAnswerField;
}

// "a=1; sid=XYZ" -> "a=***; sid=***": names stay, values go.
std::string MaskCookieHeader(std::string_view value) {
  std::string masked;
  for (const CookiePiece& cookie : SplitCookieHeader(value)) {
    if (!masked.empty()) masked.append("; ");
    masked.append(cookie.Name);
    masked.push_back('=');
    masked.append(MaskedValue);
  }
  return masked;
}

// Counts names plus values, the same measure that Trim subtracts, so bytes_ falls back by exactly
// what an entry added.
std::size_t TextBytes(const FormFields& fields) {
  std::size_t bytes = 0;
  for (const auto& [name, value] : fields) bytes += name.size() + value.size();
  return bytes;
}

std::size_t TextBytes(const LoggedRequest& entry) {
  return entry.Method.size() + entry.Path.size() + entry.Account.size() + TextBytes(entry.Query) +
         TextBytes(entry.Headers) + TextBytes(entry.Form);
}

void WriteFields(JsonWriter& json, std::string_view name, const FormFields& fields) {
  json.Key(name);
  json.BeginArray();
  for (const auto& [fieldName, value] : fields) {
    json.BeginArray();
    json.String(fieldName);
    json.String(value);
    json.EndArray();
  }
  json.EndArray();
}

}  // namespace

// Decodes the query, then puts MaskedValue in place of the session cookie's value and the media
// token's value, keeping the names and their order.
FormFields RequestLog::MaskQuery(std::string_view query) {
  FormFields fields = DecodeForm(query);
  for (auto& [name, value] : fields) {
    if (IsSecretQueryName(name)) value = MaskedValue;
  }
  return fields;
}

std::string RequestLog::MaskedQueryText(std::string_view query) {
  std::string text;
  for (const auto& [name, value] : MaskQuery(query)) {
    if (!text.empty()) text.push_back('&');
    // A masked value stays unencoded so the summary shows "***"; every other name and value is
    // percent-encoded again.
    text.append(PercentEncode(name)).append("=").append(value == MaskedValue ? value : PercentEncode(value));
  }
  return text;
}

std::uint64_t RequestLog::Record(std::string_view method, std::string_view path, std::string_view target,
                                 const FormFields& headers) {
  // The entry is built and masked before the lock is taken, so the mutex is held only while the
  // entry is numbered and stored.
  LoggedRequest entry;
  entry.Method = std::string(method);
  entry.Path = std::string(path);
  entry.Query = MaskQuery(QueryOf(target));
  for (const auto& [name, value] : headers) {
    if (EqualsIgnoringCase(name, "Cookie")) {
      entry.Headers.emplace_back(name, MaskCookieHeader(value));
    } else if (EqualsIgnoringCase(name, "Authorization") || EqualsIgnoringCase(name, "X-Control-Token")) {
      entry.Headers.emplace_back(name, std::string(MaskedValue));
    } else {
      entry.Headers.emplace_back(name, value);
    }
  }
  std::unique_lock lock(mutex_);
  // Numbers start at 1 and only grow, even across Clear, so entries_ stays sorted by Seq, which
  // Find's binary search needs.
  const std::uint64_t seq = entry.Seq = nextSeq_++;
  bytes_ += TextBytes(entry);
  entries_.push_back(std::move(entry));
  // Trim can drop the entry just added when its text alone exceeds maxBytes_; its number is still
  // returned.
  Trim(lock);
  return seq;
}

void RequestLog::Complete(std::uint64_t seq, std::string_view contentType, std::string_view body, int status) {
  FormFields form;
  // Only form-encoded bodies are decoded; any other content type leaves Form empty.
  if (contentType.find("application/x-www-form-urlencoded") != std::string_view::npos) {
    form = DecodeForm(body);
    for (auto& [name, value] : form) {
      if (IsSecretFormName(name)) value = MaskedValue;
    }
  }
  std::unique_lock lock(mutex_);
  LoggedRequest* found = Find(lock, seq);
  // The entry may already have been trimmed or cleared; its form and status are then dropped.
  if (!found) return;
  bytes_ += TextBytes(form);
  found->Form = std::move(form);
  found->Status = status;
  Trim(lock);
}

void RequestLog::NameAccount(std::uint64_t seq, std::string_view account) {
  std::unique_lock lock(mutex_);
  LoggedRequest* found = Find(lock, seq);
  if (!found) return;
  // Swaps the old account name's length in the byte count for the new one's.
  bytes_ += account.size();
  bytes_ -= found->Account.size();
  found->Account = std::string(account);
  Trim(lock);
}

LoggedRequest* RequestLog::Find(const std::unique_lock<std::mutex>& held, std::uint64_t seq) {
  Foundation::AssertHolds(held, mutex_);
  // lower_bound finds the first entry whose Seq is not below `seq`; a different Seq there means
  // that request was trimmed or never issued.
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), seq,
                                      [](const LoggedRequest& entry, std::uint64_t wanted) { return entry.Seq < wanted; });
  return found == entries_.end() || found->Seq != seq ? nullptr : &*found;
}

void RequestLog::Trim(const std::unique_lock<std::mutex>& held) {
  Foundation::AssertHolds(held, mutex_);
  // Pops from the front, the oldest, until both the count limit and the byte limit hold or nothing
  // is left.
  while (!entries_.empty() && (entries_.size() > capacity_ || bytes_ > maxBytes_)) {
    bytes_ -= TextBytes(entries_.front());
    entries_.pop_front();
  }
}

void RequestLog::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  bytes_ = 0;
}

std::string RequestLog::ToJson(std::uint64_t since) const {
  JsonWriter json;
  json.BeginArray();
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    // A `since` of 0 returns every kept entry; passing the last seq seen returns only newer ones.
    if (entry.Seq <= since) continue;
    json.BeginObject();
    json.Member("seq", static_cast<std::int64_t>(entry.Seq));
    json.Member("method", entry.Method);
    json.Member("path", entry.Path);
    json.Member("account", entry.Account);
    WriteFields(json, "query", entry.Query);
    WriteFields(json, "headers", entry.Headers);
    WriteFields(json, "form", entry.Form);
    json.Member("status", entry.Status);
    json.EndObject();
  }
  json.EndArray();
  return json.Take();
}

}  // namespace LocalService

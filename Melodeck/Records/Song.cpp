/*
 * Derives a song's file name, fetches its stream address through one process-wide provider, and
 * keeps a single art address per song. FileName uses a plain identifier as it is and builds an
 * escaped stem for any other. The provider is replaced under a mutex and copied out as a
 * shared_ptr, so each call runs without the lock. The art address is set once by compare-and-swap
 * and deleted with the song.
 */
#include "Melodeck/Records/Song.h"

#include <memory>
#include <mutex>
#include <utility>

#include "Platform/Foundation/HexDigest.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Net/PercentEscaper.h"

namespace Melodeck {
namespace {

constexpr std::string_view kExtension = ".mp3";
constexpr std::size_t kMaxPlainLength = 200;
constexpr std::size_t kMaxEscapedPrefix = 100;
constexpr std::string_view kStreamUrlFailure = "GetStreamUrl failed: ";

std::mutex providerMutex;
std::shared_ptr<const Song::StreamUrlProvider> streamUrlProvider;

constexpr bool IsPlainCharacter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

bool IsPlainIdentifier(std::string_view id) noexcept {
  // The caller rejects an empty id first, since front() needs at least one character.
  if (id.size() > kMaxPlainLength || id.front() == '.') return false;
  for (char c : id) {
    if (!IsPlainCharacter(c)) return false;
  }
  return true;
}

// "~" never starts a plain identifier and is itself escaped, so escaped names
// meet neither plain names nor each other; the hashed form alone has a
// second "~".
std::string SafeStem(std::string_view id) {
  static constexpr auto kEscaper =
      Net::PercentEscaper::Keeping([](unsigned char c) { return IsPlainCharacter(static_cast<char>(c)); });
  std::string escaped = "~";
  kEscaper.AppendEscaped(escaped, id);
  if (escaped.size() <= kMaxPlainLength) return escaped;
  // If escaped[99] is '%', cut becomes 99; if escaped[98] is '%', cut becomes 98. Either way the
  // prefix ends before a partial "%XX", and the digest of the whole id keeps long names distinct.
  std::size_t cut = kMaxEscapedPrefix;
  // Do not split a %XX escape.
  if (escaped[cut - 1] == '%') {
    cut -= 1;
  } else if (escaped[cut - 2] == '%') {
    cut -= 2;
  }
  return escaped.substr(0, cut) + "~" + Foundation::HexDigest(Foundation::DigestKind::Sha256, id);
}

}  // namespace

std::string Song::FileName() const {
  if (Id.empty()) return std::string(kExtension);
  return (IsPlainIdentifier(Id) ? Id : SafeStem(Id)) + std::string(kExtension);
}

void Song::SetStreamUrlProvider(StreamUrlProvider provider) {
  // An empty function is stored as null, so GetStreamUrl then reports that there is no client.
  auto shared = provider ? std::make_shared<const StreamUrlProvider>(std::move(provider)) : nullptr;
  std::lock_guard lock(providerMutex);
  streamUrlProvider = std::move(shared);
}

std::string Song::GetStreamUrl() const {
  std::shared_ptr<const StreamUrlProvider> provider;
  {
    std::lock_guard lock(providerMutex);
    // The copy keeps the provider alive after the lock is released, so a concurrent
    // SetStreamUrlProvider cannot destroy it during the call.
    provider = streamUrlProvider;
  }
  if (!provider) {
    Foundation::Log(kStreamUrlFailure, "no signed-in client");
    return {};
  }
  try {
    return (*provider)(Id);
  } catch (const std::exception& error) {
    Foundation::Log(kStreamUrlFailure, error.what());
  } catch (...) {
    Foundation::Log(kStreamUrlFailure, "unknown error");
  }
  return {};
}

Song::~Song() { delete artUrl_.load(std::memory_order_acquire); }

std::string Song::KeptArtUrl() const {
  const std::string* kept = artUrl_.load(std::memory_order_acquire);
  return kept ? *kept : std::string();
}

std::string Song::KeepArtUrl(std::string url) const {
  if (url.empty()) return KeptArtUrl();
  auto fresh = std::make_unique<const std::string>(std::move(url));
  const std::string* expected = nullptr;
  // On success, ownership passes to artUrl_ and the destructor deletes it. On failure, expected
  // receives the pointer already kept, and fresh frees the unused copy.
  if (artUrl_.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
    return *fresh.release();
  }
  return *expected;  // another thread kept its address first
}

std::string Song::ToString() const { return ArtistName + " - " + Title; }

}  // namespace Melodeck

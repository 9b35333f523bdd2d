/*
 * Builds album-art addresses sized for the screen, and keeps the process-wide scale provider that
 * sizing multiplies by.
 */
#include "Melodeck/Records/Album.h"

#include <charconv>
#include <memory>
#include <mutex>

namespace Melodeck {
namespace {

constexpr std::string_view kSizeMarker = "=s";
constexpr std::string_view kSizeSuffix = "-c";
constexpr std::string_view kSchemePrefix = "http:";

std::mutex scaleMutex;
std::shared_ptr<const Album::ScreenScaleProvider> scaleProvider;

}  // namespace

void Album::SetScreenScaleProvider(ScreenScaleProvider provider) {
  // An empty function is stored as null, so ScreenScale gives 1; the shared copy lets ScreenScale
  // call a provider outside the lock while another is being set.
  auto shared = provider ? std::make_shared<const ScreenScaleProvider>(std::move(provider)) : nullptr;
  std::lock_guard lock(scaleMutex);
  scaleProvider = std::move(shared);
}

float Album::ScreenScale() {
  std::shared_ptr<const ScreenScaleProvider> provider;
  {
    std::lock_guard lock(scaleMutex);
    provider = scaleProvider;
  }
  return provider ? (*provider)() : 1.0f;
}

std::string Album::GetArtUrl(int size) const {
  if (ArtUrl.empty()) return {};
  std::size_t marker = ArtUrl.rfind(kSizeMarker);
  if (marker == std::string::npos) return ArtUrl;
  std::string url = ArtUrl.substr(0, marker + kSizeMarker.size());
  if (url.starts_with("//")) url.insert(0, kSchemePrefix);
  // The pixel size in the shortest form that reads back as the same float:
  // 320 -> "320", 499.5 -> "499.5".
  const float pixels = static_cast<float>(size) * ScreenScale();
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, pixels);
  // On a conversion error no digits are appended.
  url.append(buffer, error == std::errc() ? end : buffer);
  url += kSizeSuffix;
  return url;
}

}  // namespace Melodeck

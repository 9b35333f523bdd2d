#include "Melodeck/Screens/ArtFetchAddress.h"

#include "Platform/Net/Url.h"

namespace Melodeck {

std::optional<std::string> ArtFetchAddress(std::string_view address) {
  const auto url = Net::Url::TryParse(address);
  if (!url || !url->IsHttpOrHttps()) return std::nullopt;
  if (url->IsHttps() || url->IsLoopback()) return std::string(address);
  // "http:" in any case, then the rest as it stands.
  return "https" + std::string(address.substr(4));
}

}  // namespace Melodeck

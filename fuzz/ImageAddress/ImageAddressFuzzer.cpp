// Image addresses come from the service (album art) and from table rows: any
// text either gives no address to fetch or one that is http or https, plain
// http only to loopback; the art check fetches only the service's own host
// and port or https off every local network, and its verdict is the one the
// full address parse gives (its plain-form reading included); a file address
// gives an absolute path or nothing.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Melodeck/Screens/Shared/ArtFetchAddress.h"
#include "Platform/Net/Url.h"
#include "TableDialog/FileAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto service = Melodeck::ServiceAddress::Parse("http://127.0.0.1:8642");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fetched = Melodeck::ArtFetchAddress(text, service);
  if (fetched) {
    const auto url = Net::Url::TryParse(*fetched);
    if (!url || !url->IsHttpOrHttps() || (!url->IsHttps() && !url->IsLoopback())) std::abort();
    const bool toService = url->Host() == "127.0.0.1" && url->Port() == 8642;
    if (!toService && (!url->IsHttps() || Melodeck::IsLocalNetworkHost(url->Host()))) std::abort();
  }
  std::optional<std::string> expected;
  if (const auto parsed = Net::Url::TryParse(text); parsed && parsed->IsHttpOrHttps()) {
    const bool kept = parsed->IsHttps() || parsed->IsLoopback();
    const std::string asked = kept ? std::string(text) : "https" + std::string(text.substr(4));
    if (const auto target = Net::Url::TryParse(asked)) {
      const bool toService = target->Host() == "127.0.0.1" && target->Port() == 8642;
      if (toService || (target->IsHttps() && !Melodeck::IsLocalNetworkHost(target->Host()))) expected = asked;
    }
  }
  if (fetched != expected) std::abort();
  if (const auto path = TableDialog::LocalPathOfFileAddress(text)) {
    if (!path->is_absolute()) std::abort();
  }
  return 0;
}

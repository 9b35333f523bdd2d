// Image addresses come from the service (album art) and from table rows: any
// text either gives no address to fetch or one that is http or https, plain
// http only to loopback, and the art check's verdict is the one the full
// address parse gives (its plain-form reading included); a file address
// gives an absolute path or nothing.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Melodeck/Screens/ArtFetchAddress.h"
#include "Platform/Net/Url.h"
#include "TableDialog/FileAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fetched = Melodeck::ArtFetchAddress(text);
  if (fetched) {
    const auto url = Net::Url::TryParse(*fetched);
    if (!url || !url->IsHttpOrHttps() || (!url->IsHttps() && !url->IsLoopback())) std::abort();
  }
  if (const auto parsed = Net::Url::TryParse(text); parsed && parsed->IsHttpOrHttps()) {
    const bool kept = parsed->IsHttps() || parsed->IsLoopback();
    if (!fetched || *fetched != (kept ? std::string(text) : "https" + std::string(text.substr(4)))) std::abort();
  } else if (fetched) {
    std::abort();
  }
  if (const auto path = TableDialog::LocalPathOfFileAddress(text)) {
    if (!path->is_absolute()) std::abort();
  }
  return 0;
}

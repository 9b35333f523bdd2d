// Image addresses come from the service (album art) and from table rows: any
// text either gives no address to fetch or one that is http or https, plain
// http only to loopback; a file address gives an absolute path or nothing.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Melodeck/Screens/ArtFetchAddress.h"
#include "Platform/Net/Url.h"
#include "TableDialog/FileAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto fetched = Melodeck::ArtFetchAddress(text)) {
    const auto url = Net::Url::TryParse(*fetched);
    if (!url || !url->IsHttpOrHttps() || (!url->IsHttps() && !url->IsLoopback())) std::abort();
  }
  if (const auto path = TableDialog::LocalPathOfFileAddress(text)) {
    if (!path->is_absolute()) std::abort();
  }
  return 0;
}

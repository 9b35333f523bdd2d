/*
 * Parses the address once and stores the parsed URL's text as a GET request's URL; an unparsable
 * address throws, naming the redacted address.
 */
#include "Melodeck/Service/UrlRequestHolder.h"

#include <stdexcept>
#include <string>

#include "Platform/Net/Url.h"
#include "Platform/Net/UrlRedaction.h"

namespace Melodeck {

UrlRequestHolder::UrlRequestHolder(std::string_view address) {
  const auto url = Net::Url::TryParse(address);
  if (!url) throw std::invalid_argument("not a valid address: " + Net::RedactUrl(address));
  Request.Method = Net::HttpMethod::Get;
  Request.Url = url->Text();
}

}  // namespace Melodeck

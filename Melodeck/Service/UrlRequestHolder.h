#pragma once
// A GET request for an address, paired with the empty buffer its reply's
// bytes are to be collected in. The request is sent through Net::HttpClient,
// whose rules it keeps (http and https only; plain http only to loopback).
//
// A plain value: copies are independent.

#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Net/HttpRequest.h"

namespace Melodeck {

class UrlRequestHolder {
 public:
  // Throws std::invalid_argument for an address Net::Url cannot parse; the
  // message shows the address redacted (no user information, no query).
  explicit UrlRequestHolder(std::string_view address);

  Net::HttpRequest Request;
  std::vector<std::uint8_t> Data;
};

}  // namespace Melodeck

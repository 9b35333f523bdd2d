// A whole reply head as the client reads it: the address that gave the
// reply (after redirects, so from outside too) on the first line, then the
// head's lines, each read as the transfer reads it. The length is a plain
// number or none, a range is ordered, and every cookie the reply sets is
// well-formed and for the reply's host or a domain above it.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Net/HeaderLine.h"
#include "Platform/Net/HttpResponseHead.h"
#include "Platform/Net/Url.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Net::HttpResponseHead head;
  head.Status = 200;
  std::size_t from = input.find('\n');
  head.Url = std::string(input.substr(0, from));
  while (from != std::string_view::npos) {
    const std::size_t start = from + 1;
    from = input.find('\n', start);
    const std::string_view line = input.substr(start, from == std::string_view::npos ? from : from - start);
    const Net::HeaderLine read = Net::ReadHeaderLine(line);
    if (read.LineKind == Net::HeaderLine::Kind::Field) head.Headers.Add(std::string(read.Name), std::string(read.Value));
  }

  if (const auto length = head.ContentLength()) Require(*length >= 0);
  if (const auto range = head.ContentRange(); range && range->Satisfied) Require(range->First <= range->Last);
  const auto cookies = head.ReplyCookies();
  if (cookies.empty()) return 0;
  const auto url = Net::Url::TryParse(head.Url);
  Require(url.has_value());
  const std::string host = Lowered(url->Host());
  for (const Net::Cookie& cookie : cookies) {
    Require(cookie.IsWellFormed());
    Require(cookie.Domain == host || host.ends_with("." + cookie.Domain));
  }
  return 0;
}

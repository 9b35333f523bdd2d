#include "Platform/Net/FormEncoding.h"

#include <stdexcept>

namespace Net {
namespace {

bool IsUnreserved(unsigned char c) noexcept {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')':
      return true;
    default:
      return false;
  }
}

std::size_t CodePointCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

std::string EscapeDataString(std::string_view text) {
  if (text.size() > kMaxEscapedTextLength && CodePointCount(text) > kMaxEscapedTextLength) {
    throw std::invalid_argument("text too long to escape (more than 32766 characters)");
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      escaped.push_back(ch);
    } else {
      escaped.push_back('%');
      escaped.push_back(kHex[c >> 4]);
      escaped.push_back(kHex[c & 0x0F]);
    }
  }
  return escaped;
}

std::string EncodeFormPair(std::string_view name, std::string_view value) {
  std::string pair = EscapeDataString(name);
  pair.push_back('=');
  pair += EscapeDataString(value);
  return pair;
}

std::string EncodeForm(std::span<const FormField> fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body += EncodeFormPair(name, value);
  }
  return body;
}

}  // namespace Net

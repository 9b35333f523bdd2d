/*
 * Turns form bodies and query strings into ordered name and value pairs, and back. DecodeForm
 * splits the text on '&' and '=' and passes each part to PercentDecode. FieldValue searches the
 * decoded pairs, and QueryOf cuts the query out of a request target before decoding. PercentEncode
 * does the reverse for a single value.
 */
#include "tools/music-service/FormCodec.h"

#include "Platform/Foundation/AsciiText.h"

namespace LocalService {

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits are looked up before the branch, and near the end of the text they are -1. A '%'
    // without two characters after it therefore falls through and is copied as it is. For example,
    // "%4g" keeps all three characters, while "%41" gives 'A' and skips two.
    const int high = i + 2 < text.size() ? Foundation::HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? Foundation::HexDigitValue(text[i + 2]) : -1;
    if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else if (c == '%' && high >= 0 && low >= 0) {
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Casting to unsigned char keeps bytes above 0x7F positive, so the shifts index Hex within
    // 0..15. For example, UTF-8 "é" (C3 A9) becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                      byte == '-' || byte == '_' || byte == '.' || byte == '~';
    if (keep) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(Hex[byte >> 4]);
      out.push_back(Hex[byte & 0xF]);
    }
  }
  return out;
}

FormFields DecodeForm(std::string_view text) {
  FormFields fields;
  while (!text.empty()) {
    // When no '&' remains, end is npos and substr takes the rest of the text; the break below then
    // ends the loop. Empty pairs, as in "a=1&&b", are skipped, and a pair with no '=' gets an
    // empty value.
    const std::size_t end = text.find('&');
    const std::string_view pair = text.substr(0, end);
    if (!pair.empty()) {
      const std::size_t equals = pair.find('=');
      if (equals == std::string_view::npos) {
        fields.emplace_back(PercentDecode(pair, true), std::string());
      } else {
        // Only the first '=' splits the pair, so "k=a=b" gives the value "a=b".
        fields.emplace_back(PercentDecode(pair.substr(0, equals), true), PercentDecode(pair.substr(equals + 1), true));
      }
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return fields;
}

std::optional<std::string> FieldValue(const FormFields& fields, std::string_view name) {
  for (const auto& [fieldName, value] : fields) {
    // Duplicate names are kept in order, so the first match wins.
    if (fieldName == name) return value;
  }
  return std::nullopt;
}

std::string_view QueryOf(std::string_view target) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = target.substr(question + 1);
  // The fragment after '#' is dropped. When there is no '#', npos as the length keeps the whole
  // query.
  const std::size_t fragment = query.find('#');
  return query.substr(0, fragment);
}

}  // namespace LocalService

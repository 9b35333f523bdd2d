#pragma once
// Percent escaping of bytes (%XX, two upper-case hexadecimal digits) and its
// decoding twin: the one escaping the form encoding and the web encoders are
// built from.
//
// A PercentEscaper is a constexpr value saying which bytes stay as they are
// and whether a space is written as '+'; every other byte becomes %XX. The
// escaper works on bytes: a caller with text escapes its encoded form (UTF-8,
// say). All members are pure and thread-safe.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Net {

// The digits every escape is written with.
inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// How an escaper writes a space it does not keep.
enum class SpaceForm {
  Percent,  // %20
  Plus,     // +
};

class PercentEscaper {
 public:
  // Keeps every byte for which keep(unsigned char) is true.
  template <class KeepPredicate>
  static constexpr PercentEscaper Keeping(KeepPredicate keep, SpaceForm space = SpaceForm::Percent) {
    PercentEscaper escaper(space);
    for (unsigned c = 0; c < 256; ++c) {
      if (keep(static_cast<unsigned char>(c))) escaper.kept_[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
    return escaper;
  }

  // Keeps the ASCII letters and digits and the bytes of `marks`.
  static constexpr PercentEscaper KeepingAlphanumericAnd(std::string_view marks,
                                                         SpaceForm space = SpaceForm::Percent) {
    return Keeping(
        [marks](unsigned char c) {
          return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 marks.find(static_cast<char>(c)) != std::string_view::npos;
        },
        space);
  }

  constexpr bool Keeps(unsigned char c) const noexcept { return (kept_[c >> 6] >> (c & 63)) & 1; }

  // Appends the escaped form of `bytes` to `out`.
  void AppendEscaped(std::string& out, std::string_view bytes) const;
  std::string Escaped(std::string_view bytes) const;

 private:
  explicit constexpr PercentEscaper(SpaceForm space) noexcept : space_(space) {}

  std::array<std::uint64_t, 4> kept_{};
  SpaceForm space_;
};

// Appends `text` to `out` with every % followed by two hexadecimal digits
// turned into the byte they give and, when `plus` is SpaceForm::Plus, every
// '+' into a space. A malformed escape (a % without two digits after it) is
// kept as it stands.
void AppendPercentUnescaped(std::string& out, std::string_view text, SpaceForm plus);
std::string PercentUnescaped(std::string_view text, SpaceForm plus);

}  // namespace Net

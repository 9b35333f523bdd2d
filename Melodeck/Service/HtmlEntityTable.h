#pragma once
// The named character references of HTML 4.01 (252 of them: the Latin-1
// set, the symbols and Greek letters, and the special set; no "apos"), for
// HTML decoding. Names compare exactly, so "Alpha" and "alpha" differ.
//
// The table is built on first use; C++ makes that thread-safe, and after it
// the table is only read.

#include <cstddef>
#include <optional>
#include <string_view>

namespace Melodeck {

class HtmlEntityTable {
 public:
  HtmlEntityTable() = delete;

  // The character `name` stands for (`name` without & and ;).
  static std::optional<char16_t> Find(std::u16string_view name);
  static std::size_t Size();
};

}  // namespace Melodeck

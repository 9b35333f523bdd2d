// Typing into a text field, a character at a time, as the window system
// hands the typed text over: the input is pieces of typed text, each ended
// by a 0x7F byte (Backspace) or a 0x00 byte (no deletion). The field's text
// is always what was typed with the deleted characters taken off its end,
// each Backspace takes exactly one whole character (as counted by the
// toolkit), and text typed as UTF-8 stays UTF-8 after any deletions.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/Utf8Text.h"
#include "fuzz/IsValidUtf8.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool adopted = (Foundation::NSRunLoop::Main().AdoptCurrentThread(), true);
  (void)adopted;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto field = UIKit::MakeView<UIKit::UITextField>(UIKit::CGRect{0, 0, 200, 30});
  std::string expected;
  bool typedUtf8 = true;
  std::size_t from = 0;
  while (from < input.size()) {
    const std::size_t end = input.find_first_of(std::string_view("\x7f\0", 2), from);
    const std::string_view piece = input.substr(from, end == std::string_view::npos ? end : end - from);
    if (piece != "\n") {  // a lone line end is the Return key, not text
      field->InsertText(piece);
      expected += piece;
      typedUtf8 = typedUtf8 && MelodeckFuzz::IsValidUtf8(piece);
    }
    if (end == std::string_view::npos) break;
    if (input[end] == '\x7f') {
      const std::size_t before = UIKit::CharacterCount(field->Text());
      field->DeleteBackward();
      expected.resize(expected.size() - UIKit::LastCharacterLength(expected));
      Require(UIKit::CharacterCount(field->Text()) + (before > 0 ? 1 : 0) == before);
    }
    Require(field->Text() == expected);
    if (typedUtf8) Require(MelodeckFuzz::IsValidUtf8(field->Text()));
    from = end + 1;
  }
  Require(field->Text() == expected);
  return 0;
}

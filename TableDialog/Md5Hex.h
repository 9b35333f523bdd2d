#pragma once
// The name an image cache file gets from its address.

#include <string>
#include <string_view>

namespace TableDialog {

// The MD5 digest of the UTF-8 bytes of `text`, as 32 lower-case hexadecimal
// digits (each byte high nibble first). A fresh one-shot digest per call, so
// any number of threads may call it at once.
std::string Md5Hex(std::string_view text);

}  // namespace TableDialog

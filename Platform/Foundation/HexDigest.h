#pragma once
// Message digests as hexadecimal text, for names made from texts (cache and
// song files): stands in for the platform's digest functions.
//
// Computed with GLib's checksums: GLib is already loaded for the text
// drawing, where a crypto library linked for these two digests alone would
// be mapped and bound before main on every start. Pure functions, any
// thread (each call has its own digest state).

#include <string>
#include <string_view>

namespace Foundation {

enum class DigestKind { Md5, Sha256 };

// The `kind` digest of the bytes of `data`, as lower-case hexadecimal digits
// (each byte high nibble first): 32 for MD5, 64 for SHA-256.
std::string HexDigest(DigestKind kind, std::string_view data);

}  // namespace Foundation

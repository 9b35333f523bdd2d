/*
 * Forwards to the platform hex digest, choosing its MD5 kind.
 */
#include "TableDialog/Md5Hex.h"

#include "Platform/Foundation/HexDigest.h"

namespace TableDialog {

std::string Md5Hex(std::string_view text) { return Foundation::HexDigest(Foundation::DigestKind::Md5, text); }

}  // namespace TableDialog

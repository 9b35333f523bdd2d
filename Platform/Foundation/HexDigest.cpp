/*
 * Computes an MD5 or SHA-256 digest of a byte string through GLib and copies GLib's hexadecimal
 * text into a std::string.
 */
#include "Platform/Foundation/HexDigest.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

namespace Foundation {

std::string HexDigest(DigestKind kind, std::string_view data) {
  const GChecksumType type = kind == DigestKind::Md5 ? G_CHECKSUM_MD5 : G_CHECKSUM_SHA256;
  // GLib's own text: lower-case hexadecimal, freed with g_free.
  const std::unique_ptr<gchar, decltype(&g_free)> hex(
      g_compute_checksum_for_data(type, reinterpret_cast<const guchar*>(data.data()), data.size()), &g_free);
  // A null result from GLib becomes an exception rather than an empty digest.
  if (!hex) throw std::runtime_error("the digest cannot be computed");
  return hex.get();
}

}  // namespace Foundation

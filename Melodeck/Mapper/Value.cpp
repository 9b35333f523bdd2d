/*
 * Binds a Value to a statement parameter by its kind, and renders it as readable text by the same
 * kind.
 */
#include "Melodeck/Mapper/Value.h"

#include <cstdio>

namespace SQLite {

void Value::BindTo(sqlite3_stmt* statement, int index) const noexcept {
  switch (GetKind()) {
    case Kind::Null:
      sqlite3_bind_null(statement, index);
      break;
    case Kind::Integer:
      sqlite3_bind_int64(statement, index, AsInteger());
      break;
    case Kind::Real:
      sqlite3_bind_double(statement, index, AsReal());
      break;
    case Kind::Text: {
      const std::string& text = AsText();
      // The length is passed explicitly, so text with embedded zero bytes binds whole rather than
      // stopping at the first one.
      sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      break;
    }
    case Kind::Blob: {
      const Blob& bytes = AsBlob();
      sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
      break;
    }
  }
}

std::string Value::ToString() const {
  switch (GetKind()) {
    case Kind::Null:
      return "NULL";
    case Kind::Integer:
      return std::to_string(AsInteger());
    case Kind::Real: {
      char buffer[32];
      // Seventeen significant digits are enough for the printed number to read back as the same
      // double, so 0.1 shows as 0.10000000000000001.
      std::snprintf(buffer, sizeof buffer, "%.17g", AsReal());
      return buffer;
    }
    case Kind::Text:
      return "'" + AsText() + "'";
    case Kind::Blob: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string out = "x'";
      for (std::uint8_t byte : AsBlob()) {
        // Each byte becomes two lowercase hex digits, high half first: 0x1a gives "1a", so the
        // bytes 0x1a 0x05 render as x'1a05'.
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
      return out + "'";
    }
  }
  return {};
}

}  // namespace SQLite

/*
 * Splits a Cookie header left to right: each pass takes the text up to the next ';', strips that
 * piece's leading spaces and splits it at its first '=' into name and value.
 */
#include "tools/music-service/CookieHeader.h"

namespace LocalService {

std::vector<CookiePiece> SplitCookieHeader(std::string_view header) {
  std::vector<CookiePiece> pieces;
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    std::string_view piece = header.substr(0, end);
    header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    // Runs of ';' and a trailing ';' give empty pieces, which are skipped.
    if (piece.empty()) continue;
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos) {
      pieces.push_back({piece, std::nullopt});
    } else {
      pieces.push_back({piece.substr(0, equals), piece.substr(equals + 1)});
    }
  }
  return pieces;
}

}  // namespace LocalService

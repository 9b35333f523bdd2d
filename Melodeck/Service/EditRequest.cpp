/*
 * Writes each edit request as one compact JSON object, wrapping single identifiers into
 * one-element arrays where a list member is written.
 */
#include "Melodeck/Service/EditRequest.h"

#include <nlohmann/json.hpp>

#include "Melodeck/Service/ServiceProtocol.h"

namespace Melodeck::EditRequest {
namespace {

namespace P = Protocol;
using nlohmann::json;

json Texts(std::span<const std::string> texts) {
  // Starting from json::array() writes an empty span as [] rather than null.
  json list = json::array();
  for (const std::string& text : texts) list.push_back(text);
  return list;
}

// Indent -1 gives the compact form. ensure_ascii false keeps non-ASCII as UTF-8, and the replace
// handler turns invalid bytes into U+FFFD instead of throwing.
std::string Written(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string RemoveSongs(std::span<const std::string> songIds) {
  return Written({{P::SongIdsMember, Texts(songIds)}});
}

std::string RemoveEntry(std::string_view songId, std::string_view entryId, std::string_view playlistRemoteId) {
  return Written({{P::SongIdsMember, json::array({songId})},
                  {P::EntryIdsMember, json::array({entryId})},
                  {P::ListIdMember, playlistRemoteId}});
}

std::string RemovePlaylist(std::string_view playlistRemoteId) { return Written({{P::ListIdMember, playlistRemoteId}}); }

std::string AddSongs(std::string_view playlistRemoteId, std::span<const std::string> songIds) {
  return Written({{P::ListIdMember, playlistRemoteId}, {P::SongIdsMember, Texts(songIds)}});
}

std::string NewPlaylist(std::string_view title, std::string_view songId) {
  return Written({{P::TitleMember, title}, {P::SongIdsMember, json::array({songId})}});
}

}  // namespace Melodeck::EditRequest

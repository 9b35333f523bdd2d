/*
 * Maps each request kind to the name that fault switches use, and back, with "any" and "library"
 * naming groups. Both lookups walk one fixed table in order.
 */
#include "tools/music-service/RequestKind.h"

#include <array>
#include <utility>

namespace LocalService {
namespace {

constexpr std::array<std::pair<RequestKind, std::string_view>, 11> Names{{
    {RequestKind::SignInPage, "signin-page"},
    {RequestKind::SignIn, "signin"},
    {RequestKind::Challenge, "challenge"},
    {RequestKind::TokenPage, "token"},
    {RequestKind::Status, "status"},
    {RequestKind::Page, "page"},
    {RequestKind::Playlists, "playlists"},
    {RequestKind::StreamAddress, "stream"},
    {RequestKind::Media, "media"},
    {RequestKind::Art, "art"},
    {RequestKind::Edit, "edit"},
}};

}  // namespace

std::string_view KindName(RequestKind kind) noexcept {
  for (const auto& [candidate, name] : Names) {
    if (candidate == kind) return name;
  }
  // Reached only for a value that matches no entry in the table.
  return "?";
}

std::optional<RequestKinds> KindsByName(std::string_view name) noexcept {
  if (name == "any") return AllKinds;
  if (name == "library") return LibraryKinds;
  for (const auto& [kind, kindName] : Names) {
    // A single kind's name gives a set holding just that kind's bit; an unknown name gives
    // nullopt.
    if (kindName == name) return KindBit(kind);
  }
  return std::nullopt;
}

}  // namespace LocalService

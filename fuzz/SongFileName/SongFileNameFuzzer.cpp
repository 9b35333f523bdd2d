// Song::FileName over arbitrary service identifiers: the name must be one
// plain file name that stays inside its folder, plain identifiers must be
// kept, and two different identifiers must never share a name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Melodeck/Records/Song.h"

namespace {

std::string NameOf(std::string id) {
  Melodeck::Song song;
  song.Id = std::move(id);
  return song.FileName();
}

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckOne(const std::string& id, const std::string& name) {
  Require(!name.empty() && name.size() <= 255);
  Require(name != "." && name != "..");
  Require(name.find('/') == std::string::npos);
  Require(name.find('\0') == std::string::npos);
  Require(name.ends_with(".mp3"));
  if (!id.empty() && id.size() <= 200 && id[0] != '.' && id.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") == std::string::npos) {
    Require(name == id + ".mp3");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string name = NameOf(input);
  CheckOne(input, name);
  Require(NameOf(input) == name);
  // Split the input in two identifiers: different ones get different names.
  const std::size_t half = size / 2;
  const std::string a = input.substr(0, half);
  const std::string b = input.substr(half);
  const std::string nameA = NameOf(a);
  const std::string nameB = NameOf(b);
  CheckOne(a, nameA);
  CheckOne(b, nameB);
  Require((a == b) == (nameA == nameB));
  return 0;
}

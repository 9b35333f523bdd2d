/*
 * Fills buffers from getrandom and turns them into hex tokens or 64-bit words, and compares
 * secrets without stopping at the first differing byte.
 */
#include "tools/music-service/Secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace LocalService {
namespace {

void FillRandom(unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // getrandom can return fewer bytes than asked for, so the loop continues from where it
    // stopped; a call interrupted by a signal is retried.
    const ssize_t got = getrandom(data + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the random source failed");
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::vector<unsigned char> data(bytes);
  FillRandom(data.data(), data.size());
  std::string text;
  text.reserve(bytes * 2);
  for (const unsigned char byte : data) {
    // High nibble first: the byte 0x3c becomes "3c".
    text.push_back(Hex[byte >> 4]);
    text.push_back(Hex[byte & 0xF]);
  }
  return text;
}

std::uint64_t RandomWord() {
  unsigned char data[8];
  FillRandom(data, sizeof data);
  std::uint64_t word = 0;
  // Bytes are read big-endian: the first random byte ends up as the top eight bits.
  for (const unsigned char byte : data) word = word << 8 | byte;
  return word;
}

bool SameSecret(std::string_view given, std::string_view expected) noexcept {
  // Only a difference in length ends the comparison early.
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return difference == 0;
}

}  // namespace LocalService

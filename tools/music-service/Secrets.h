#pragma once
// Secrets: unguessable tokens from the kernel's random source (lower-case
// hex), and a comparison whose time does not tell how much of a secret matched.

#include <cstdint>
#include <string>
#include <string_view>

namespace LocalService {

// `bytes` random bytes written as 2 * bytes hexadecimal digits. Throws
// std::runtime_error when the random source fails.
std::string RandomHex(std::size_t bytes);
std::uint64_t RandomWord();
// Equal texts; no early exit on the first difference.
bool SameSecret(std::string_view given, std::string_view expected) noexcept;

}  // namespace LocalService

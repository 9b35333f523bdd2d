#include "Platform/Foundation/PasswordFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Foundation {

std::string ReadPasswordFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the password file " + path.string());
  // Read by hand up to the limit: a file with no line end (a wrong path such
  // as a device, or a huge file) must not grow without bound.
  // One byte over the limit is read, the CR of a CR LF line end.
  const auto tooLong = [&] {
    return std::runtime_error("the password file " + path.string() + " has a first line over " +
                              std::to_string(kPasswordFileMaxLine) + " bytes");
  };
  std::string password;
  for (std::istreambuf_iterator<char> next(in), end; next != end && *next != '\n'; ++next) {
    if (password.size() > kPasswordFileMaxLine) throw tooLong();
    password.push_back(*next);
  }
  if (in.bad()) throw std::runtime_error("cannot read the password file " + path.string());
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.size() > kPasswordFileMaxLine) throw tooLong();
  if (password.empty()) throw std::runtime_error("the password file " + path.string() + " holds no password");
  return password;
}

}  // namespace Foundation

#include "Platform/Foundation/PasswordFile.h"

#include <fstream>
#include <stdexcept>

namespace Foundation {

std::string ReadPasswordFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string password;
  if (!in || !std::getline(in, password)) throw std::runtime_error("cannot read the password file " + path.string());
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) throw std::runtime_error("the password file " + path.string() + " holds no password");
  return password;
}

}  // namespace Foundation

#include "Platform/Foundation/ThreadName.h"

#include <pthread.h>

#include <algorithm>
#include <array>

namespace Foundation {

void NameThisThread(std::string_view name) noexcept {
  // 16 bytes with the terminating zero; a longer name would be refused.
  std::array<char, 16> kept{};
  std::copy_n(name.begin(), std::min(name.size(), kept.size() - 1), kept.begin());
  pthread_setname_np(pthread_self(), kept.data());
}

}  // namespace Foundation

#include "Melodeck/Core/Orm/MappedMemory.h"

#include <sys/mman.h>

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MELODECK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define MELODECK_LEAK_CHECKED 1
#endif
#endif
#ifdef MELODECK_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace SQLite {

namespace {
constexpr std::size_t kPageBytes = 4096;
}  // namespace

std::size_t WholePages(std::size_t bytes) noexcept { return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes; }

void* MapMemory(std::size_t bytes, bool populate) {
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0);
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
#ifdef MELODECK_LEAK_CHECKED
  __lsan_register_root_region(mapping, bytes);
#endif
  return mapping;
}

void UnmapMemory(void* mapping, std::size_t bytes) noexcept {
#ifdef MELODECK_LEAK_CHECKED
  __lsan_unregister_root_region(mapping, bytes);
#endif
  munmap(mapping, bytes);
}

}  // namespace SQLite

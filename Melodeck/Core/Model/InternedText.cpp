#include "Melodeck/Core/Model/InternedText.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

namespace Melodeck {
namespace {

// The copies in use, by their text (each key views its own copy's bytes).
// A copy whose holders' count reached zero is on its way out: it is never
// handed out again, and only the holder that dropped it to zero frees it.
// Never destroyed: texts held by other static objects may end after this
// file's statics.
struct Pool {
  std::mutex Mutex;
  std::unordered_map<std::string_view, void*> ByText;
};
Pool& ThePool() {
  static auto* const pool = new Pool;
  return *pool;
}

}  // namespace

InternedText::Copy* InternedText::Intern(std::string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("InternedText: text too long");
  Pool& pool = ThePool();
  std::lock_guard lock(pool.Mutex);
  if (const auto found = pool.ByText.find(text); found != pool.ByText.end()) {
    auto* copy = static_cast<Copy*>(found->second);
    // Only a count above zero may grow: at zero its last holder is freeing it.
    for (std::uint32_t holders = copy->Holders.load(std::memory_order_relaxed); holders != 0;) {
      if (copy->Holders.compare_exchange_weak(holders, holders + 1, std::memory_order_relaxed)) return copy;
    }
    pool.ByText.erase(found);  // a new copy takes its place
  }
  void* block = ::operator new(sizeof(Copy) + text.size() + 1);
  auto* copy = new (block) Copy{{1}, static_cast<std::uint32_t>(text.size())};
  char* bytes = reinterpret_cast<char*>(copy + 1);
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  pool.ByText.emplace(std::string_view(bytes, text.size()), copy);
  return copy;
}

void InternedText::Release(Copy* copy) noexcept {
  if (!copy || copy->Holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.Mutex);
    // A later Intern may have put a new copy of the same text in its place.
    if (const auto found = pool.ByText.find(std::string_view(Bytes(copy), copy->Size));
        found != pool.ByText.end() && found->second == copy) {
      pool.ByText.erase(found);
    }
  }
  copy->~Copy();
  ::operator delete(copy);
}

std::ostream& operator<<(std::ostream& out, const InternedText& text) { return out << text.View(); }

std::size_t InternedText::PoolSize() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.Mutex);
  return pool.ByText.size();
}

}  // namespace Melodeck

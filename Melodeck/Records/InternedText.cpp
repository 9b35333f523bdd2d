#include "Melodeck/Records/InternedText.h"

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

namespace Melodeck {
namespace {

// The copies in use, by their text (each key views its own copy's bytes),
// in shards by the text's hash, each with its own lock: threads reading
// tables side by side intern different texts mostly, and then do not wait
// for each other. A copy whose holders' count reached zero is on its way
// out: it is never handed out again, and only the holder that dropped it to
// zero frees it. Never destroyed: texts held by other static objects may end
// after this file's statics.
struct Shard {
  std::mutex Mutex;
  std::unordered_map<std::string_view, void*> ByText;
};
struct Pool {
  std::array<Shard, 16> Shards;

  Shard& Of(std::string_view text) noexcept { return Shards[std::hash<std::string_view>{}(text) % Shards.size()]; }
};
Pool& ThePool() {
  static auto* const pool = new Pool;
  return *pool;
}

}  // namespace

InternedText::Copy* InternedText::Intern(std::string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("InternedText: text too long");
  Shard& shard = ThePool().Of(text);
  std::lock_guard lock(shard.Mutex);
  if (const auto found = shard.ByText.find(text); found != shard.ByText.end()) {
    auto* copy = static_cast<Copy*>(found->second);
    // Only a count above zero may grow: at zero its last holder is freeing it.
    for (std::uint32_t holders = copy->Holders.load(std::memory_order_relaxed); holders != 0;) {
      if (copy->Holders.compare_exchange_weak(holders, holders + 1, std::memory_order_relaxed)) return copy;
    }
    shard.ByText.erase(found);  // a new copy takes its place
  }
  void* block = ::operator new(sizeof(Copy) + text.size() + 1);
  auto* copy = new (block) Copy{{1}, static_cast<std::uint32_t>(text.size())};
  char* bytes = reinterpret_cast<char*>(copy + 1);
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  shard.ByText.emplace(std::string_view(bytes, text.size()), copy);
  return copy;
}

void InternedText::Release(Copy* copy) noexcept {
  if (!copy || copy->Holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  {
    Shard& shard = ThePool().Of(std::string_view(Bytes(copy), copy->Size));
    std::lock_guard lock(shard.Mutex);
    // A later Intern may have put a new copy of the same text in its place.
    if (const auto found = shard.ByText.find(std::string_view(Bytes(copy), copy->Size));
        found != shard.ByText.end() && found->second == copy) {
      shard.ByText.erase(found);
    }
  }
  copy->~Copy();
  ::operator delete(copy);
}

std::ostream& operator<<(std::ostream& out, const InternedText& text) { return out << text.View(); }

std::size_t InternedText::PoolSize() {
  std::size_t size = 0;
  for (Shard& shard : ThePool().Shards) {
    std::lock_guard lock(shard.Mutex);
    size += shard.ByText.size();
  }
  return size;
}

}  // namespace Melodeck

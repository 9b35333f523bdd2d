#pragma once
// An immutable text of which the program keeps one copy however many
// records hold it: the artist and album names a song repeats (a library of a
// hundred thousand songs names a few thousand artists and albums).
//
// An InternedText is one pointer. Making one from text finds the copy of
// equal text in a process-wide pool or adds it there; copying one shares
// the copy; the copy leaves the pool with its last holder. So two
// InternedTexts are equal exactly when they point to the same copy.
// The empty text holds no copy.
//
// Threads: any thread may make, copy and drop InternedTexts at any time; the
// pool has its own mutexes (one per shard of its texts), each held only to
// find, add or remove a copy (never while copying or dropping one that is
// not the last). One object is used
// as an int would be: not written by one thread while another uses it.
//
// The mapper stores it as a text column (the same declared type and bytes as
// std::string), so the database does not change.

#include <sqlite3.h>

#include <atomic>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "Melodeck/Mapper/ColumnTraits.h"

namespace Melodeck {

class InternedText {
 public:
  InternedText() noexcept = default;
  InternedText(std::string_view text) : copy_(Intern(text)) {}
  InternedText(const std::string& text) : InternedText(std::string_view(text)) {}
  InternedText(const char* text) : InternedText(std::string_view(text)) {}
  InternedText(const InternedText& other) noexcept : copy_(other.copy_) { Retain(copy_); }
  InternedText(InternedText&& other) noexcept : copy_(std::exchange(other.copy_, nullptr)) {}
  InternedText& operator=(InternedText other) noexcept {
    std::swap(copy_, other.copy_);
    return *this;
  }
  ~InternedText() { Release(copy_); }

  std::string_view View() const noexcept { return copy_ ? std::string_view(Bytes(copy_), copy_->Size) : std::string_view(); }
  operator std::string_view() const noexcept { return View(); }
  // A new std::string holding the text.
  std::string ToString() const { return std::string(View()); }

  const char* data() const noexcept { return copy_ ? Bytes(copy_) : ""; }
  // Ends with a NUL byte.
  const char* c_str() const noexcept { return data(); }
  std::size_t size() const noexcept { return copy_ ? copy_->Size : 0; }
  bool empty() const noexcept { return copy_ == nullptr; }

  friend bool operator==(const InternedText& left, const InternedText& right) noexcept {
    return left.copy_ == right.copy_;
  }
  // Other texts compare by their bytes (without interning them); one
  // overload each, so that none is ambiguous.
  friend bool operator==(const InternedText& left, std::string_view right) noexcept { return left.View() == right; }
  friend bool operator==(const InternedText& left, const std::string& right) noexcept { return left.View() == right; }
  friend bool operator==(const InternedText& left, const char* right) noexcept {
    return left.View() == std::string_view(right);
  }
  friend std::strong_ordering operator<=>(const InternedText& left, const InternedText& right) noexcept {
    return left.View() <=> right.View();
  }
  friend std::strong_ordering operator<=>(const InternedText& left, std::string_view right) noexcept {
    return left.View() <=> right;
  }
  friend std::strong_ordering operator<=>(const InternedText& left, const std::string& right) noexcept {
    return left.View() <=> std::string_view(right);
  }
  friend std::strong_ordering operator<=>(const InternedText& left, const char* right) noexcept {
    return left.View() <=> std::string_view(right);
  }
  friend std::ostream& operator<<(std::ostream& out, const InternedText& text);

  friend std::string operator+(const InternedText& left, std::string_view right) {
    return std::string(left.View()).append(right);
  }
  friend std::string operator+(std::string_view left, const InternedText& right) {
    return std::string(left).append(right.View());
  }
  friend std::string operator+(const InternedText& left, const char* right) { return left + std::string_view(right); }
  friend std::string operator+(const char* left, const InternedText& right) { return std::string_view(left) + right; }

  // The number of distinct texts the pool holds (tests).
  static std::size_t PoolSize();

  class Recent;

 private:
  // The shared copy: its holders' count, its length, then its bytes and a NUL.
  struct Copy {
    std::atomic<std::uint32_t> Holders;
    std::uint32_t Size;
  };
  // Takes over a holder's count already counted for it.
  struct Adopt {};
  InternedText(Adopt, Copy* copy) noexcept : copy_(copy) {}
  static const char* Bytes(const Copy* copy) noexcept { return reinterpret_cast<const char*>(copy + 1); }
  static Copy* Intern(std::string_view text);
  static void Retain(Copy* copy) noexcept {
    if (copy) copy->Holders.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(Copy* copy) noexcept;

 public:
  // The texts lately made through it, kept to give out again without the
  // pool's hash and lock: a read of many rows repeats a few texts in a
  // column (an album's name on its songs one after the other, a few
  // section letters), so each is looked up there about once per read. One
  // object per column per read, used by one thread at a time; it holds its
  // texts until it is destroyed.
  class Recent {
   public:
    Recent() noexcept = default;
    ~Recent() {
      for (Copy* copy : slots_) Release(copy);
    }
    Recent(const Recent&) = delete;
    Recent& operator=(const Recent&) = delete;

    InternedText Get(std::string_view text) {
      if (text.empty()) return {};
      Copy*& slot = slots_[SlotOf(text)];
      if (!slot || std::string_view(Bytes(slot), slot->Size) != text) {
        Copy* fresh = Intern(text);
        Release(slot);
        slot = fresh;
      }
      Retain(slot);
      return InternedText(Adopt{}, slot);
    }

   private:
    static constexpr std::size_t kSlots = 64;
    // Cheap rather than even: a miss only costs the pool's lookup.
    static std::size_t SlotOf(std::string_view text) noexcept {
      const auto first = static_cast<unsigned char>(text.front());
      const auto last = static_cast<unsigned char>(text.back());
      return (text.size() * 31 + first * 7 + last) % kSlots;
    }
    Copy* slots_[kSlots] = {};  // each holds its copy
  };

 private:
  Copy* copy_ = nullptr;
};

}  // namespace Melodeck

namespace SQLite {

// Stored as text (declared and bound as a std::string column is); a read
// finds its copy among the column's recent texts or in the pool, without
// making a std::string.
template <>
struct ColumnTraits<Melodeck::InternedText> : Detail::Declares<Melodeck::InternedText, SqlType::Varchar> {
  using ReadState = Melodeck::InternedText::Recent;
  // SQLite reads NULL as no text.
  static constexpr bool ReadsNullAsClear = true;
  static void Bind(sqlite3_stmt* s, int i, const Melodeck::InternedText& value) noexcept {
    sqlite3_bind_text(s, i, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  static void Read(sqlite3_stmt* s, int i, Melodeck::InternedText& value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    value = text ? Melodeck::InternedText(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))))
                 : Melodeck::InternedText();
  }
  static void Read(sqlite3_stmt* s, int i, Melodeck::InternedText& value, ReadState& recent) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    value = text ? recent.Get(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))))
                 : Melodeck::InternedText();
  }
  static void Clear(Melodeck::InternedText& value) noexcept { value = Melodeck::InternedText(); }
  static Value ToValue(const Melodeck::InternedText& value) { return Value(value.View()); }
  // As a std::string column would take it.
  static void FromValue(const Value& v, Melodeck::InternedText& value) {
    std::string text;
    ColumnTraits<std::string>::FromValue(v, text);
    value = Melodeck::InternedText(text);
  }
};

}  // namespace SQLite

#pragma once
// The limits a JSON text is read within, and the gate that keeps them for a
// streaming (event by event) reader of nlohmann-json's SAX interface.
//
// Every reader of outside JSON counts its events through one gate: how deep
// arrays and objects nest (writing a value back and comparing values recurse
// once per level), how long one string or key may be, and whether the work
// was stopped (polled every kStopPollEvents events, so a stop ends a read of
// any size within a few milliseconds). A gate belongs to one read on one
// thread.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace Foundation {

struct JsonReadLimits {
  // The most arrays and objects open at once (the outermost counts one).
  std::size_t MaxDepth = 64;
  // The most bytes of one string or member name, as decoded.
  std::size_t MaxTextLength = std::numeric_limits<std::size_t>::max();
  // Polled on the reading thread; true ends the read. May be empty.
  std::function<bool()> Stopped;
};

// Why a read ended early.
enum class JsonReadFailure { None, NotJson, TooDeep, TextTooLong, Stopped };

class JsonReadGate {
 public:
  static constexpr std::size_t kStopPollEvents = 4096;

  explicit JsonReadGate(const JsonReadLimits& limits) noexcept : limits_(limits) {}

  // One value or member name seen; false once the read must end.
  bool Step() {
    if (++events_ % kStopPollEvents == 0 && limits_.Stopped && limits_.Stopped()) return Fail(JsonReadFailure::Stopped);
    return true;
  }
  // An array or object opens; false when that nests too deep.
  bool Open() {
    if (!Step()) return false;
    if (depth_ >= limits_.MaxDepth) return Fail(JsonReadFailure::TooDeep);
    ++depth_;
    return true;
  }
  void Close() noexcept { --depth_; }
  // A string or member name of `length` bytes.
  bool Text(std::size_t length) {
    if (!Step()) return false;
    if (length > limits_.MaxTextLength) return Fail(JsonReadFailure::TextTooLong);
    return true;
  }
  // Ends the read (the first reason given is kept).
  bool Fail(JsonReadFailure why) noexcept {
    if (failure_ == JsonReadFailure::None) failure_ = why;
    return false;
  }

  // Arrays and objects open now (1 inside the outermost).
  std::size_t Depth() const noexcept { return depth_; }
  std::size_t Events() const noexcept { return events_; }
  JsonReadFailure Failure() const noexcept { return failure_; }
  const JsonReadLimits& Limits() const noexcept { return limits_; }

 private:
  const JsonReadLimits& limits_;
  std::size_t depth_ = 0;
  std::size_t events_ = 0;
  JsonReadFailure failure_ = JsonReadFailure::None;
};

}  // namespace Foundation

#pragma once
// Builds one nlohmann::json value from the events of a streaming JSON read,
// and reads a whole text that way within JsonReadLimits.
//
// nlohmann-json's own parse with a callback (the only form of it that can
// refuse deep nesting) looks back over the enclosing array at the end of
// every object, so a text of n small objects costs n² steps. Building from
// the events costs one step per event. Objects keep the last of repeated
// member names, as nlohmann's parse does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/JsonReadLimits.h"

namespace Foundation {

class JsonDocumentBuilder {
 public:
  void Null() { Add(nlohmann::json()); }
  void Bool(bool value) { Add(nlohmann::json(value)); }
  void Integer(std::int64_t value) { Add(nlohmann::json(value)); }
  void Unsigned(std::uint64_t value) { Add(nlohmann::json(value)); }
  void Float(double value) { Add(nlohmann::json(value)); }
  void String(std::string& value) { Add(nlohmann::json(std::move(value))); }
  void Key(std::string& name);
  void StartObject() { open_.push_back(Add(nlohmann::json::object())); }
  void StartArray() { open_.push_back(Add(nlohmann::json::array())); }
  void End() { open_.pop_back(); }

  // The value built; call once, after its last event.
  nlohmann::json Take() { return std::move(root_); }

 private:
  nlohmann::json* Add(nlohmann::json&& value);

  nlohmann::json root_;
  std::vector<nlohmann::json*> open_;  // the arrays and objects not yet ended
  nlohmann::json* member_ = nullptr;   // the member a key of the innermost object named
};

struct JsonDocument {
  std::optional<nlohmann::json> Value;  // none when the read failed
  JsonReadFailure Failure = JsonReadFailure::None;
};

// `text` as one JSON value, read in time linear in its size within `limits`.
// Throws only std::bad_alloc.
JsonDocument ReadJsonDocument(std::string_view text, const JsonReadLimits& limits);

}  // namespace Foundation

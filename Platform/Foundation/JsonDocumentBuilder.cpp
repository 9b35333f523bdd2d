/*
 * Feeds nlohmann-json's SAX events first through a JsonReadGate, which checks depth, text length
 * and stops, then into a JsonDocumentBuilder. The builder keeps pointers to the open containers: a
 * key points member_ at a new object slot, and each value fills that slot or is appended to the
 * innermost array.
 */
#include "Platform/Foundation/JsonDocumentBuilder.h"

#include <utility>

namespace Foundation {
namespace {

// nlohmann-json's event interface: each event passes the gate, then builds.
class GatedBuilder {
 public:
  explicit GatedBuilder(const JsonReadLimits& limits) : gate_(limits) {}

  // Returning false halts the parse; the comma expression runs the builder step only after the
  // gate agrees, then yields true.
  bool null() { return gate_.Step() && (builder_.Null(), true); }
  bool boolean(bool value) { return gate_.Step() && (builder_.Bool(value), true); }
  bool number_integer(std::int64_t value) { return gate_.Step() && (builder_.Integer(value), true); }
  bool number_unsigned(std::uint64_t value) { return gate_.Step() && (builder_.Unsigned(value), true); }
  bool number_float(double value, const std::string&) { return gate_.Step() && (builder_.Float(value), true); }
  bool string(std::string& value) { return gate_.Text(value.size()) && (builder_.String(value), true); }
  bool binary(nlohmann::json::binary_t&) { return gate_.Fail(JsonReadFailure::NotJson); }
  bool key(std::string& name) { return gate_.Text(name.size()) && (builder_.Key(name), true); }
  bool start_object(std::size_t) { return gate_.Open() && (builder_.StartObject(), true); }
  bool start_array(std::size_t) { return gate_.Open() && (builder_.StartArray(), true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return gate_.Fail(JsonReadFailure::NotJson);
  }

  JsonReadFailure Failure() const noexcept { return gate_.Failure(); }
  nlohmann::json Take() { return builder_.Take(); }

 private:
  // Closing counts no event and only lowers the depth, so it never ends the read.
  bool Close() {
    gate_.Close();
    builder_.End();
    return true;
  }

  JsonReadGate gate_;
  JsonDocumentBuilder builder_;
};

}  // namespace

void JsonDocumentBuilder::Key(std::string& name) {
  // The object's operator[] creates the member, or finds an existing one that the next value
  // overwrites, so repeated names keep the last value.
  member_ = &(*open_.back())[std::move(name)];
}

nlohmann::json* JsonDocumentBuilder::Add(nlohmann::json&& value) {
  if (open_.empty()) {
    root_ = std::move(value);
    return &root_;
  }
  nlohmann::json& container = *open_.back();
  if (container.is_array()) {
    container.get_ref<nlohmann::json::array_t&>().push_back(std::move(value));
    return &container.get_ref<nlohmann::json::array_t&>().back();
  }
  *member_ = std::move(value);
  return member_;
}

JsonDocument ReadJsonDocument(std::string_view text, const JsonReadLimits& limits) {
  GatedBuilder builder(limits);
  JsonDocument document;
  if (nlohmann::json::sax_parse(text, &builder) && builder.Failure() == JsonReadFailure::None) {
    document.Value = builder.Take();
  } else {
    // A false parse with no reason from the gate is still reported, as NotJson, so Failure is
    // never None when Value is empty.
    document.Failure = builder.Failure() == JsonReadFailure::None ? JsonReadFailure::NotJson : builder.Failure();
  }
  return document;
}

}  // namespace Foundation

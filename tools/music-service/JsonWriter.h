#pragma once
// An append-only writer of compact JSON text, for the replies the service
// sends in bulk (a page of 10,000 songs). Strings are escaped as RFC 8259
// asks; UTF-8 passes through unchanged. The caller keeps the nesting right;
// the writer only places the commas.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

// Appends `text` as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view text);

class JsonWriter {
 public:
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  // A member name inside an object; the value follows with one of the calls below.
  void Key(std::string_view name);

  void String(std::string_view value);
  void Int(std::int64_t value);
  void Bool(bool value);
  void Null();
  // Inserts already-serialized JSON as one value.
  void Raw(std::string_view json);

  // Shorthands for a member and its value.
  void Member(std::string_view name, std::string_view value) { Key(name); String(value); }
  void Member(std::string_view name, const char* value) { Key(name); String(value); }
  void Member(std::string_view name, std::int64_t value) { Key(name); Int(value); }
  void Member(std::string_view name, int value) { Key(name); Int(value); }
  void Member(std::string_view name, bool value) { Key(name); Bool(value); }
  // Leaves the member out when the value is empty.
  void MemberIfNotEmpty(std::string_view name, std::string_view value) {
    if (!value.empty()) Member(name, value);
  }

  const std::string& Text() const noexcept { return out_; }
  std::string Take() noexcept { return std::move(out_); }
  void Reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  void Open(char bracket);
  void Close(char bracket);
  void BeforeValue();

  std::string out_;
  std::vector<bool> hasItems_;  // per open level: a comma is due before the next item
  bool afterKey_ = false;
};

}  // namespace LocalService

#pragma once
// An ordered list of HTTP header fields. Names compare without regard to
// case; order and repeated names are kept as given (Set-Cookie repeats).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Net {

class HttpHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

  void Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  // Replaces every field of that name with one (added at the end when new).
  void Set(std::string_view name, std::string value);
  void Remove(std::string_view name);
  void Clear() noexcept { fields_.clear(); }

  // The first value of that name.
  std::optional<std::string> Get(std::string_view name) const;
  // Every value of that name, in order.
  std::vector<std::string> GetAll(std::string_view name) const;
  bool Contains(std::string_view name) const { return Get(name).has_value(); }

  const std::vector<Field>& Fields() const noexcept { return fields_; }
  bool Empty() const noexcept { return fields_.empty(); }

 private:
  std::vector<Field> fields_;
};

bool HeaderNameEquals(std::string_view a, std::string_view b) noexcept;

}  // namespace Net

// The list screens' search over names from the service and a typed text:
// the records found are exactly those with a lowered name that contains the
// lowered text, in list order, each once, also when the search goes on from
// the results of the text's first part. The first line is the text, every
// further line one record's names, split at tabs (any other bytes, NULs too,
// as they come).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Melodeck/Screens/Lists/LoweredNames.h"
#include "Melodeck/Screens/Lists/SearchText.h"

namespace {

struct Named {
  std::vector<std::string> Names;
};

std::vector<std::string_view> NamesOf(const Named& record) { return {record.Names.begin(), record.Names.end()}; }

std::vector<std::string> Split(std::string_view text, char at) {
  std::vector<std::string> pieces;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find(at, from);
    pieces.emplace_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return pieces;
    from = end + 1;
  }
}

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Split(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
  const std::string query = Melodeck::SearchText::Lowered(lines.front());
  std::vector<std::shared_ptr<Named>> records;
  std::vector<std::uint32_t> expected;
  for (std::size_t line = 1; line < lines.size(); ++line) {
    auto record = std::make_shared<Named>(Named{Split(lines[line], '\t')});
    for (const std::string& name : record->Names) {
      if (Melodeck::SearchText::Lowered(name).find(query) != std::string::npos) {
        expected.push_back(static_cast<std::uint32_t>(records.size()));
        break;
      }
    }
    records.push_back(std::move(record));
  }
  const Melodeck::LoweredNames<Named> names(nullptr, records, &NamesOf);
  const auto found = names.Matching(query);
  Require(found.Places() == expected);
  std::size_t index = 0;
  for (const auto& record : found) Require(record == records[expected[index++]]);
  Require(index == expected.size());
  for (std::size_t part = 0; part < query.size(); ++part) {
    Require(names.Matching(query, names.Matching(query.substr(0, part))).Places() == expected);
  }
  return 0;
}

#pragma once
// Five people for the address-book tests, written as contacts.json into an
// app root: Ann (a formatted and a plain number, an e-mail), Ben (a plain
// number), Cara (no numbers, an e-mail), Dev (a number without digits) and
// Eve (the same number twice, written two ways).

#include <filesystem>
#include <fstream>
#include <string_view>

namespace MelodeckTest {

inline constexpr std::string_view kFivePeopleJson = R"({"people": [
  {"firstName": "Ann", "lastName": "Archer",
   "phones": [{"label": "mobile", "value": "+1 (555) 010-2000"}, {"label": "home", "value": "555 0101"}],
   "emails": [{"label": "work", "value": "ann@example.org"}]},
  {"firstName": "Ben", "lastName": "Brook", "phones": ["5550102"]},
  {"firstName": "Cara", "lastName": "Cole", "emails": ["cara@example.org"]},
  {"firstName": "Dev", "lastName": "Dunn", "phones": [{"label": "work", "value": "ask at desk"}]},
  {"firstName": "Eve", "phones": ["555-0102", "(555) 0102"], "emails": ["eve@example.org"]}
]})";

inline void WriteContacts(const std::filesystem::path& appRoot, std::string_view json = kFivePeopleJson) {
  std::ofstream(appRoot / "contacts.json", std::ios::binary) << json;
}

}  // namespace MelodeckTest

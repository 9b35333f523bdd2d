#pragma once
// Small records for the sorting and grouping tests: a name to sort by, a
// key to group by, and the order they were made in.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace MelodeckTest {

struct Named {
  std::string Name;
  std::string Key;
  int Order = 0;
};

inline std::vector<std::shared_ptr<Named>> Make(std::initializer_list<Named> items) {
  std::vector<std::shared_ptr<Named>> made;
  for (const Named& item : items) made.push_back(std::make_shared<Named>(item));
  return made;
}

}  // namespace MelodeckTest

// The main of every test executable. Each library's tests form one executable;
// CTest runs it once per test file (or group of files) it registers, in a
// process of its own, with
//
//   --test_sources=tests/Lib/ATest.cpp[,tests/Lib/BTest.cpp...]
//
// which runs exactly the tests those files define (as GoogleTest recorded
// them, so tests made by a macro, a typed or a parameterised suite count
// where they are expanded). Without the flag every test of the executable
// runs, and --gtest_filter works as usual.
//
// A death test's child is started again with the parent's arguments plus a
// filter naming the one test: that filter is left alone.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kSourcesFlag = "--test_sources=";

// Whether `file`, as the compiler recorded it (absolute, or relative to the
// build folder), is the source `source` given from the project's root.
bool IsSource(std::string_view file, std::string_view source) {
  if (!file.ends_with(source)) return false;
  return file.size() == source.size() || file[file.size() - source.size() - 1] == '/';
}

bool InAnySource(const char* file, const std::vector<std::string>& sources) {
  for (const auto& source : sources) {
    if (IsSource(file, source)) return true;
  }
  return false;
}

// The filter that selects the tests defined in `sources`: a whole suite as
// "Suite.*" when all of it is there, else its tests by name (a suite's name
// may be used in two files of one library).
std::string FilterFor(const std::vector<std::string>& sources) {
  std::string filter;
  auto add = [&](const std::string& pattern) {
    if (!filter.empty()) filter += ':';
    filter += pattern;
  };
  const auto& unitTest = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unitTest.total_test_suite_count(); ++s) {
    const auto& suite = *unitTest.GetTestSuite(s);
    std::vector<const testing::TestInfo*> ours;
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const auto* info = suite.GetTestInfo(t);
      if (InAnySource(info->file(), sources)) ours.push_back(info);
    }
    if (ours.empty()) continue;
    if (static_cast<int>(ours.size()) == suite.total_test_count()) {
      add(std::string(suite.name()) + ".*");
    } else {
      for (const auto* info : ours) add(std::string(suite.name()) + "." + info->name());
    }
  }
  return filter;
}

std::vector<std::string> SplitAtCommas(std::string_view list) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    const auto comma = list.find(',');
    parts.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string sourceList;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kSourcesFlag) && sourceList.empty()) {
      sourceList = argument.substr(kSourcesFlag.size());
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }
  const std::vector<std::string> sources = SplitAtCommas(sourceList);
  if (!sources.empty() && GTEST_FLAG_GET(internal_run_death_test).empty()) {
    const std::string filter = FilterFor(sources);
    if (filter.empty()) {
      std::fprintf(stderr, "no tests are defined in %s\n", sourceList.c_str());
      return 1;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}

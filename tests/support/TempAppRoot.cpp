#include "tests/support/TempAppRoot.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Platform/Foundation/NSUserDefaults.h"

namespace MelodeckTest {

TempAppRoot::TempAppRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "melodeck-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary app root");
  path_ = pattern;
  if (const char* old = std::getenv("MELODECK_HOME")) {
    hadPrevious_ = true;
    previous_ = old;
  }
  setenv("MELODECK_HOME", path_.c_str(), 1);
  // Stores read their files afresh from this root, not from an earlier test's.
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
}

TempAppRoot::~TempAppRoot() {
  // Unsaved changes die with the root; nothing is written after it is gone.
  Foundation::NSUserDefaults::ReloadAllDiscardingChanges();
  if (hadPrevious_) {
    setenv("MELODECK_HOME", previous_.c_str(), 1);
  } else {
    unsetenv("MELODECK_HOME");
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace MelodeckTest

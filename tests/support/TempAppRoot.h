#pragma once
// A fresh, private app root for one test: a temporary folder exported as
// MELODECK_HOME for the test's lifetime and removed afterwards.
// User-defaults stores are reloaded from the new root on construction and
// forget unsaved changes on destruction.
// Not thread-safe: create it in the test's own thread before starting others.

#include <filesystem>

namespace MelodeckTest {

class TempAppRoot {
 public:
  TempAppRoot();
  ~TempAppRoot();
  TempAppRoot(const TempAppRoot&) = delete;
  TempAppRoot& operator=(const TempAppRoot&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
  bool hadPrevious_ = false;
  std::string previous_;
};

}  // namespace MelodeckTest

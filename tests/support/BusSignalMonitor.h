#pragma once
// gdbus monitor watching one bus name's object on the session bus, its lines
// kept in a file: the signals a desktop client sees. It finds the name's
// owner only after it has started, so a test makes a change it can see
// until it does before counting on it. Stopped by the destructor.

#include <filesystem>
#include <string>
#include <vector>

namespace MelodeckTest {

class BusSignalMonitor {
 public:
  BusSignalMonitor(const std::string& busName, const std::string& objectPath, std::filesystem::path file);
  ~BusSignalMonitor();
  BusSignalMonitor(const BusSignalMonitor&) = delete;
  BusSignalMonitor& operator=(const BusSignalMonitor&) = delete;

  std::string Text() const;
  // The PropertiesChanged lines so far.
  std::vector<std::string> PropertiesChanged() const;

 private:
  std::filesystem::path file_;
  std::string pid_;
};

}  // namespace MelodeckTest

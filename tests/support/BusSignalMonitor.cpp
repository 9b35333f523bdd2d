/*
 * Starts gdbus monitor in the background through the shell, keeps its process id as text, and
 * reads the whole output file again on each query; the destructor kills that process.
 */
#include "tests/support/BusSignalMonitor.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/CommandOutput.h"

namespace MelodeckTest {

BusSignalMonitor::BusSignalMonitor(const std::string& busName, const std::string& objectPath,
                                   std::filesystem::path file)
    : file_(std::move(file)) {
  // Line-buffered: gdbus writes to a file in blocks otherwise.
  pid_ = RunCommand("stdbuf -oL gdbus monitor --session --dest '" + busName + "' --object-path '" + objectPath +
                    "' > '" + file_.string() + "' 2>&1 & echo $!")
             .Output;
}

BusSignalMonitor::~BusSignalMonitor() { RunCommand("kill " + pid_); }

std::string BusSignalMonitor::Text() const {
  std::ifstream in(file_, std::ios::binary);
  // Reads the entire file on each call, so the lines returned are all the lines gdbus has written
  // so far.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> BusSignalMonitor::PropertiesChanged() const {
  std::vector<std::string> lines;
  std::istringstream text(Text());
  for (std::string line; std::getline(text, line);) {
    if (line.find("PropertiesChanged") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

}  // namespace MelodeckTest

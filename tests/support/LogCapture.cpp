/*
 * Captures log lines through a process-wide observer, with all state file-static behind one mutex.
 * The constructor claims the single active slot and clears old lines before installing Observe.
 * The destructor uninstalls the observer before releasing the slot, so no line arrives after the
 * clear.
 */
#include "tests/support/LogCapture.h"

#include <mutex>
#include <stdexcept>

#include "Platform/Foundation/Log.h"

namespace MelodeckTest {
namespace {

std::mutex linesMutex;
std::vector<std::string> captured;
bool active = false;

void Observe(std::string_view line) {
  std::lock_guard lock(linesMutex);
  captured.emplace_back(line);
}

}  // namespace

LogCapture::LogCapture() {
  {
    std::lock_guard lock(linesMutex);
    if (active) throw std::logic_error("only one LogCapture at a time");
    active = true;
    captured.clear();
  }
  Foundation::SetLogObserver(&Observe);
}

LogCapture::~LogCapture() {
  Foundation::SetLogObserver(nullptr);
  std::lock_guard lock(linesMutex);
  active = false;
  captured.clear();
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(linesMutex);
  return captured;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(linesMutex);
  for (const auto& line : captured) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace MelodeckTest

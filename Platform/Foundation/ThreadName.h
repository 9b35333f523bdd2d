#pragma once
// Names the calling thread for the system's tools (top -H, ps -L, /proc,
// a debugger), so they show which of the program's threads spends. The
// kernel keeps 15 bytes of a name; a longer one is cut there. Call it first
// in a thread's body; the name lasts as long as the thread.

#include <string_view>

namespace Foundation {

void NameThisThread(std::string_view name) noexcept;

}  // namespace Foundation

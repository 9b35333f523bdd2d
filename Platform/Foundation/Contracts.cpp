#include "Platform/Foundation/Contracts.h"

#if MELODECK_CHECKED_CONTRACTS

#include <cstdlib>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace Foundation {

void AssertMainThread(std::source_location where) noexcept {
  if (!IsMainThread()) ContractBroken("main-thread contract", where);
}

void ContractBroken(const char* what, const std::source_location& where) noexcept {
  Log(what, " broken in ", where.function_name(), " (", where.file_name(), ":", where.line(), ")");
  std::abort();
}

}  // namespace Foundation

#endif

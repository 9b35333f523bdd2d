#include "Platform/Foundation/Contracts.h"

#if MELODECK_CHECKED_CONTRACTS

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace Foundation {

void AssertMainThread(std::source_location where) noexcept {
  if (!IsMainThread()) ContractBroken("main-thread contract", where);
}

void ContractBroken(const char* what, const std::source_location& where) noexcept {
  Log(what, " broken in ", where.function_name(), " (", where.file_name(), ":", where.line(), ")");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The caller that broke it is further up: the sanitizers' runtime prints the stack.
  __sanitizer_print_stack_trace();
#endif
  std::abort();
}

}  // namespace Foundation

#endif

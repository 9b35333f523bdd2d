/*
 * Opens the library on the first symbol lookup, under the mutex so concurrent first calls open it
 * once, and turns loader failures into std::runtime_error with dlerror's text.
 */
#include "Platform/Foundation/SharedLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace Foundation {

void* SharedLibrary::Symbol(const char* symbol) {
  std::lock_guard lock(mutex_);
  if (!handle_) {
    // A failed open leaves handle_ null, so the next call tries again.
    handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* reason = dlerror();
      throw std::runtime_error("cannot load " + soname_ + ": " + (reason ? reason : "unknown reason"));
    }
  }
  dlerror();  // clears an earlier failure, so the one below is this lookup's
  void* found = dlsym(handle_, symbol);
  if (!found) {
    const char* reason = dlerror();
    throw std::runtime_error(soname_ + " has no " + symbol + (reason ? std::string(": ") + reason : std::string()));
  }
  return found;
}

}  // namespace Foundation

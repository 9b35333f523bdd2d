#pragma once
// A shared library opened when a function of it is first asked for, for
// code that only some runs use: a library the program links is loaded with
// everything it needs before main, used or not, and for a windowing and
// sound library that is dozens of files mapped on every start.
//
// Thread-safe. The library stays loaded until the program ends, so the
// functions handed out stay valid.

#include <mutex>
#include <string>

namespace Foundation {

class SharedLibrary {
 public:
  // `soname` as the loader searches for it, e.g. "libz.so.1". Opens nothing yet.
  explicit SharedLibrary(std::string soname) : soname_(std::move(soname)) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The function `symbol` as F (a function pointer type); throws
  // std::runtime_error with the loader's reason when the library cannot be
  // opened or has no such symbol.
  template <typename F>
  F Function(const char* symbol) {
    return reinterpret_cast<F>(Symbol(symbol));
  }

 private:
  void* Symbol(const char* symbol);

  const std::string soname_;
  std::mutex mutex_;
  void* handle_ = nullptr;  // guarded by mutex_; never closed
};

}  // namespace Foundation

// In a struct with a SharedLibrary member `library` declared before it: a
// member `name` holding the function prefix##name of that library, typed
// as the header in scope declares it (e.g. FOUNDATION_LIBRARY_FUNCTION(SDL_,
// PollEvent) gives `PollEvent`, the library's SDL_PollEvent).
#define FOUNDATION_LIBRARY_FUNCTION(prefix, name) \
  decltype(&prefix##name) name = library.Function<decltype(&prefix##name)>(#prefix #name)

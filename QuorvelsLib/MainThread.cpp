/*
 * Runs work inline when already on the main thread, otherwise posts it to the main run loop.
 */
#include "QuorvelsLib/MainThread.h"

#include "Platform/Foundation/NSRunLoop.h"

namespace QuorvelsLib {

void RunOnMainThread(std::function<void()> work) {
  if (Foundation::IsMainThread()) {
    work();
  } else {
    Foundation::NSRunLoop::Main().InvokeAsync(std::move(work));
  }
}

}  // namespace QuorvelsLib

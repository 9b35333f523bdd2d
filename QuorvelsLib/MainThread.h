#pragma once
// Runs view work on the main thread without making the caller wait: inline
// when the caller is already there, else posted to the main queue (so one
// thread's calls run in the order it made them). Any thread.

#include <functional>

namespace QuorvelsLib {

void RunOnMainThread(std::function<void()> work);

}  // namespace QuorvelsLib

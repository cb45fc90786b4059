#pragma once
// Work run on threads of its own, on the Windows API's threads (the toolchain's runtime has no
// std::thread).

#include <functional>
#include <vector>

namespace e2e {

// Runs every piece of work on a new thread of its own, all at once, and returns when all have ended.
void RunOnThreads(std::vector<std::function<void()>> work);

}  // namespace e2e

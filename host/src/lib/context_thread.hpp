#pragma once

#include <cstddef>
#include <functional>

namespace brindlework {

inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;

// Runs `work` on a new thread with the given stack size and waits for it. False when the thread
// could not be started (std::thread cannot choose its stack size, hence pthreads).
bool run_on_thread_with_stack(std::size_t stack_size, const std::function<void()>& work);

}  // namespace brindlework

/*
 * Runs a callable on a new pthread with a chosen stack size and blocks until the thread ends.
 */
#include "lib/context_thread.hpp"

#include <pthread.h>

namespace brindlework {

namespace {

void* run_work(void* argument) {
  (*static_cast<const std::function<void()>*>(argument))();
  return nullptr;
}

}  // namespace

bool run_on_thread_with_stack(std::size_t stack_size, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  // If the size is refused, the thread is not created, but the attributes are still destroyed.
  bool started = pthread_attr_setstacksize(&attributes, stack_size) == 0;
  pthread_t thread;
  if (started) {
    // The const_cast only fits pthread's void* argument. `work` stays alive because the join below
    // waits for the thread.
    started = pthread_create(&thread, &attributes, run_work, const_cast<std::function<void()>*>(&work)) == 0;
  }
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace brindlework

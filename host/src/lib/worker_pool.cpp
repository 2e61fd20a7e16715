/*
 * Runs tasks on threads that start lazily and all pull from one deque guarded by one mutex and
 * condition variable. Serial tasks wait in a second deque. At most one drain task on the shared
 * deque empties it, so serial tasks run in order and never overlap, whichever worker runs the
 * drain.
 */
#include "lib/worker_pool.hpp"

namespace brindlework {

WorkerPool::WorkerPool(std::size_t threads) : thread_count_(threads) {
  // hardware_concurrency may report 0; max keeps at least one thread.
  if (thread_count_ == 0) thread_count_ = std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void WorkerPool::start_locked() {
  workers_.reserve(thread_count_);
  for (std::size_t i = 0; i < thread_count_; ++i) workers_.emplace_back([this] { run(); });
}

void WorkerPool::submit(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (workers_.empty()) start_locked();
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::submit_serial(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serial_tasks_.push_back(std::move(task));
    // A drain is already queued or running and will reach this task, so no second drain is queued.
    if (serial_draining_) return;
    serial_draining_ = true;
    if (workers_.empty()) start_locked();
    tasks_.push_back([this] { drain_serial(); });
  }
  wake_.notify_one();
}

// Runs serial tasks until none is left; a task submitted meanwhile joins this run.
void WorkerPool::drain_serial() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (serial_tasks_.empty()) {
        // Cleared under the lock, so a submit_serial arriving after this sees false and queues a
        // fresh drain.
        serial_draining_ = false;
        return;
      }
      task = std::move(serial_tasks_.front());
      serial_tasks_.pop_front();
    }
    task();
  }
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // The queue is empty here only when stopping, so every task queued before destruction still
      // runs.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace brindlework

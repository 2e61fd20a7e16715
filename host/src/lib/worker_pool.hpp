#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brindlework {

// The async runtime of the background commands and page serving: a fixed set of worker threads,
// started on the first submitted task, one per hardware thread unless told otherwise.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);
  // The one serial queue: its tasks run on the workers one at a time, in the order submitted, so
  // none ever overlaps another (the material-pack commands use it: no listing sees half an install).
  void submit_serial(std::function<void()> task);

 private:
  void start_locked();
  void run();
  void drain_serial();

  std::size_t thread_count_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::deque<std::function<void()>> serial_tasks_;
  bool serial_draining_ = false;  // a task on tasks_ is running (or will run) the serial queue
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace brindlework

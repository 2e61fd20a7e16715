#pragma once

#include <exception>
#include <mutex>

namespace brindlework {

// A mutex that remembers a failure escaping while it was held. std::mutex has no such notion; the
// managed state promises that every lock after such a failure reports it instead of using half-changed data.
template <typename T>
class PoisonableMutex {
 public:
  class Guard {
   public:
    explicit Guard(PoisonableMutex& owner)
        : owner_(owner),
          lock_(owner.mutex_),
          exceptions_(std::uncaught_exceptions()),
          poisoned_at_start_(owner.poisoned_) {}
    ~Guard() {
      if (std::uncaught_exceptions() > exceptions_) owner_.poisoned_ = true;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    // False when an earlier holder failed: the value must not be used.
    explicit operator bool() const { return !poisoned_at_start_; }
    T& operator*() { return owner_.value_; }
    T* operator->() { return &owner_.value_; }

   private:
    PoisonableMutex& owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
    bool poisoned_at_start_;
  };

  PoisonableMutex() = default;
  explicit PoisonableMutex(T value) : value_(std::move(value)) {}

  // Check the guard before use: a poisoned mutex still locks, but its guard tests false.
  Guard lock() { return Guard(*this); }

  bool is_poisoned() {
    std::lock_guard<std::mutex> lock(mutex_);
    return poisoned_;
  }
  // Test seam: mark the state as left behind by a failure.
  void poison_for_testing() {
    std::lock_guard<std::mutex> lock(mutex_);
    poisoned_ = true;
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace brindlework

#pragma once

// The hand-over point between a worker thread and the Tcl thread: the worker
// pushes plain values (never anything of Tk), and a timer on the Tcl thread
// takes them without waiting. Shared by both sides through a shared_ptr, so
// a worker that outlives the window it reported to still pushes into live
// memory, and what it pushes is dropped with the queue.

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace stakeholder_map::presentation {

template <class T>
class ThreadQueue {
 public:
  void push(T value) {
    const std::lock_guard lock(mutex_);
    items_.push_back(std::move(value));
  }

  // The oldest value, or none at once when the queue is empty.
  std::optional<T> try_pop() {
    const std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    T value = std::move(items_.front());
    items_.pop_front();
    return value;
  }

 private:
  std::mutex mutex_;
  std::deque<T> items_;
};

}  // namespace stakeholder_map::presentation

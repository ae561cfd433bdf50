#pragma once

// A named background thread for one network job. It never touches Tcl: the
// work reports through callbacks of its own, which run on this thread, and
// whoever shows the result posts it to the Tcl thread. Destroying the object
// cancels the work and waits for it, so a job never outlives its owner and
// the program's exit stops every job cleanly.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "stakeholder_map/infrastructure/http_client.hpp"

namespace stakeholder_map::infrastructure {

class WorkerThread {
 public:
  // The work receives the cancellation to hand to its exchanges. An
  // exception it lets out is logged as an error and ends the thread.
  using Work = std::function<void(const Cancellation&)>;

  // Starts the thread at once; `name` (at most 15 bytes kept) is what the
  // system shows for it, such as "update-check".
  WorkerThread(const std::string& name, Work work);
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Asks the work to stop; its exchange ends at once. Returns immediately.
  void cancel() noexcept;
  bool finished() const noexcept;

 private:
  // Shared with the thread, which may outlive this object when its own work
  // drops it.
  struct State {
    Cancellation cancellation;
    std::atomic<bool> finished{false};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
};

}  // namespace stakeholder_map::infrastructure

#include "stakeholder_map/infrastructure/worker_thread.hpp"

#include <pthread.h>

#include <exception>

#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::infrastructure {
namespace {

constexpr std::size_t kMaxThreadName = 15;  // the system's limit, without the terminator

void run_guarded(const std::string& name, const WorkerThread::Work& work, const Cancellation& cancellation) {
  try {
    work(cancellation);
  } catch (const std::exception& error) {
    utils::get_logger("stakeholder_map.infrastructure.worker_thread").error("%s: %s", name, error.what());
  } catch (...) {
    utils::get_logger("stakeholder_map.infrastructure.worker_thread").error("%s: unknown error", name);
  }
}

}  // namespace

WorkerThread::WorkerThread(const std::string& name, Work work)
    : thread_([state = state_, name, work = std::move(work)] {
        pthread_setname_np(pthread_self(), name.substr(0, kMaxThreadName).c_str());
        run_guarded(name, work, state->cancellation);
        state->finished = true;
      }) {}

WorkerThread::~WorkerThread() {
  cancel();
  // Dropped by its own work (a callback that let go of the last owner): the
  // thread cannot wait for itself, so it finishes on its own.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void WorkerThread::cancel() noexcept { state_->cancellation.cancel(); }

bool WorkerThread::finished() const noexcept { return state_->finished.load(); }

}  // namespace stakeholder_map::infrastructure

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
    : thread_([this, name, work = std::move(work)] {
        pthread_setname_np(pthread_self(), name.substr(0, kMaxThreadName).c_str());
        run_guarded(name, work, cancellation_);
        finished_ = true;
      }) {}

WorkerThread::~WorkerThread() {
  cancel();
  thread_.join();
}

void WorkerThread::cancel() noexcept { cancellation_.cancel(); }

}  // namespace stakeholder_map::infrastructure

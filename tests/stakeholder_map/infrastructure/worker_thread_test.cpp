/*
 * Checks the life of a worker thread: it runs the given work under a name, and its destructor
 * cancels the work and waits for it. Most tests put the worker in an inner block, so the closing
 * brace ends the thread before the results are checked.
 */
#include "stakeholder_map/infrastructure/worker_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/log_capture.hpp"

namespace {

using namespace std::chrono_literals;
using stakeholder_map::infrastructure::Cancellation;
using stakeholder_map::infrastructure::WorkerThread;

TEST(WorkerThread, RunsItsWorkOnAThreadWithItsName) {
  std::promise<std::string> name;
  {
    // The name has 15 characters, the most Linux keeps for a thread.
    const WorkerThread worker("update-download", [&](const Cancellation&) {
      char buffer[32] = "";
      pthread_getname_np(pthread_self(), buffer, sizeof buffer);
      name.set_value(buffer);
    });
  }
  EXPECT_EQ(name.get_future().get(), "update-download");
}

TEST(WorkerThread, DestroyingItCancelsTheWorkAndWaitsForIt) {
  bool saw_cancel = false;
  {
    const WorkerThread worker("update-check", [&](const Cancellation& cancellation) {
      // The time limit makes a missing cancel fail the test instead of hanging it.
      const auto give_up = std::chrono::steady_clock::now() + 10s;
      while (!cancellation.cancelled() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(1ms);
      // A plain bool is enough, as it is read only after the destructor has waited for the thread.
      saw_cancel = cancellation.cancelled();
    });
  }
  EXPECT_TRUE(saw_cancel);
}

TEST(WorkerThread, AnEscapingExceptionIsLoggedAndEndsOnlyTheThread) {
  sandikar_test::LogCapture log;
  {
    const WorkerThread worker("usage-report", [](const Cancellation&) { throw std::runtime_error("rusak"); });
  }
  EXPECT_EQ(log.messages(), std::vector<std::string>{"usage-report: rusak"});
}

// A callback may let go of the job that runs it; the thread then finishes
// on its own, with what it uses still alive.
TEST(WorkerThread, MayBeDroppedByItsOwnWork) {
  auto holder = std::make_shared<std::unique_ptr<WorkerThread>>();
  std::promise<void> started;
  std::promise<bool> outcome;
  *holder = std::make_unique<WorkerThread>("self-drop", [holder, go = started.get_future().share(),
                                                         &outcome](const Cancellation& cancellation) {
    // Waits until the worker is stored in the holder; otherwise the reset could find it still
    // empty.
    go.wait();
    // Runs the destructor on the worker's own thread, which cannot wait for itself; the
    // cancellation must still be readable afterwards.
    holder->reset();
    outcome.set_value(cancellation.cancelled());
  });
  started.set_value();
  EXPECT_TRUE(outcome.get_future().get());
}

}  // namespace

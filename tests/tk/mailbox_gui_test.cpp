// The worker-thread mailbox: closures posted from other threads run on the
// Tcl thread, never for an object that died meanwhile, and posting after
// the interpreter is gone does nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/tk_fixture.hpp"
#include "tk/tk.hpp"

namespace {

class MailboxTest : public sandikar_test::TkTest {};

TEST_F(MailboxTest, ClosuresRunOnTheTclThreadInOrder) {
  auto box = tk().mailbox();
  tk::Lifetime owner;
  std::vector<int> seen;
  std::vector<std::thread::id> threads;
  // The worker gets its own copy of the mailbox pointer and a watch on the owner; the vectors are
  // touched only by the closures, on the Tcl thread.
  std::thread worker([&, box, alive = owner.watch()] {
    for (int i = 0; i < 100; ++i) {
      box->post(alive, [&, i] {
        seen.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  // All hundred closures are posted before the loop is pumped, so they have to wait in a queue
  // that keeps their order.
  worker.join();
  EXPECT_TRUE(pump_until([&] { return seen.size() == 100; }));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MailboxTest, LettersWaitWhileOnlyIdleWorkIsFlushed) {
  auto box = tk().mailbox();
  tk::Lifetime owner;
  int ran = 0;
  std::thread worker([&, box, alive = owner.watch()] { box->post(alive, [&] { ++ran; }); });
  worker.join();
  // This handles redraws and other idle callbacks but no queued events. A letter must not run in
  // the middle of such a flush.
  tk().call("update", "idletasks");
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(pump_until([&] { return ran == 1; }));
}

TEST_F(MailboxTest, CallingTclFromAWorkerThrows) {
  bool refused = false;
  std::thread worker([&] {
    try {
      // The exception is caught inside the thread, since one that left the thread function would
      // end the program.
      tk().call("winfo", "exists", ".");
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  worker.join();
  EXPECT_TRUE(refused);
}

TEST_F(MailboxTest, VariablesAndRegistrationsFromAWorkerThrow) {
  tk::Variable text(tk(), "kept");
  // Made here: making a Tcl object in the worker would itself use Tcl there.
  const tk::Obj worker_text("worker");
  // Each entry is one way into Tcl with its name for the failure message. All are called from a
  // worker, where they must throw before they change anything.
  const std::vector<std::pair<std::string, std::function<void()>>> uses{
      {"set", [&] { text.set(worker_text); }},
      {"get", [&] { (void)text.get(); }},
      {"command", [&] { (void)tk().command([] {}); }},
      {"bind", [&] { (void)tk().bind(".", "<<Never>>", [] {}); }},
      {"after", [&] { (void)tk().after(0, [] {}); }},
      {"trace", [&] { (void)text.on_write([] {}); }},
      {"mailbox", [&] { (void)tk().mailbox(); }},
  };
  for (const auto& [what, use] : uses) {
    bool refused = false;
    std::thread worker([&] {
      try {
        use();
      } catch (const std::logic_error&) {
        refused = true;
      }
    });
    // Joining before the check makes the plain bool safe to read here.
    worker.join();
    EXPECT_TRUE(refused) << what;
  }
  EXPECT_EQ(text.str(), "kept");
  // The refused bind left no script behind.
  EXPECT_EQ(tk().call("bind", ".", "<<Never>>").str(), "");
}

// One window per result, each closed at some point while workers post to
// it: a closure never runs once its window is gone.
class ResultPanel {
 public:
  ResultPanel(tk::Interp& tk, std::string path, std::vector<int>& after_death)
      : tk_(tk), path_(std::move(path)), after_death_(after_death) {
    tk.call("frame", path_);
  }
  const std::string& path() const { return path_; }
  void show(int value) {
    // Records a closure that ran although the window was already gone; the test expects this list
    // to stay empty.
    if (!tk_.exists(path_)) after_death_.push_back(value);
    shown_.push_back(value);
  }

 private:
  tk::Interp& tk_;
  std::string path_;
  std::vector<int>& after_death_;
  std::vector<int> shown_;  // freed memory would show here (the sanitizers watch)
};

TEST_F(MailboxTest, ThreadsPostingWhileWindowsClose) {
  constexpr int kPanels = 20, kWorkers = 4, kPosts = 300;
  auto box = tk().mailbox();
  std::vector<int> after_death;
  std::vector<tk::Weak<ResultPanel>> panels;
  for (int i = 0; i < kPanels; ++i) {
    // The interpreter owns the panel and ends it with its window, which the expired() check below
    // relies on.
    auto& panel = tk().own(std::make_unique<ResultPanel>(tk(), ".panel" + std::to_string(i),
                                                         after_death));
    panels.push_back(tk().weak(panel));
  }
  std::atomic<int> delivered{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    // Pointers and tokens are collected here on the Tcl thread. Workers just pass the pointer
    // along, and it is used in closures that run while the token is alive.
    std::vector<std::pair<ResultPanel*, std::weak_ptr<const void>>> targets;
    for (auto& weak : panels) targets.emplace_back(weak.get(), weak.token());
    workers.emplace_back([box, targets, &delivered] {
      for (int i = 0; i < kPosts; ++i) {
        // Posts go round the panels: i = 25 goes to panel 5, and each worker sends 300 / 20 = 15
        // to each panel.
        const auto& [panel, token] = targets[static_cast<std::size_t>(i) % targets.size()];
        // The pointer is copied into the closure, which runs long after this loop step has ended.
        box->post(token, [panel = panel, i, &delivered] {
          panel->show(i);
          ++delivered;
        });
        if (i % 50 == 0) std::this_thread::yield();
      }
    });
  }
  // Close the panels one by one while the results come in.
  for (int i = 0; i < kPanels; ++i) {
    // Lets some results in between two closings, so that posts meet both living and dead panels.
    pump_for(1);
    tk().call("destroy", ".panel" + std::to_string(i));
    EXPECT_TRUE(panels[static_cast<std::size_t>(i)].expired());
  }
  for (auto& worker : workers) worker.join();
  pump();
  // At most 4 * 300 = 1200; letters to panels that closed first are dropped, so the exact number
  // varies from run to run.
  EXPECT_LE(delivered.load(), kWorkers * kPosts);
  EXPECT_TRUE(after_death.empty());
}

TEST(MailboxWithoutInterpreter, PostingWhileAndAfterTheInterpreterIsDeletedIsANoOp) {
  auto tk = std::make_unique<tk::Interp>();
  auto box = tk->mailbox();
  // Kept alive to the end of the test, so that a refused post is due to the interpreter's end and
  // not to a dead token.
  auto token = std::make_shared<const int>(0);
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0}, ran{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([box, weak = std::weak_ptr<const void>(token), &stop, &refused, &ran] {
      while (!stop) {
        if (!box->post(weak, [&ran] { ++ran; })) ++refused;
        std::this_thread::sleep_for(std::chrono::microseconds(50));  // a busy, not a runaway, worker
      }
    });
  }
  // Handles what is ready without waiting for more, so some posts can run before the interpreter
  // goes.
  for (int i = 0; i < 20; ++i) Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT);
  tk.reset();  // the workers keep posting meanwhile
  // Taken after the deletion: no closure may run from here on, whatever the workers still post.
  const int ran_at_end = ran;
  while (refused < 100) std::this_thread::yield();
  // By now at least a hundred posts have been refused, so the workers did post after the end.
  stop = true;
  for (auto& worker : workers) worker.join();
  // The thread's event queue outlives the interpreter. Running it again would expose a letter left
  // behind for the deleted one.
  for (int i = 0; i < 20; ++i) Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT);
  EXPECT_EQ(ran.load(), ran_at_end);
  EXPECT_FALSE(box->post(token, [] {}));
}

}  // namespace

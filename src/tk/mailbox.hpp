#pragma once

#include <tcl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tk {

class Interp;

// Hands work from worker threads to the Tcl thread, the only one that may
// touch Tcl. A worker posts a closure with the lifetime token of the object
// it reports to; the Tcl thread runs it from its event loop, unless the
// token has expired by then (the window was closed meanwhile). Once the
// interpreter is gone, posting is a no-op. Get it on the Tcl thread with
// Interp::mailbox() and hand the shared pointer to the worker:
//
//   auto box = tk.mailbox();
//   std::thread([box, alive = lifetime_.watch(), this] {
//     Result result = fetch();                              // never touches Tcl
//     box->post(alive, [this, result] { show(result); });  // ignored if *this died
//   }).detach();
//
// A closure holds values, not Tk objects: one that is never run (token
// expired, interpreter gone) is destroyed on whichever thread lets go of it.
class Mailbox {
 public:
  // Thread-safe. Returns false (and drops fn) when the interpreter is gone.
  bool post(std::weak_ptr<const void> token, std::function<void()> fn);

  explicit Mailbox(Interp& interp);  // made by Interp::mailbox()
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

 private:
  friend class Interp;
  struct Letter {
    std::weak_ptr<const void> token;
    std::function<void()> fn;
  };

  // On the Tcl thread: runs the letters posted so far.
  void deliver();
  // On the Tcl thread, when the interpreter ends: no more deliveries.
  void close();
  static int on_event(Tcl_Event* event, int flags);
  static int is_ours(Tcl_Event* event, ClientData box);

  std::mutex mutex_;
  Interp* interp_;  // null once closed
  Tcl_ThreadId thread_;
  bool event_pending_ = false;
  std::vector<Letter> letters_;
  std::weak_ptr<Mailbox> self_;
};

}  // namespace tk

#pragma once

// Internal to the tk wrapper: the shared part of every registration that a
// tk::Handle owns, and the bookkeeping of windows that registrations and
// objects are tied to. Users of the wrapper never need this header.

#include <tk.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tk/interp.hpp"

namespace tk::detail {

// What a registration runs: a generated command's body, or a timer's or
// trace's (which ignore the arguments and the result). Shared, so that a
// callable that removes its own registration keeps running intact.
using Callable = std::function<Obj(const Args&)>;

// Runs fn as a C++ callback called from Tcl: counted as running (see
// RunningScope), and no exception gets out; errors are reported as
// background errors. Returns fn's value, or "" when it failed.
Obj run_callback(Interp& interp, const std::string& where, const Callable& fn,
                 const Args& args = {});

// Counts a C++ callback (or a call from C++ into Tcl) as running for as long
// as the scope lasts; when the outermost one ends, whatever was deferred
// meanwhile is released.
class RunningScope {
 public:
  explicit RunningScope(Interp& interp) : interp_(interp) { ++interp_.running_; }
  ~RunningScope() {
    if (--interp_.running_ == 0) interp_.sweep();
  }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  Interp& interp_;
};

class Slot;

// A window that registrations or objects are tied to: one Tk event handler
// per window, whatever the number of ties, so tying and untying are O(1).
struct TiedWindow {
  Interp* interp;
  Tk_Window window;
  std::list<Slot*> slots;
  struct Owned {
    std::shared_ptr<void> object;
    const void* address;
  };
  std::vector<Owned> owned;
};

class Slot : public std::enable_shared_from_this<Slot> {
 public:
  Slot(Interp& owner, Callable fn)
      : owner_(&owner), fn_(std::make_shared<Callable>(std::move(fn))) {
    owner.require_tcl_thread();  // every registration, before it touches Tcl
  }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  virtual ~Slot() = default;

  bool active() const { return active_; }
  const std::string& name() const { return name_; }

  // Removes the registration from Tcl/Tk, once.
  void remove();
  // Tcl has already removed it (command deleted, variable unset, timer
  // fired): forget it without touching Tcl again.
  void drop();
  // Ends the registration when the window goes.
  void tie_to(TiedWindow& window);
  // The tied window is being destroyed.
  void window_gone();

 protected:
  Interp& owner() const { return *owner_; }
  bool window_destroyed() const { return window_destroyed_; }
  // Runs the callable as a guarded callback; its result or "".
  Obj run(const Args& args, const std::string& where);
  Obj run_with(std::shared_ptr<Callable> fn, const Args& args, const std::string& where);
  std::shared_ptr<Callable> callable() const { return fn_; }
  void remove_when_no_callback_runs();
  // By default the registration goes at once, so nothing can call into an
  // owner that dies with the window.
  virtual void on_window_destroyed() { remove(); }
  std::string name_;

 private:
  friend class tk::Interp;
  virtual void unregister() = 0;
  void untie();
  // remove() and drop(): ends the registration once, and unregisters it
  // from Tcl/Tk unless Tcl has done so.
  void end(bool still_registered);

  Interp* owner_;
  std::shared_ptr<Callable> fn_;
  bool active_ = true;
  TiedWindow* tied_ = nullptr;
  std::list<Slot*>::iterator tie_position_;
  bool window_destroyed_ = false;
};

}  // namespace tk::detail

#pragma once

// Internal to the tk wrapper: the shared part of every registration that a
// tk::Handle owns. Users of the wrapper never need this header.

#include <tk.h>

#include <memory>
#include <string>

namespace tk {
class Interp;
}

namespace tk::detail {

class Slot : public std::enable_shared_from_this<Slot> {
 public:
  explicit Slot(Interp& owner) : owner_(&owner) {}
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
  // Removes the registration when this window is destroyed.
  void tie_to(Tk_Window window);

 protected:
  Interp& owner() const { return *owner_; }
  bool window_destroyed() const { return window_destroyed_; }
  // The tied window is being destroyed: by default the registration goes
  // at once, so nothing can call into an owner that dies with the window.
  virtual void on_window_destroyed() { remove(); }
  // Removes the registration once the event loop is next idle (or sooner
  // through remove()).
  void remove_when_idle();
  std::string name_;

 private:
  virtual void unregister() = 0;
  void untie();
  static void on_window_event(ClientData data, XEvent* event);
  static void on_idle_removal(ClientData data);

  Interp* owner_;
  bool active_ = true;
  Tk_Window window_ = nullptr;
  bool window_destroyed_ = false;
  bool removal_pending_ = false;
};

}  // namespace tk::detail

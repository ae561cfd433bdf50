#pragma once

#include <tcl.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tk/handle.hpp"
#include "tk/obj.hpp"

// Tk's window handle (Tk_Window), declared here so that this header does not
// pull X11's macros into every file that uses the wrapper.
struct Tk_Window_;

namespace tk {

namespace detail {
class Slot;
}

// Arguments that Tcl passes to a generated command: the words after the
// command name, e.g. the values of the % fields of a binding, as UTF-8.
using Args = std::vector<std::string>;

struct BindOptions {
  bool add = false;   // keep the tag's other scripts for this sequence ("+")
  bool stop = false;  // end the event's processing after ours ("break")
};

// One Tcl interpreter with Tk loaded: the root window "." and everything in
// it. See tk/tk.hpp for the rules and an example. Use it only on the thread
// that created it.
class Interp {
 public:
  struct Options {
    std::string app_class = "Sandikar";  // winfo class of "." and WM_CLASS
    std::string app_name = "sandikar";
  };

  // Creates Tcl and Tk and the root window. Throws tk::Error when Tk cannot
  // start (no display). The X11 "send" command is removed (it would let any
  // client on the display run scripts here) and background errors are
  // written to standard error, never shown in a Tk dialog.
  Interp();
  explicit Interp(const Options& options);
  ~Interp();
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  Tcl_Interp* raw() const { return interp_; }

  // ---- calling Tcl -------------------------------------------------------
  // Runs one command; each argument is exactly one word (see Obj). Returns
  // the result; throws tk::Error when the command fails.
  //   tk.call("ttk::label", ".l", "-text", name);
  //   int width = tk.call("winfo", "width", ".l").to_int();
  template <class... Words>
  Obj call(const Words&... words) {
    const Obj objs[] = {Obj(words)...};
    return call_words(objs);
  }
  Obj call_words(std::span<const Obj> words);

  Obj get_var(std::string_view name);  // global variable; throws if unset
  void set_var(std::string_view name, const Obj& value);

  // ---- windows -----------------------------------------------------------
  // Whether the window exists; false for every path once the root is gone.
  bool exists(std::string_view path);
  // Whether the root window "." still exists; once it is destroyed every Tk
  // command fails, and the event loop of main_loop() returns.
  bool root_exists() const;
  // A fresh child path of parent: child_path(".", "dlg") -> ".dlg7".
  std::string child_path(std::string_view parent, std::string_view stem);
  // A fresh global name "::sandikar::<stem><n>" for a command or variable.
  std::string unique_name(std::string_view stem);

  // ---- generated commands ------------------------------------------------
  // A C++ callable as a Tcl command with a generated name (handle.name()),
  // for -command, -validatecommand, wm protocol and the like. Any exception
  // it throws is caught and reported as a background error; Tcl and the
  // event loop go on. With owner_window the command is also deleted when
  // that window is destroyed.
  [[nodiscard]] Handle command(std::function<void()> fn, std::string_view owner_window = {});
  [[nodiscard]] Handle command(std::function<void(const Args&)> fn,
                               std::string_view owner_window = {});
  // Same, but the callable's value becomes the command's result (for
  // -validatecommand and other commands whose result Tk reads).
  [[nodiscard]] Handle value_command(std::function<Obj(const Args&)> fn,
                                     std::string_view owner_window = {});

  // ---- bindings ----------------------------------------------------------
  // Binds sequence on tag (a window path, a class such as "TEntry", or
  // "all"). fields are % fields ("%x", "%W", "%d", ...): Tk substitutes
  // them and fn receives their values in that order. The bind script holds
  // only the generated command name and the fields, never data. Removing
  // the handle removes exactly this script; a window-path tag ties the
  // binding to that window (its <Destroy> binding still runs).
  [[nodiscard]] Handle bind(std::string_view tag, std::string_view sequence,
                            std::function<void()> fn, BindOptions options = {});
  [[nodiscard]] Handle bind(std::string_view tag, std::string_view sequence,
                            std::vector<std::string> fields,
                            std::function<void(const Args&)> fn, BindOptions options = {});

  // ---- timers and traces -------------------------------------------------
  // fn runs once after ms milliseconds / when the event loop is next idle,
  // unless the handle (or owner_window) has gone first.
  [[nodiscard]] Handle after(int ms, std::function<void()> fn, std::string_view owner_window = {});
  [[nodiscard]] Handle after_idle(std::function<void()> fn, std::string_view owner_window = {});
  // fn runs after every write of the global variable name (also a widget's
  // -textvariable). Unsetting the variable ends the trace.
  [[nodiscard]] Handle trace_write(std::string_view name, std::function<void()> fn,
                                   std::string_view owner_window = {});

  // ---- event loop and modal helpers -------------------------------------
  // Runs the event loop until every Tk main window has been destroyed.
  void main_loop();
  // Handles every pending event, idle callbacks included ("update").
  void update();
  // Nested event loop until path is destroyed; returns at once when it does
  // not exist. Anything may have died meanwhile: re-check your objects (see
  // Lifetime) before touching them afterwards.
  void wait_window(std::string_view path);
  // Sets a local grab on path as soon as it is viewable. Under a window
  // manager mapping is asynchronous, so this retries from the event loop
  // for some seconds; it stops when the window is destroyed.
  void grab_when_viewable(std::string_view path);

  // The internal bookkeeping of registrations (used by tk::detail::Slot).
  void forget(detail::Slot* slot);

 private:
  Handle adopt(std::shared_ptr<detail::Slot> slot, std::string_view owner_window);
  Tk_Window_* window_of(std::string_view path);
  void install_background_error_handler();

  Tcl_Interp* interp_ = nullptr;
  std::unordered_map<detail::Slot*, std::shared_ptr<detail::Slot>> slots_;
  Handle background_error_handler_;
  unsigned long long serial_ = 0;
};

// A global Tcl variable with a generated name that lives as long as this
// object (which must not outlive its Interp), e.g. for a widget's -textvariable or -variable:
//   tk::Variable query(tk, "");
//   tk.call("ttk::entry", ".e", "-textvariable", query.name());
//   tk::Handle h = query.on_write([&] { search(query.str()); });
class Variable {
 public:
  explicit Variable(Interp& interp, const Obj& initial = Obj());
  ~Variable();
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

  const std::string& name() const { return name_; }
  Obj get() const { return interp_.get_var(name_); }
  std::string str() const { return get().str(); }
  void set(const Obj& value) { interp_.set_var(name_, value); }
  [[nodiscard]] Handle on_write(std::function<void()> fn) {
    return interp_.trace_write(name_, std::move(fn));
  }

 private:
  Interp& interp_;
  std::string name_;
};

// Tells whether an object is still alive after a nested event loop (a
// modal wait) in which anything may have been destroyed:
//   class Dialog { tk::Lifetime lifetime_; ... };
//   auto alive = lifetime_.watch();
//   tk.wait_window(path_);
//   if (alive.expired()) return;   // *this died meanwhile
class Lifetime {
 public:
  std::weak_ptr<const void> watch() const { return token_; }

 private:
  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace tk

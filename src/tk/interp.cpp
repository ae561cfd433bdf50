#include "tk/interp.hpp"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "tk/error.hpp"
#include "tk/slot.hpp"

namespace tk {

namespace {

// Hands an error to Tcl's background-error path (our handler writes it to
// standard error when the event loop is next idle) and leaves the
// interpreter's result clean, so the caller can return TCL_OK.
void report_background_error(Tcl_Interp* interp, const std::string& message,
                             const std::string& trace) {
  Tcl_ResetResult(interp);
  Tcl_SetObjResult(interp, new_text_obj(message));
  Tcl_AppendObjToErrorInfo(interp, new_text_obj(trace));
  Tcl_BackgroundException(interp, TCL_ERROR);
  Tcl_ResetResult(interp);
}

// Runs C++ code called from Tcl's C frames: no exception may unwind
// through them.
template <class Body>
void run_guarded(Tcl_Interp* interp, const std::string& where, Body&& body) {
  const std::string context = "\n    (in C++ callback " + where + ")";
  try {
    body();
  } catch (const Error& error) {
    report_background_error(interp, describe(error), "\n" + error.trace() + context);
  } catch (...) {
    report_background_error(interp, describe_current_exception(), context);
  }
}

std::string tcl_error_message(Tcl_Interp* interp) {
  return text_of(Tcl_GetObjResult(interp));
}

std::string tcl_error_trace(Tcl_Interp* interp) {
  Tcl_Obj* trace = Tcl_GetVar2Ex(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
  return trace ? text_of(trace) : std::string();
}

// A % field such as "%x" or "%#": two characters, so no data can hide in it.
void check_field(const std::string& field) {
  const bool valid = field.size() == 2 && field[0] == '%' &&
                     (std::isalnum(static_cast<unsigned char>(field[1])) || field[1] == '#');
  if (!valid) throw std::invalid_argument("not a % field: " + field);
}

// ---- registrations --------------------------------------------------------

class CommandSlot : public detail::Slot {
 public:
  using Fn = std::function<Obj(const Args&)>;
  CommandSlot(Interp& owner, std::string name, Fn fn) : Slot(owner), fn_(std::move(fn)) {
    name_ = std::move(name);
    const Obj name_obj(name_);
    token_ = Tcl_CreateObjCommand(owner.raw(), Tcl_GetString(name_obj.get()), &invoke, this,
                                  &on_deleted);
  }

 protected:
  void unregister() override { Tcl_DeleteCommandFromToken(owner().raw(), token_); }

 private:
  static int invoke(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* slot = static_cast<CommandSlot*>(data);
    auto keep = slot->shared_from_this();  // fn may remove its own handle
    Args args;
    for (int i = 1; i < objc; ++i) args.push_back(text_of(objv[i]));
    Obj result;
    run_guarded(interp, slot->name_, [&] { result = slot->fn_(args); });
    Tcl_SetObjResult(interp, result.get());
    return TCL_OK;
  }

  static void on_deleted(ClientData data) {
    // Deleted from the Tcl side (rename, namespace or interpreter deletion).
    static_cast<CommandSlot*>(data)->drop();
  }

  Fn fn_;
  Tcl_Command token_;
};

class BindingSlot : public CommandSlot {
 public:
  BindingSlot(Interp& owner, std::string name, Fn fn, std::string tag, std::string sequence)
      : CommandSlot(owner, std::move(name), std::move(fn)),
        tag_(std::move(tag)),
        sequence_(std::move(sequence)) {}

  void set_script(std::string script) { script_ = std::move(script); }

 private:
  // Tk runs the window's <Destroy> bindings after its event handlers, this
  // slot's included, so the command must outlive the destroy event; Tk
  // deletes the window's scripts itself right after it.
  void on_window_destroyed() override { remove_when_idle(); }

  void unregister() override {
    // A destroyed window takes its bindings with it.
    if (!window_destroyed()) remove_script();
    CommandSlot::unregister();
  }

  // Removes our line only, keeping scripts that others added to the tag.
  void remove_script() {
    try {
      std::istringstream current(owner().call("bind", tag_, sequence_).str());
      std::string kept, line;
      while (std::getline(current, line)) {
        if (line == script_) continue;
        kept += (kept.empty() ? "" : "\n") + line;
      }
      owner().call("bind", tag_, sequence_, kept);
    } catch (const Error&) {
      // The tag's window is already gone: nothing left to remove.
    }
  }

  std::string tag_;
  std::string sequence_;
  std::string script_;
};

class TimerSlot : public detail::Slot {
 public:
  TimerSlot(Interp& owner, std::function<void()> fn) : Slot(owner), fn_(std::move(fn)) {}
  void start_after(int ms) { timer_ = Tcl_CreateTimerHandler(ms, &fire, this); }
  void start_when_idle() {
    idle_ = true;
    Tcl_DoWhenIdle(&fire, this);
  }

 private:
  void unregister() override {
    if (idle_) {
      Tcl_CancelIdleCall(&fire, this);
    } else {
      Tcl_DeleteTimerHandler(timer_);
    }
  }

  static void fire(ClientData data) {
    auto* slot = static_cast<TimerSlot*>(data);
    auto keep = slot->shared_from_this();
    Tcl_Interp* interp = slot->owner().raw();
    slot->drop();  // one-shot: Tcl has already forgotten it
    run_guarded(interp, "timer", slot->fn_);
  }

  std::function<void()> fn_;
  Tcl_TimerToken timer_ = nullptr;
  bool idle_ = false;
};

class TraceSlot : public detail::Slot {
 public:
  static constexpr int kFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;

  TraceSlot(Interp& owner, std::string_view variable, std::function<void()> fn)
      : Slot(owner), variable_(variable), fn_(std::move(fn)) {
    name_ = std::string(variable);
    if (Tcl_TraceVar2(owner.raw(), Tcl_GetString(variable_.get()), nullptr, kFlags, &on_trace,
                      this) != TCL_OK) {
      throw Error(tcl_error_message(owner.raw()));
    }
  }

 private:
  void unregister() override {
    Tcl_UntraceVar2(owner().raw(), Tcl_GetString(variable_.get()), nullptr, kFlags, &on_trace,
                    this);
  }

  static char* on_trace(ClientData data, Tcl_Interp* interp, const char*, const char*,
                        int flags) {
    auto* slot = static_cast<TraceSlot*>(data);
    auto keep = slot->shared_from_this();
    if (flags & (TCL_TRACE_DESTROYED | TCL_INTERP_DESTROYED)) {
      slot->drop();  // the variable was unset: Tcl removed the trace
    } else if (flags & TCL_TRACE_WRITES) {
      run_guarded(interp, "trace on " + slot->name_, slot->fn_);
    }
    return nullptr;
  }

  Obj variable_;
  std::function<void()> fn_;
};

// Retries a grab until the window is viewable; gives up at once when the
// window is gone, else after a time measured on the clock rather than in
// attempts: on a busy machine the server may take well over a second to
// map a window, and a dialog shown without its grab would not be modal.
struct GrabAttempt : std::enable_shared_from_this<GrabAttempt> {
  static constexpr int kRetryMs = 10;
  static constexpr std::chrono::seconds kPatience{10};
  Interp* interp;
  std::string path;
  std::chrono::steady_clock::time_point give_up = std::chrono::steady_clock::now() + kPatience;

  void attempt() {
    if (!interp->exists(path)) return;
    if (interp->call("winfo", "viewable", path).to_bool()) {
      try {
        interp->call("grab", "set", path);
        return;
      } catch (const Error&) {
        // Another window holds a grab right now; try again shortly.
      }
    }
    if (std::chrono::steady_clock::now() >= give_up) return;
    interp->after(kRetryMs, [self = shared_from_this()] { self->attempt(); }, path).release();
  }
};

}  // namespace

// ---- detail::Slot -----------------------------------------------------------

namespace detail {

void Slot::remove() {
  if (!active_) return;
  active_ = false;
  auto keep = shared_from_this();
  untie();
  unregister();
  owner_->forget(this);
}

void Slot::drop() {
  if (!active_) return;
  active_ = false;
  auto keep = shared_from_this();
  untie();
  owner_->forget(this);
}

void Slot::tie_to(Tk_Window window) {
  window_ = window;
  Tk_CreateEventHandler(window_, StructureNotifyMask, &on_window_event, this);
}

void Slot::untie() {
  if (window_) {
    Tk_DeleteEventHandler(window_, StructureNotifyMask, &on_window_event, this);
    window_ = nullptr;
  }
  if (removal_pending_) {
    Tcl_CancelIdleCall(&on_idle_removal, this);
    removal_pending_ = false;
  }
}

void Slot::remove_when_idle() {
  untie();
  removal_pending_ = true;
  Tcl_DoWhenIdle(&on_idle_removal, this);
}

void Slot::on_window_event(ClientData data, XEvent* event) {
  if (event->type != DestroyNotify) return;
  auto* slot = static_cast<Slot*>(data);
  slot->window_destroyed_ = true;
  slot->on_window_destroyed();
}

void Slot::on_idle_removal(ClientData data) {
  auto* slot = static_cast<Slot*>(data);
  slot->removal_pending_ = false;
  slot->remove();
}

}  // namespace detail

// ---- Handle -----------------------------------------------------------------

Handle::Handle(std::shared_ptr<detail::Slot> slot) : slot_(std::move(slot)) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    remove();
    slot_ = std::move(other.slot_);
  }
  return *this;
}

Handle::~Handle() { remove(); }

const std::string& Handle::name() const {
  static const std::string none;
  return slot_ ? slot_->name() : none;
}

bool Handle::active() const { return slot_ && slot_->active(); }

void Handle::remove() {
  if (slot_) slot_->remove();
  slot_.reset();
}

// ---- Interp -----------------------------------------------------------------

Interp::Interp() : Interp(Options{}) {}

Interp::Interp(const Options& options) {
  initialize_tcl();
  interp_ = Tcl_CreateInterp();
  // Tk reads its start-up options from the argv variable.
  Tcl_SetVar2Ex(interp_, "argv", nullptr,
                list("-class", options.app_class, "-name", options.app_name).get(),
                TCL_GLOBAL_ONLY);
  if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
    const std::string message = tcl_error_message(interp_);
    Tcl_DeleteInterp(interp_);
    throw Error(message);
  }
  Tcl_SetVar2Ex(interp_, "argv", nullptr, Tcl_NewObj(), TCL_GLOBAL_ONLY);
  // "send" lets any client of the X display run scripts in this process;
  // deleting the command also takes the application off the send registry.
  Tcl_DeleteCommand(interp_, "send");
  install_background_error_handler();
}

Interp::~Interp() {
  if (root_exists()) {
    try {
      call("destroy", ".");
    } catch (const Error&) {
      // Already on its way out; the interpreter's deletion finishes it.
    }
  }
  {
    // Released registrations die here, and with them whatever their
    // callables hold, which may still use Tcl (a tk::Variable unsets
    // itself): so this must end before the interpreter is deleted.
    std::vector<std::shared_ptr<detail::Slot>> remaining;
    for (auto& [raw, slot] : slots_) remaining.push_back(slot);
    for (auto& slot : remaining) slot->remove();
  }
  Tcl_DeleteInterp(interp_);
}

void Interp::install_background_error_handler() {
  background_error_handler_ = command([](const Args& args) {
    // args: the message and the return options of the failed script.
    std::string report = args.empty() ? std::string("unknown error") : args[0];
    if (args.size() > 1) {
      Tcl_Obj* info = nullptr;
      const Obj options(args[1]);
      if (Tcl_DictObjGet(nullptr, options.get(), Obj("-errorinfo").get(), &info) == TCL_OK &&
          info) {
        report = text_of(info);
      }
    }
    std::fprintf(stderr, "Background error: %s\n", report.c_str());
    std::fflush(stderr);
  });
  call("interp", "bgerror", "", background_error_handler_.name());
}

Obj Interp::call_words(std::span<const Obj> words) {
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const Obj& word : words) objv.push_back(word.get());
  if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) !=
      TCL_OK) {
    throw Error(tcl_error_message(interp_), tcl_error_trace(interp_));
  }
  return Obj(Tcl_GetObjResult(interp_));
}

Obj Interp::get_var(std::string_view name) {
  Tcl_Obj* value = Tcl_ObjGetVar2(interp_, Obj(name).get(), nullptr,
                                  TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (!value) throw Error(tcl_error_message(interp_));
  return Obj(value);
}

void Interp::set_var(std::string_view name, const Obj& value) {
  if (!Tcl_ObjSetVar2(interp_, Obj(name).get(), nullptr, value.get(),
                      TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) {
    throw Error(tcl_error_message(interp_));
  }
}

bool Interp::exists(std::string_view path) {
  return root_exists() && call("winfo", "exists", path).to_bool();
}

bool Interp::root_exists() const { return Tk_MainWindow(interp_) != nullptr; }

std::string Interp::child_path(std::string_view parent, std::string_view stem) {
  const std::string prefix = parent == "." ? "." : std::string(parent) + ".";
  return prefix + std::string(stem) + std::to_string(++serial_);
}

std::string Interp::unique_name(std::string_view stem) {
  return "::sandikar::" + std::string(stem) + std::to_string(++serial_);
}

Tk_Window Interp::window_of(std::string_view path) {
  Tk_Window main = Tk_MainWindow(interp_);
  if (!main) throw Error(tcl_error_message(interp_));
  const Obj path_obj(path);
  Tk_Window window = Tk_NameToWindow(interp_, Tcl_GetString(path_obj.get()), main);
  if (!window) throw Error(tcl_error_message(interp_));
  return window;
}

Handle Interp::adopt(std::shared_ptr<detail::Slot> slot, std::string_view owner_window) {
  slots_.emplace(slot.get(), slot);
  Handle handle(slot);
  if (!owner_window.empty()) slot->tie_to(window_of(owner_window));
  return handle;
}

void Interp::forget(detail::Slot* slot) { slots_.erase(slot); }

Handle Interp::command(std::function<void()> fn, std::string_view owner_window) {
  return value_command(
      [fn = std::move(fn)](const Args&) {
        fn();
        return Obj();
      },
      owner_window);
}

Handle Interp::command(std::function<void(const Args&)> fn, std::string_view owner_window) {
  return value_command(
      [fn = std::move(fn)](const Args& args) {
        fn(args);
        return Obj();
      },
      owner_window);
}

Handle Interp::value_command(std::function<Obj(const Args&)> fn, std::string_view owner_window) {
  return adopt(std::make_shared<CommandSlot>(*this, unique_name("cmd"), std::move(fn)),
               owner_window);
}

Handle Interp::bind(std::string_view tag, std::string_view sequence, std::function<void()> fn,
                    BindOptions options) {
  return bind(tag, sequence, {}, [fn = std::move(fn)](const Args&) { fn(); }, options);
}

Handle Interp::bind(std::string_view tag, std::string_view sequence,
                    std::vector<std::string> fields, std::function<void(const Args&)> fn,
                    BindOptions options) {
  for (const std::string& field : fields) check_field(field);
  auto slot = std::make_shared<BindingSlot>(
      *this, unique_name("bind"),
      [fn = std::move(fn)](const Args& args) {
        fn(args);
        return Obj();
      },
      std::string(tag), std::string(sequence));
  fields.insert(fields.begin(), slot->name());
  const std::string script = Obj(fields).str() + (options.stop ? "; break" : "");
  slot->set_script(script);
  const bool window_tag = tag.starts_with(".");
  Handle handle = adopt(slot, window_tag ? tag : std::string_view());
  call("bind", tag, sequence, options.add ? "+" + script : script);
  return handle;
}

Handle Interp::after(int ms, std::function<void()> fn, std::string_view owner_window) {
  auto slot = std::make_shared<TimerSlot>(*this, std::move(fn));
  Handle handle = adopt(slot, owner_window);
  slot->start_after(ms);
  return handle;
}

Handle Interp::after_idle(std::function<void()> fn, std::string_view owner_window) {
  auto slot = std::make_shared<TimerSlot>(*this, std::move(fn));
  Handle handle = adopt(slot, owner_window);
  slot->start_when_idle();
  return handle;
}

Handle Interp::trace_write(std::string_view name, std::function<void()> fn,
                           std::string_view owner_window) {
  return adopt(std::make_shared<TraceSlot>(*this, name, std::move(fn)), owner_window);
}

void Interp::main_loop() { Tk_MainLoop(); }

void Interp::update() { call("update"); }

void Interp::wait_window(std::string_view path) {
  if (!exists(path)) return;
  bool destroyed = false;
  Tk_CreateEventHandler(
      window_of(path), StructureNotifyMask,
      [](ClientData data, XEvent* event) {
        if (event->type == DestroyNotify) *static_cast<bool*>(data) = true;
      },
      &destroyed);
  while (!destroyed) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

void Interp::grab_when_viewable(std::string_view path) {
  auto attempt = std::make_shared<GrabAttempt>();
  attempt->interp = this;
  attempt->path = std::string(path);
  attempt->attempt();
}

Variable::Variable(Interp& interp, const Obj& initial)
    : interp_(interp), name_(interp.unique_name("var")) {
  interp_.set_var(name_, initial);
}

Variable::~Variable() {
  Tcl_UnsetVar2(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
}

}  // namespace tk

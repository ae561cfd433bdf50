// Registrations: generated commands, bindings, timers and traces, each owned
// by a tk::Handle and optionally tied to a window.

#include <cctype>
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

// A % field such as "%x" or "%#": two characters, so no data can hide in it.
void check_field(const std::string& field) {
  const bool valid = field.size() == 2 && field[0] == '%' &&
                     (std::isalnum(static_cast<unsigned char>(field[1])) || field[1] == '#');
  if (!valid) throw std::invalid_argument("not a % field: " + field);
}

std::string tcl_error_message(Tcl_Interp* interp) { return text_of(Tcl_GetObjResult(interp)); }

class CommandSlot : public detail::Slot {
 public:
  CommandSlot(Interp& owner, std::string name, detail::Callable fn) : Slot(owner, std::move(fn)) {
    name_ = std::move(name);
    token_ = Tcl_CreateObjCommand(owner.raw(), name_.c_str(), &invoke, this, &on_deleted);
  }

 protected:
  void unregister() override { Tcl_DeleteCommandFromToken(owner().raw(), token_); }

  // The window's <Destroy> bindings run after Tk has told us the window is
  // going, and may still call this command: it goes once they are done.
  void on_window_destroyed() override { remove_when_no_callback_runs(); }

 private:
  static int invoke(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* slot = static_cast<CommandSlot*>(data);
    auto keep = slot->shared_from_this();  // fn may remove its own handle
    Args args;
    args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
    for (int i = 1; i < objc; ++i) args.push_back(text_of(objv[i]));
    const Obj result = slot->run(args, slot->name_);
    Tcl_SetObjResult(interp, result.get());
    return TCL_OK;
  }

  static void on_deleted(ClientData data) {
    // Deleted from the Tcl side (rename, namespace or interpreter deletion).
    static_cast<CommandSlot*>(data)->drop();
  }

  Tcl_Command token_;
};

// A bind script: `<target...> <sequence> <script>` where target is
// {"bind", tag}, {canvas, "bind", item} or {treeview, "tag", "bind", tag}.
class BindingSlot : public CommandSlot {
 public:
  BindingSlot(Interp& owner, std::string name, detail::Callable fn, std::vector<Obj> target,
              std::string sequence)
      : CommandSlot(owner, std::move(name), std::move(fn)),
        target_(std::move(target)),
        sequence_(std::move(sequence)) {}

  void install(std::string script, bool append) {
    script_ = std::move(script);
    std::vector<Obj> words = target_;
    words.emplace_back(sequence_);
    words.emplace_back(append ? "+" + script_ : script_);
    owner().call_words(words);
  }

 private:
  void unregister() override {
    // A destroyed window takes its bindings with it.
    if (!window_destroyed()) remove_script();
    CommandSlot::unregister();
  }

  // Removes our line only, keeping scripts that others added.
  void remove_script() {
    try {
      std::vector<Obj> words = target_;
      words.emplace_back(sequence_);
      std::istringstream current(owner().call_words(words).str());
      std::string kept, line;
      while (std::getline(current, line)) {
        if (line == script_) continue;
        kept += (kept.empty() ? "" : "\n") + line;
      }
      words.emplace_back(kept);
      owner().call_words(words);
    } catch (const Error&) {
      // The widget is already gone: nothing left to remove.
    }
  }

  std::vector<Obj> target_;
  std::string sequence_;
  std::string script_;
};

class TimerSlot : public detail::Slot {
 public:
  TimerSlot(Interp& owner, std::function<void()> fn)
      : Slot(owner, [fn = std::move(fn)](const Args&) {
          fn();
          return Obj();
        }) {}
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
    const auto fn = slot->callable();
    slot->drop();  // one-shot: Tcl has already forgotten it
    slot->run_with(fn, {}, "timer");
  }

  Tcl_TimerToken timer_ = nullptr;
  bool idle_ = false;
};

class TraceSlot : public detail::Slot {
 public:
  static constexpr int kFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;

  TraceSlot(Interp& owner, std::string_view variable, std::function<void()> fn)
      : Slot(owner,
             [fn = std::move(fn)](const Args&) {
               fn();
               return Obj();
             }),
        variable_(variable) {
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

  static char* on_trace(ClientData data, Tcl_Interp*, const char*, const char*, int flags) {
    auto* slot = static_cast<TraceSlot*>(data);
    auto keep = slot->shared_from_this();
    if (flags & (TCL_TRACE_DESTROYED | TCL_INTERP_DESTROYED)) {
      slot->drop();  // the variable was unset: Tcl removed the trace
    } else if (flags & TCL_TRACE_WRITES) {
      slot->run({}, "trace on " + slot->name_);
    }
    return nullptr;
  }

  Obj variable_;
};

}  // namespace

// ---- detail::Slot -----------------------------------------------------------

namespace detail {

Obj run_callback(Interp& interp, const std::string& where, const Callable& fn, const Args& args) {
  RunningScope running(interp);
  Tcl_Interp* raw = interp.raw();
  const auto context = [&] { return "\n    (in C++ callback " + where + ")"; };
  try {
    return fn(args);
  } catch (const Error& error) {
    report_background_error(raw, describe(error), "\n" + error.trace() + context());
  } catch (...) {
    report_background_error(raw, describe_current_exception(), context());
  }
  return Obj();
}

Obj Slot::run(const Args& args, const std::string& where) {
  return run_with(fn_, args, where);  // the copy survives the slot's removal
}

Obj Slot::run_with(std::shared_ptr<Callable> fn, const Args& args, const std::string& where) {
  if (!fn) return Obj();
  return run_callback(*owner_, where, *fn, args);
}

void Slot::remove() { end(true); }

void Slot::drop() { end(false); }

// The callable may hold anything, even the last reference to an object whose
// callback is running now: it is released once no callback runs.
void Slot::end(bool still_registered) {
  if (!active_) return;
  active_ = false;
  auto keep = shared_from_this();
  untie();
  if (still_registered) unregister();
  owner_->free_later(std::move(fn_));
  owner_->forget(this);
}

void Slot::tie_to(TiedWindow& window) {
  tied_ = &window;
  tie_position_ = window.slots.insert(window.slots.end(), this);
}

void Slot::untie() {
  if (tied_) tied_->slots.erase(tie_position_);
  tied_ = nullptr;
}

void Slot::remove_when_no_callback_runs() { owner_->remove_later(shared_from_this()); }

void Slot::window_gone() {
  untie();
  window_destroyed_ = true;
  on_window_destroyed();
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

// ---- Interp: registrations ---------------------------------------------------

Handle Interp::adopt(std::shared_ptr<detail::Slot> slot, std::string_view owner_window) {
  Handle handle(slot);
  if (!owner_window.empty()) {
    try {
      slot->tie_to(tied_window(owner_window));
    } catch (...) {
      slot->remove();
      throw;
    }
  }
  slots_.emplace(slot.get(), std::move(slot));
  return handle;
}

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

Handle Interp::adopt_binding(std::vector<std::string_view> target, std::string_view sequence,
                             std::vector<std::string> fields,
                             std::function<void(const Args&)> fn, bool append, bool stop,
                             std::string_view tie_window) {
  require_tcl_thread();
  for (const std::string& field : fields) check_field(field);
  auto slot = std::make_shared<BindingSlot>(
      *this, unique_name("bind"),
      [fn = std::move(fn)](const Args& args) {
        fn(args);
        return Obj();
      },
      std::vector<Obj>(target.begin(), target.end()), std::string(sequence));
  Handle handle = adopt(slot, tie_window);
  fields.insert(fields.begin(), slot->name());
  slot->install(Obj(fields).str() + (stop ? "; break" : ""), append);
  return handle;
}

Handle Interp::bind(std::string_view tag, std::string_view sequence, std::function<void()> fn,
                    BindOptions options) {
  return bind(tag, sequence, {}, [fn = std::move(fn)](const Args&) { fn(); }, options);
}

Handle Interp::bind(std::string_view tag, std::string_view sequence,
                    std::vector<std::string> fields, std::function<void(const Args&)> fn,
                    BindOptions options) {
  // Replacing a class's or "all"'s script would wipe Tk's own bindings for
  // every widget of the process.
  const bool window_tag = tag.starts_with(".");
  return adopt_binding({"bind", tag}, sequence, std::move(fields), std::move(fn),
                       options.add || !window_tag, options.stop,
                       window_tag ? tag : std::string_view());
}

Handle Interp::bind_item(std::string_view canvas, std::string_view tag_or_id,
                         std::string_view sequence, std::vector<std::string> fields,
                         std::function<void(const Args&)> fn) {
  return adopt_binding({canvas, "bind", tag_or_id}, sequence, std::move(fields), std::move(fn),
                       true, false, canvas);
}

Handle Interp::bind_tag(std::string_view treeview, std::string_view tag,
                        std::string_view sequence, std::vector<std::string> fields,
                        std::function<void(const Args&)> fn) {
  // A treeview has no "+" form: its one script per tag and sequence is ours.
  return adopt_binding({treeview, "tag", "bind", tag}, sequence, std::move(fields),
                       std::move(fn), false, false, treeview);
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

Obj percent_script(const Handle& command, std::vector<std::string> fields) {
  if (!command.active() || command.name().empty()) {
    throw std::invalid_argument("percent_script needs a live command");
  }
  for (const std::string& field : fields) check_field(field);
  fields.insert(fields.begin(), command.name());
  return Obj(fields);
}

}  // namespace tk

#include "tk/interp.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "tk/error.hpp"
#include "tk/mailbox.hpp"
#include "tk/slot.hpp"

namespace tk {

namespace {

std::string tcl_error_message(Tcl_Interp* interp) { return text_of(Tcl_GetObjResult(interp)); }

std::string tcl_error_trace(Tcl_Interp* interp) {
  Tcl_Obj* trace = Tcl_GetVar2Ex(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
  return trace ? text_of(trace) : std::string();
}

// Tk marks a window at the start of its destruction; until the end it still
// finds the window by name, but nothing may be tied to it any more.
bool is_dying(Tk_Window window) {
  return (reinterpret_cast<Tk_FakeWin*>(window)->flags & TK_ALREADY_DEAD) != 0;
}

void report_to_stderr(const std::string& what) {
  std::fprintf(stderr, "Background error: %s\n", what.c_str());
  std::fflush(stderr);
}

// The X server refuses what it cannot do (a pixmap or window past 32,767
// px, memory it lacks), and Xlib's own handler then ends the process, and
// with it the user's unsaved work. Tk's handler passes every refusal to
// this one first, which writes it to standard error, so the request's
// window stays undrawn and the program goes on. It names the request and
// the error as Xlib does, which needs no further request to the server.
int report_refused_x_request(ClientData, XErrorEvent* error) {
  char error_name[128] = "";
  XGetErrorText(error->display, error->error_code, error_name, sizeof error_name);
  const std::string code = std::to_string(error->request_code);
  char request_name[128] = "";
  XGetErrorDatabaseText(error->display, "XRequest", code.c_str(), "", request_name, sizeof request_name);
  std::fprintf(stderr, "X error: request %d (%s) refused with error %d (%s)\n", error->request_code,
               request_name, error->error_code, error_name);
  std::fflush(stderr);
  return 0;
}

// Retries a grab until the window is viewable; gives up at once when the
// window is gone, else after a time measured on the clock rather than in
// attempts: on a busy machine the server may take well over a second to
// map a window, and a dialog shown without its grab would not be modal.
// The pending retry holds the attempt; the window's end cancels it.
struct GrabAttempt : std::enable_shared_from_this<GrabAttempt> {
  static constexpr int kRetryMs = 10;
  static constexpr std::chrono::seconds kPatience{10};
  Interp* interp;
  std::string path;
  std::chrono::steady_clock::time_point give_up = std::chrono::steady_clock::now() + kPatience;
  Handle retry;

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
    retry = interp->after(kRetryMs, [self = shared_from_this()] { self->attempt(); }, path);
  }
};

}  // namespace

// ---- creation and end ---------------------------------------------------------

Interp::Interp() : Interp(Options{}) {}

Interp::Interp(const Options& options) {
  initialize_tcl();
  interp_ = Tcl_CreateInterp();
  // Tk reads its start-up options from the argv variable.
  Tcl_SetVar2Ex(interp_, "argv", nullptr, list("-name", options.app_name).get(), TCL_GLOBAL_ONLY);
  if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
    const std::string message = tcl_error_message(interp_);
    Tcl_DeleteInterp(interp_);
    throw Error(message);
  }
  // Tk has no start-up option for the class: it would take the name with a
  // capital first letter. Set before "." is first shown, it is WM_CLASS too.
  Tk_SetClass(Tk_MainWindow(interp_), options.app_class.c_str());
  Tcl_SetVar2Ex(interp_, "argv", nullptr, Tcl_NewObj(), TCL_GLOBAL_ONLY);
  display_ = Tk_Display(Tk_MainWindow(interp_));
  // "send" lets any client of the X display run scripts in this process;
  // deleting the command also takes the application off the send registry.
  Tcl_DeleteCommand(interp_, "send");
  install_x_error_handler();
  install_background_error_handler();
  install_whole_character_deletion();
  hold_default_font();
}

Interp::~Interp() {
  if (mailbox_) mailbox_->close();  // late results are dropped from now on
  if (root_exists()) {
    try {
      call("destroy", ".");
    } catch (const Error&) {
      // Already on its way out; the interpreter's deletion finishes it.
    }
  }
  sweep();
  // Registrations still held by handles end here, and with them whatever
  // their callables hold, which may still use Tcl (a tk::Variable unsets
  // itself): so this must end before the interpreter is deleted.
  std::vector<std::shared_ptr<detail::Slot>> remaining;
  for (auto& [raw, slot] : slots_) remaining.push_back(slot);
  for (auto& slot : remaining) slot->remove();
  remaining.clear();
  sweep();
  if (idle_sweep_pending_) Tcl_CancelIdleCall(&on_idle_sweep, this);
  Tcl_DeleteInterp(interp_);
  // Tk leaves the requests that destroy the windows in Xlib's buffer and
  // keeps the connection open for the rest of the process: without this
  // the windows would stay on the screen, looking alive and able to take
  // the keyboard focus, until the process next talks to the X server.
  sync_display();
  // After the sync, so refusals of the requests above are still reported.
  Tk_DeleteErrorHandler(x_error_handler_);
}

void Interp::install_x_error_handler() {
  x_error_handler_ = Tk_CreateErrorHandler(display_, -1, -1, -1, &report_refused_x_request, nullptr);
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
    report_to_stderr(report);
  });
  call("interp", "bgerror", "", background_error_handler_.name());
}

// Tk loads a widget's default font (TkDefaultFont for labels, buttons,
// canvases and more) when it creates the widget, even when a -font given at
// creation replaces it at once, and frees it again as soon as no widget
// uses it. Where every widget names its own font, each creation would so
// match TkDefaultFont anew through fontconfig, a millisecond apiece. Held
// here, it is matched once. Tk frees its fonts when "." is destroyed, so
// the hold ends with the root's <Destroy>, whoever destroys it.
void Interp::hold_default_font() {
  Tk_Window root = Tk_MainWindow(interp_);
  default_font_ = Tk_AllocFontFromObj(interp_, root, Obj("TkDefaultFont").get());
  if (default_font_ != nullptr) Tk_CreateEventHandler(root, StructureNotifyMask, &on_root_event, this);
}

void Interp::on_root_event(ClientData data, XEvent* event) {
  auto* self = static_cast<Interp*>(data);
  if (event->type != DestroyNotify || self->default_font_ == nullptr) return;
  Tk_FreeFont(self->default_font_);
  self->default_font_ = nullptr;
}

// ---- calling Tcl ----------------------------------------------------------------

void Interp::require_tcl_thread() const {
  if (std::this_thread::get_id() != thread_) {
    throw std::logic_error("tk::Interp used outside the thread that created it");
  }
}

Obj Interp::call_words(std::span<const Obj> words) {
  require_tcl_thread();
  detail::RunningScope running(*this);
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
  require_tcl_thread();
  Tcl_Obj* value = Tcl_ObjGetVar2(interp_, Obj(name).get(), nullptr,
                                  TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
  if (!value) throw Error(tcl_error_message(interp_));
  return Obj(value);
}

void Interp::set_var(std::string_view name, const Obj& value) {
  require_tcl_thread();
  if (!Tcl_ObjSetVar2(interp_, Obj(name).get(), nullptr, value.get(),
                      TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) {
    throw Error(tcl_error_message(interp_));
  }
}

// ---- windows ----------------------------------------------------------------------

bool Interp::exists(std::string_view path) {
  return root_exists() && call("winfo", "exists", path).to_bool();
}

bool Interp::root_exists() const { return Tk_MainWindow(interp_) != nullptr; }

void Interp::set_title(std::string_view path, std::string_view title) {
  call("wm", "title", path, title);
  Tk_Window toplevel = window_of(path);
  // Once per window (Tk keeps one handler per procedure and data); it goes
  // with the window.
  Tk_CreateEventHandler(toplevel, StructureNotifyMask, &on_titled_window_event, this);
  write_utf8_title(toplevel);
}

// Tk puts a toplevel inside a wrapper window of its own, created when the
// toplevel is first mapped; the window manager reads the title there.
void Interp::write_utf8_title(Tk_Window toplevel) {
  if (Tk_WindowId(toplevel) == None) return;  // not made yet: its mapping comes later
  Window root = None, wrapper = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, Tk_WindowId(toplevel), &root, &wrapper, &children, &count)) return;
  if (children) XFree(children);
  if (wrapper == None || wrapper == root) return;
  const std::string title = call("wm", "title", Tk_PathName(toplevel)).str();
  XChangeProperty(display_, wrapper, Tk_InternAtom(toplevel, "_NET_WM_NAME"), Tk_InternAtom(toplevel, "UTF8_STRING"),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
}

void Interp::on_titled_window_event(ClientData data, XEvent* event) {
  if (event->type != MapNotify) return;
  auto* self = static_cast<Interp*>(data);
  try {
    if (Tk_Window toplevel = Tk_IdToWindow(self->display_, event->xany.window)) self->write_utf8_title(toplevel);
  } catch (...) {
    report_to_stderr(describe_current_exception());
  }
}

std::string Interp::child_path(std::string_view parent, std::string_view stem) {
  const std::string prefix = parent == "." ? "." : std::string(parent) + ".";
  return prefix + std::string(stem) + std::to_string(++serial_);
}

std::string Interp::unique_name(std::string_view stem) {
  return "::sandikar::" + std::string(stem) + std::to_string(++serial_);
}

// ---- text layout ------------------------------------------------------------------

namespace {

// The characters of valid UTF-8 that Tcl's form of it holds in its first
// `tcl_chars` characters: Tcl 8.6 counts a character above U+FFFF as its
// two surrogates, and a count that parts them keeps neither.
std::size_t characters_of_tcl_prefix(Tcl_Obj* text, int tcl_chars) {
  const char* internal = Tcl_GetString(text);
  const char* end = Tcl_UtfAtIndex(internal, tcl_chars);
  const Obj prefix(Tcl_NewStringObj(internal, static_cast<int>(end - internal)));
  Tcl_UniChar last = 0;
  if (end > internal) Tcl_UtfToUniChar(Tcl_UtfPrev(end, internal), &last);
  std::size_t characters = 0;
  for (const unsigned char byte : text_of(prefix.get())) characters += (byte & 0xC0) != 0x80;
  // A lone high surrogate was read back as one replacement character.
  return last >= 0xD800 && last <= 0xDBFF ? characters - 1 : characters;
}

}  // namespace

std::optional<std::size_t> Interp::characters_in_lines(std::string_view window, const Obj& font,
                                                       std::string_view text, int wrap_length,
                                                       int max_lines) {
  require_tcl_thread();
  Tk_Font tk_font = Tk_AllocFontFromObj(interp_, window_of(window), font.get());
  if (!tk_font) throw Error(tcl_error_message(interp_));
  Tk_FontMetrics metrics;
  Tk_GetFontMetrics(tk_font, &metrics);
  const Obj internal(text);
  int width = 0, height = 0;
  Tk_TextLayout layout = Tk_ComputeTextLayout(tk_font, Tcl_GetString(internal.get()), -1, wrap_length,
                                              TK_JUSTIFY_LEFT, 0, &width, &height);
  const int lines_height = std::max(max_lines, 0) * metrics.linespace;
  std::optional<std::size_t> shown;
  // The first character left out begins the line just below the lines kept.
  if (height > lines_height) shown = characters_of_tcl_prefix(internal.get(), Tk_PointToChar(layout, 0, lines_height));
  Tk_FreeTextLayout(layout);
  Tk_FreeFont(tk_font);
  return shown;
}

Tk_Window Interp::window_of(std::string_view path) {
  Tk_Window main = Tk_MainWindow(interp_);
  if (!main) throw Error(tcl_error_message(interp_));
  const Obj path_obj(path);
  Tk_Window window = Tk_NameToWindow(interp_, Tcl_GetString(path_obj.get()), main);
  if (!window) throw Error(tcl_error_message(interp_));
  if (is_dying(window)) throw Error("window \"" + std::string(path) + "\" is being destroyed");
  return window;
}

// ---- ties to windows ------------------------------------------------------------

detail::TiedWindow& Interp::tied_window(std::string_view path) {
  Tk_Window window = window_of(path);
  auto [at, added] = tied_.try_emplace(window);
  if (added) {
    at->second.reset(new detail::TiedWindow{this, window, {}, {}});
    Tk_CreateEventHandler(window, StructureNotifyMask, &on_tied_window_event, at->second.get());
  }
  return *at->second;
}

void Interp::on_tied_window_event(ClientData data, XEvent* event) {
  if (event->type != DestroyNotify) return;
  auto* tied = static_cast<detail::TiedWindow*>(data);
  Interp& interp = *tied->interp;
  auto node = interp.tied_.extract(tied->window);  // owns *tied until we return
  Tk_DeleteEventHandler(tied->window, StructureNotifyMask, &on_tied_window_event, tied);
  // One at a time, each leaving the list first: ending one registration may
  // release a callable that ends others of this window.
  while (!tied->slots.empty()) {
    const auto slot = tied->slots.front()->shared_from_this();
    slot->window_gone();
  }
  for (auto& owned : tied->owned) {
    interp.owned_tokens_.erase(owned.address);  // weak references expire now
    interp.retire(std::move(owned.object));
  }
}

void Interp::adopt_owned(std::string_view path, std::shared_ptr<void> object,
                         const void* address) {
  try {
    tied_window(path).owned.push_back({object, address});
  } catch (...) {
    free_later(std::move(object));
    throw;
  }
  owned_tokens_[address] = std::make_shared<const int>(0);
}

std::weak_ptr<const void> Interp::owned_token(const void* address) const {
  const auto at = owned_tokens_.find(address);
  if (at == owned_tokens_.end()) return {};
  return at->second;
}

void Interp::forget(detail::Slot* slot) { slots_.erase(slot); }

// ---- deferred freeing -------------------------------------------------------------

void Interp::destroy_later(std::string_view path) {
  if (running_ > 0) {
    to_destroy_.emplace_back(path);
  } else if (exists(path)) {
    call("destroy", path);
  }
}

void Interp::free_later(std::shared_ptr<void> object) {
  if (!object) return;
  if (running_ > 0) to_free_.push_back(std::move(object));
}

void Interp::remove_later(std::shared_ptr<detail::Slot> slot) {
  to_remove_.push_back(std::move(slot));
  request_sweep();
}

void Interp::retire(std::shared_ptr<void> object) {
  to_free_.push_back(std::move(object));
  request_sweep();
}

// Retirements during a callback are swept when the outermost callback
// returns; those from Tk's own doings outside any (a window destroyed by the
// window manager) when the event loop is next idle.
void Interp::request_sweep() {
  if (running_ > 0 || idle_sweep_pending_) return;
  idle_sweep_pending_ = true;
  Tcl_DoWhenIdle(&on_idle_sweep, this);
}

void Interp::on_idle_sweep(ClientData data) {
  auto* interp = static_cast<Interp*>(data);
  interp->idle_sweep_pending_ = false;
  if (interp->running_ == 0) interp->sweep();
}

void Interp::sweep() noexcept {
  if (sweeping_) return;
  sweeping_ = true;
  while (!to_destroy_.empty() || !to_remove_.empty() || !to_free_.empty()) {
    for (const std::string& path : std::exchange(to_destroy_, {})) {
      try {
        if (exists(path)) call("destroy", path);
      } catch (...) {
        report_to_stderr(describe_current_exception());
      }
    }
    for (auto& slot : std::exchange(to_remove_, {})) slot->remove();
    std::exchange(to_free_, {}).clear();  // destructors run here
  }
  sweeping_ = false;
}

// ---- worker threads -------------------------------------------------------------

std::shared_ptr<Mailbox> Interp::mailbox() {
  require_tcl_thread();
  if (!mailbox_) {
    mailbox_ = std::make_shared<Mailbox>(*this);
    mailbox_->self_ = mailbox_;
  }
  return mailbox_;
}

// ---- event loop and modal helpers ---------------------------------------------------

void Interp::main_loop() {
  Tk_MainLoop();
  // The last callback destroyed the windows, but their requests still sit
  // in Xlib's buffer: they leave the screen now, not once their owners'
  // teardown is over.
  sync_display();
}

void Interp::sync_display() { XSync(display_, False); }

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

// ---- Variable ---------------------------------------------------------------------

Variable::Variable(Interp& interp, const Obj& initial)
    : interp_(interp), name_(interp.unique_name("var")) {
  interp_.set_var(name_, initial);
}

Variable::~Variable() {
  Tcl_UnsetVar2(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
}

}  // namespace tk

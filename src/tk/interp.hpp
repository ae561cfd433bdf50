#pragma once

#include <tcl.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tk/handle.hpp"
#include "tk/obj.hpp"

// Tk's window handle (Tk_Window), declared here so that this header does not
// pull X11's macros into every file that uses the wrapper.
struct Tk_Window_;
struct Tk_Font_;
struct Tk_ErrorHandler_;
struct _XDisplay;
union _XEvent;
typedef union _XEvent XEvent;

namespace tk {

namespace detail {
class Slot;
struct TiedWindow;
class RunningScope;
}  // namespace detail

template <class T>
class Weak;
class Mailbox;

// Arguments that Tcl passes to a generated command: the words after the
// command name, e.g. the values of the % fields of a binding, as UTF-8.
using Args = std::vector<std::string>;

struct BindOptions {
  bool add = false;   // keep the window's other scripts for this sequence ("+")
  bool stop = false;  // end the event's processing after ours ("break")
};

// An object that stands for one Tk window: path() is that window.
template <class T>
concept WindowObject = requires(const T& object) {
  { object.path() } -> std::convertible_to<std::string>;
};

// One Tcl interpreter with Tk loaded: the root window "." and everything in
// it. See tk/tk.hpp for the rules and an example. Use it only on the thread
// that created it (calls from any other thread throw std::logic_error).
class Interp {
 public:
  struct Options {
    std::string app_class = "Sandikar";  // winfo class of "." and WM_CLASS
    std::string app_name = "sandikar";
  };

  // Creates Tcl and Tk and the root window. Throws tk::Error when Tk cannot
  // start (no display). The X11 "send" command is removed (it would let any
  // client on the display run scripts here), background errors are written
  // to standard error, never shown in a Tk dialog, requests the X server
  // refuses are written there too instead of ending the process, and
  // BackSpace and Delete remove whole characters in every entry, combobox,
  // spinbox and text.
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
    require_tcl_thread();
    const Obj objs[] = {Obj(words)...};
    return call_words(objs);
  }
  Obj call_words(std::span<const Obj> words);

  Obj get_var(std::string_view name);  // global variable; throws if unset
  void set_var(std::string_view name, const Obj& value);

  // ---- windows -----------------------------------------------------------
  // Whether the window exists; false for every path once the root is gone,
  // and for a window that is being destroyed.
  bool exists(std::string_view path);
  // Whether the root window "." still exists; once it is destroyed every Tk
  // command fails, and the event loop of main_loop() returns.
  bool root_exists() const;
  // Sets the title of the toplevel `path` ("wm title"). Tk 8.6 hands the
  // window manager its own form of characters above U+FFFF (surrogate
  // halves, invalid UTF-8), at which window managers cut the title; so the
  // UTF-8 title (_NET_WM_NAME) is written again here as real UTF-8, also
  // when Tk writes it anew on the window's first mapping.
  //   tk.set_title(".", "Sandikar - Rapat 😀");
  void set_title(std::string_view path, std::string_view title);
  // A fresh child path of parent: child_path(".", "dlg") -> ".dlg7".
  std::string child_path(std::string_view parent, std::string_view stem);
  // A fresh global name "::sandikar::<stem><n>" for a command or variable.
  std::string unique_name(std::string_view stem);

  // ---- text layout ---------------------------------------------------------
  // How many characters of `text` (valid UTF-8) a label of `window`'s
  // display shows in its first `max_lines` lines in `font`, wrapping at
  // `wrap_length` pixels, or none when all of it fits there. The text is
  // laid out once, exactly as Tk lays out a label's text.
  //   if (auto shown = tk.characters_in_lines(label, font, note, 300, 100))
  //     note = shorten_end(note, *shown);
  std::optional<std::size_t> characters_in_lines(std::string_view window, const Obj& font,
                                                 std::string_view text, int wrap_length,
                                                 int max_lines);

  // ---- objects that belong to a window ------------------------------------
  // THE way to tie a C++ object to its window, object->path(): the object
  // lives as long as that window (destroyed directly, with a parent or with
  // the interpreter) and is freed after all of the window's destroy handling
  // (its <Destroy> bindings included), once no callback is running. So an
  // object may destroy its own window from inside one of its callbacks. It
  // keeps its registrations as tk::Handle members. Throws tk::Error when
  // the window does not exist or is being destroyed.
  //   auto& card = tk.own(std::unique_ptr<Card>(new Card(parent, theme)));
  template <WindowObject T>
  T& own(std::unique_ptr<T> object) {
    T& result = *object;
    const std::string path = result.path();
    adopt_owned(path, std::shared_ptr<void>(std::move(object)), &result);
    return result;
  }
  // A weak reference to an object handed to own(): expired() as soon as its
  // window is destroyed (and at once for an object own() does not hold).
  template <class T>
  Weak<T> weak(T& owned) const;

  // ---- deferred freeing --------------------------------------------------
  // While C++ callbacks run (a command, binding, timer, trace, mailbox
  // delivery or a call from C++ into Tcl), nothing they may still use is
  // freed: these wait until the outermost of them has returned, and act at
  // once when none runs.
  //   tk.destroy_later(page_path_);          // rebuild from inside its button
  //   tk.free_later(std::move(controller_)); // drop an object from its own callback
  void destroy_later(std::string_view path);
  void free_later(std::shared_ptr<void> object);

  // ---- generated commands ------------------------------------------------
  // A C++ callable as a Tcl command with a generated name (handle.name()),
  // for -command, wm protocol and the like. Any exception it throws is
  // caught and reported as a background error; Tcl and the event loop go
  // on. With owner_window the command is also deleted when that window is
  // destroyed (after the window's <Destroy> bindings ran).
  [[nodiscard]] Handle command(std::function<void()> fn, std::string_view owner_window = {});
  [[nodiscard]] Handle command(std::function<void(const Args&)> fn,
                               std::string_view owner_window = {});
  // Same, but the callable's value becomes the command's result (for
  // -validatecommand and other commands whose result Tk reads; see
  // percent_script).
  [[nodiscard]] Handle value_command(std::function<Obj(const Args&)> fn,
                                     std::string_view owner_window = {});

  // ---- bindings ----------------------------------------------------------
  // Binds sequence on tag (a window path, a class such as "TEntry", or
  // "all"). fields are % fields ("%x", "%W", "%d", ...): Tk substitutes
  // them and fn receives their values in that order. The bind script holds
  // only the generated command name and the fields, never data. On a
  // window path the script replaces the window's others unless
  // options.add; on a class or "all" it is always added, so Tk's own
  // bindings stay. Removing the handle removes exactly this script; a
  // window-path tag ties the binding to that window (its <Destroy> binding
  // still runs).
  [[nodiscard]] Handle bind(std::string_view tag, std::string_view sequence,
                            std::function<void()> fn, BindOptions options = {});
  [[nodiscard]] Handle bind(std::string_view tag, std::string_view sequence,
                            std::vector<std::string> fields,
                            std::function<void(const Args&)> fn, BindOptions options = {});
  // The same for the items of a canvas (a tag or an id; added beside other
  // scripts) and for the rows of a treeview that carry a tag (Tk keeps one
  // script per tag and sequence: a second binding replaces the first). Both
  // go with their widget. Bind a tag once and ask which item is "current",
  // rather than one command per item:
  //   h = tk.bind_item(canvas, "dot", "<Button-1>", {"%x", "%y"}, [&](const tk::Args& a) {
  //     select(tk.call(canvas, "find", "withtag", "current").str());
  //   });
  [[nodiscard]] Handle bind_item(std::string_view canvas, std::string_view tag_or_id,
                                 std::string_view sequence, std::vector<std::string> fields,
                                 std::function<void(const Args&)> fn);
  [[nodiscard]] Handle bind_tag(std::string_view treeview, std::string_view tag,
                                std::string_view sequence, std::vector<std::string> fields,
                                std::function<void(const Args&)> fn);

  // ---- timers and traces -------------------------------------------------
  // fn runs once after ms milliseconds / when the event loop is next idle,
  // unless the handle (or owner_window) has gone first.
  [[nodiscard]] Handle after(int ms, std::function<void()> fn, std::string_view owner_window = {});
  [[nodiscard]] Handle after_idle(std::function<void()> fn, std::string_view owner_window = {});
  // fn runs after every write of the global variable name (also a widget's
  // -textvariable). Unsetting the variable ends the trace.
  [[nodiscard]] Handle trace_write(std::string_view name, std::function<void()> fn,
                                   std::string_view owner_window = {});

  // ---- worker threads ------------------------------------------------------
  // The mailbox through which worker threads hand closures to this thread
  // (see tk/mailbox.hpp). Call on the Tcl thread; share the pointer.
  std::shared_ptr<Mailbox> mailbox();

  // ---- event loop and modal helpers -------------------------------------
  // Runs the event loop until every Tk main window has been destroyed; the
  // destroyed windows have left the screen when it returns.
  void main_loop();
  // Sends every request Xlib still holds to the X server and waits until
  // the server has carried them out, without a turn of the event loop: what
  // was mapped, destroyed or given a cursor shows now.
  void sync_display();
  // Handles every pending event, idle callbacks included ("update"). For
  // tests only: program code never flushes the event or idle queue.
  void update();
  // Nested event loop until path is destroyed; returns at once when it does
  // not exist. Anything may have died meanwhile: re-check your objects (see
  // Lifetime) before touching them afterwards.
  void wait_window(std::string_view path);
  // Sets a local grab on path as soon as it is viewable. Under a window
  // manager mapping is asynchronous, so this retries from the event loop
  // for some seconds; it stops when the window is destroyed.
  void grab_when_viewable(std::string_view path);

 private:
  friend class detail::Slot;
  friend class detail::RunningScope;

  // Throws std::logic_error on any thread but the one that made *this.
  // Called before any Tcl object is made: making one is itself a use of Tcl,
  // and leaves Tcl's per-thread data behind in the worker.
  void require_tcl_thread() const;
  Handle adopt(std::shared_ptr<detail::Slot> slot, std::string_view owner_window);
  Handle adopt_binding(std::vector<std::string_view> target, std::string_view sequence,
                       std::vector<std::string> fields, std::function<void(const Args&)> fn,
                       bool append, bool stop, std::string_view tie_window);
  void adopt_owned(std::string_view path, std::shared_ptr<void> object, const void* address);
  std::weak_ptr<const void> owned_token(const void* address) const;
  Tk_Window_* window_of(std::string_view path);
  detail::TiedWindow& tied_window(std::string_view path);
  static void on_tied_window_event(ClientData data, XEvent* event);
  void forget(detail::Slot* slot);
  // A tied window is gone: slot/object go once no callback runs.
  void remove_later(std::shared_ptr<detail::Slot> slot);
  void retire(std::shared_ptr<void> object);
  void request_sweep();
  void sweep() noexcept;
  static void on_idle_sweep(ClientData data);
  void install_background_error_handler();
  void install_x_error_handler();
  void install_whole_character_deletion();
  void hold_default_font();
  static void on_root_event(ClientData data, XEvent* event);
  void write_utf8_title(Tk_Window_* toplevel);
  static void on_titled_window_event(ClientData data, XEvent* event);

  Tcl_Interp* interp_ = nullptr;
  _XDisplay* display_ = nullptr;  // Tk's connection, open until the process ends
  std::thread::id thread_ = std::this_thread::get_id();
  std::unordered_map<detail::Slot*, std::shared_ptr<detail::Slot>> slots_;
  std::unordered_map<Tk_Window_*, std::unique_ptr<detail::TiedWindow>> tied_;
  std::unordered_map<const void*, std::shared_ptr<const int>> owned_tokens_;
  int running_ = 0;  // C++ callbacks and calls into Tcl now on the stack
  bool sweeping_ = false;
  bool idle_sweep_pending_ = false;
  std::vector<std::string> to_destroy_;
  std::vector<std::shared_ptr<detail::Slot>> to_remove_;
  std::vector<std::shared_ptr<void>> to_free_;
  std::shared_ptr<Mailbox> mailbox_;
  Handle background_error_handler_;
  Tk_ErrorHandler_* x_error_handler_ = nullptr;  // for every request of display_
  std::vector<Handle> class_bindings_;
  unsigned long long serial_ = 0;
  Tk_Font_* default_font_ = nullptr;  // TkDefaultFont, held until "." goes
};

// The command and % fields of an option whose script Tk substitutes, e.g.
// -validatecommand: a list of the command's name and the fields, checked
// like a binding's, so no caller writes a script.
//   ok_ = tk.value_command([](const tk::Args& a) { return tk::Obj(valid(a[0]) ? 1 : 0); });
//   tk.call(entry, "configure", "-validate", "key", "-validatecommand",
//           tk::percent_script(ok_, {"%P"}));
Obj percent_script(const Handle& command, std::vector<std::string> fields);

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

// A weak reference to an object that its window owns (Interp::own): it
// expires as soon as that window is destroyed, before the object's memory
// goes, so a cache never hands out a page whose window is gone.
//   tk::Weak<ListView> page = tk.weak(tk.own(std::move(view)));
//   if (ListView* view = page.get()) view->refresh();
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* object, std::weak_ptr<const void> token)
      : object_(object), token_(std::move(token)) {}

  bool expired() const { return token_.expired(); }
  T* get() const { return expired() ? nullptr : object_; }
  // The lifetime token, e.g. for Mailbox::post.
  std::weak_ptr<const void> token() const { return token_; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<const void> token_;
};

template <class T>
Weak<T> Interp::weak(T& owned) const {
  return Weak<T>(&owned, owned_token(&owned));
}

}  // namespace tk

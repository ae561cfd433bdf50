/*
 * Finds another program's window by its class, reads its title and size, and asks it to close, all
 * over one X connection held for the object's lifetime. wait_for_window repeats find_window, which
 * lists the children of the root window and has each one checked by describe_if_match. The id in
 * the result is what a caller can pass on to utf8_title and request_close. The two functions that
 * read windows suspend Xlib's error handler while they run, as a window can vanish at any moment.
 */
#include "support/x11_windows.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace sandikar_test {

namespace {

Display* as_display(void* display) { return static_cast<Display*>(display); }

// Another process's windows may vanish between listing them and reading
// them; Xlib's default error handler would end this test process over it.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, not one per display, so the previous one is
// put back at the end of the scope. Copying is ruled out because a copy would restore it a second
// time.
class IgnoredXErrors {
 public:
  IgnoredXErrors() : previous_(XSetErrorHandler(&ignore_error)) {}
  ~IgnoredXErrors() { XSetErrorHandler(previous_); }
  IgnoredXErrors(const IgnoredXErrors&) = delete;
  IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

 private:
  XErrorHandler previous_;
};

// Returns nothing for a window without a class, of another class, or not viewable, so a window
// that exists but is not yet mapped does not count as found.
std::optional<TopLevelWindow> describe_if_match(Display* display, Window window,
                                                std::string_view window_class) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return std::nullopt;
  // The class is copied into a string first because the two XFree calls release the memory it came
  // from.
  const std::string found = hint.res_class ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  XWindowAttributes attributes{};
  if (found != window_class || !XGetWindowAttributes(display, window, &attributes) ||
      attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  TopLevelWindow result;
  result.id = window;
  result.window_class = found;
  result.width = attributes.width;
  result.height = attributes.height;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    result.title = name;
    XFree(name);
  }
  XSizeHints hints{};
  long supplied = 0;
  // The minimum size counts only when the window set the PMinSize flag; otherwise the result keeps
  // its defaults.
  if (XGetWMNormalHints(display, window, &hints, &supplied) && (hints.flags & PMinSize)) {
    result.min_width = hints.min_width;
    result.min_height = hints.min_height;
  }
  return result;
}

}  // namespace

X11Windows::X11Windows() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
}

X11Windows::~X11Windows() { XCloseDisplay(as_display(display_)); }

// Looks only at direct children of the root window. XQueryTree lists them from the bottom of the
// stack to the top, so of several matches the lowest one is returned.
std::optional<TopLevelWindow> X11Windows::find_window(std::string_view window_class) {
  Display* display = as_display(display_);
  const IgnoredXErrors ignored;
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count);
  std::optional<TopLevelWindow> found;
  // If the query fails, count stays 0 and the loop is skipped, which gives an empty result.
  for (unsigned int i = 0; i < count && !found; ++i) {
    found = describe_if_match(display, children[i], window_class);
  }
  if (children) XFree(children);
  return found;
}

std::optional<TopLevelWindow> X11Windows::wait_for_window(std::string_view window_class,
                                                          int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The clock is read before each look, so a timeout of 0 returns nothing without searching.
  while (std::chrono::steady_clock::now() < end) {
    if (auto found = find_window(window_class)) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::optional<std::string> X11Windows::utf8_title(unsigned long window) {
  Display* display = as_display(display_);
  const IgnoredXErrors ignored;
  // Up to the child of the root window: what a window manager manages.
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    // The parent is 0 only when `window` is the root itself, which has nothing above it to climb
    // to.
    if (parent == root || parent == 0) break;
    window = parent;
  }
  Atom type = 0;
  int format = 0;
  unsigned long length = 0, remaining = 0;
  unsigned char* bytes = nullptr;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1 << 20, False,
                         utf8, &type, &format, &length, &remaining, &bytes) != Success) {
    return std::nullopt;
  }
  std::optional<std::string> title;
  // When the property is missing or has another type, the call still succeeds but `type` differs
  // from the one asked for, and the title stays empty. A property that is set to an empty text
  // gives an empty string instead.
  if (type == utf8 && format == 8 && bytes) title.emplace(reinterpret_cast<const char*>(bytes), length);
  if (bytes) XFree(bytes);
  return title;
}

// Sends the message a window manager sends when the user closes a window, so the program can run
// its own closing steps, unlike with a kill.
void X11Windows::request_close(unsigned long window) {
  Display* display = as_display(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // Nothing here waits for a reply, so without the flush the event could stay in Xlib's output
  // buffer.
  XFlush(display);
}

}  // namespace sandikar_test

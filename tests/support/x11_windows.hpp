#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/wait_limit.hpp"

namespace sandikar_test {

// What the X server knows of a program's top-level window.
struct TopLevelWindow {
  unsigned long id = 0;
  std::string title;
  std::string window_class;  // the class part of WM_CLASS
  int width = 0;
  int height = 0;
  int min_width = 0;  // from the size hints; 0 when none
  int min_height = 0;
};

// Reads the X display of $DISPLAY from outside the program under test, as a
// window manager would. Lets tests look at another process's windows and
// press their close button.
class X11Windows {
 public:
  X11Windows();
  ~X11Windows();
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  // A mapped top-level window of this WM_CLASS as the X server has it now.
  std::optional<TopLevelWindow> find_window(std::string_view window_class);
  // Waits up to timeout_ms for a mapped top-level window of this WM_CLASS.
  std::optional<TopLevelWindow> wait_for_window(std::string_view window_class, int timeout_ms = kWaitLimitMs);
  // The bytes of the UTF-8 title (_NET_WM_NAME, of type UTF8_STRING) of the
  // top-level window that holds `window` (any window inside it, such as a
  // Tk toplevel's "winfo id"); nullopt when it has none.
  std::optional<std::string> utf8_title(unsigned long window);
  // Sends WM_DELETE_WINDOW, as the window manager's close button does.
  void request_close(unsigned long window);

 private:
  void* display_;
};

}  // namespace sandikar_test

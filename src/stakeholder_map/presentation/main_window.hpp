#pragma once

#include <string>
#include <vector>

#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// The program's one window, built on the Tk root window. For now it is the
// bare window (title, size, minimum size, close button); the theme, chrome,
// pages and commands are added to it as they are built.
//
// It must stay alive until the event loop returns: the close button calls
// back into it.
class MainWindow {
 public:
  explicit MainWindow(tk::Interp& root);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The exit command (close button and menu): destroys the root window,
  // which makes the event loop of the composition root return.
  void command_exit();

 private:
  tk::Interp& root_;
  tk::Handle close_command_;
  // The window icon's images, first one first (the About window shows it);
  // empty when the window kept Tk's own icon.
  std::vector<std::string> app_icon_;
};

}  // namespace stakeholder_map::presentation

#pragma once

#include <string>
#include <vector>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// The program's one window, built on the Tk root window. For now it is the
// bare window: the theme and the size from the settings, the minimum size,
// the title that follows the service, the window icon and the close button;
// the chrome, pages and commands are added to it as they are built.
//
// It must stay alive until the event loop returns: the close button and the
// service's notifications call back into it.
class MainWindow {
 public:
  MainWindow(tk::Interp& root, application::ProjectService& service,
             config::AppSettings& settings);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The exit command (close button and menu): destroys the root window,
  // which makes the event loop of the composition root return.
  void command_exit();

 private:
  void _on_service_changed();

  tk::Interp& root_;
  application::ProjectService& service_;
  config::AppSettings& settings_;
  ThemeManager theme_;
  tk::Handle close_command_;
  // The window icon's images, first one first (the About window shows it);
  // empty when the window kept Tk's own icon.
  std::vector<std::string> app_icon_;
};

}  // namespace stakeholder_map::presentation

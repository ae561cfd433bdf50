#include "stakeholder_map/presentation/main_window.hpp"

#include <string>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/presentation/icons.hpp"

namespace stakeholder_map::presentation {

namespace {

std::string geometry_of(config::WindowSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

MainWindow::MainWindow(tk::Interp& root) : root_(root) {
  root_.call("wm", "title", ".", config::APP_NAME);
  root_.call("wm", "geometry", ".", geometry_of(config::WINDOW_DEFAULT_SIZE));
  root_.call("wm", "minsize", ".", config::WINDOW_MIN_SIZE.width, config::WINDOW_MIN_SIZE.height);
  close_command_ = root_.command([this] { command_exit(); }, ".");
  root_.call("wm", "protocol", ".", "WM_DELETE_WINDOW", close_command_.name());
  app_icon_ = apply_window_icon(root_);
}

void MainWindow::command_exit() { root_.call("destroy", "."); }

}  // namespace stakeholder_map::presentation

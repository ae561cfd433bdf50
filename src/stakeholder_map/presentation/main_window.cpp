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

MainWindow::MainWindow(tk::Interp& root, application::ProjectService& service,
                       config::AppSettings& settings)
    : root_(root), service_(service), settings_(settings), theme_(root) {
  theme_.apply(settings_.theme);
  root_.call("wm", "title", ".", config::APP_NAME);
  root_.call("wm", "geometry", ".", geometry_of(settings_.window_size));
  root_.call("wm", "minsize", ".", config::WINDOW_MIN_SIZE.width, config::WINDOW_MIN_SIZE.height);
  close_command_ = root_.command([this] { command_exit(); }, ".");
  root_.call("wm", "protocol", ".", "WM_DELETE_WINDOW", close_command_.name());
  app_icon_ = apply_window_icon(root_);
  service_.subscribe([this] { _on_service_changed(); });
  _on_service_changed();
}

void MainWindow::command_exit() { root_.call("destroy", "."); }

void MainWindow::_on_service_changed() {
  root_.call("wm", "title", ".", service_.window_title());
}

}  // namespace stakeholder_map::presentation

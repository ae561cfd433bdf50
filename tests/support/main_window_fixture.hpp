#pragma once

// A main window on a fresh interpreter, with scripted prompts instead of
// dialogs, an in-memory project repository, its own home and data folders
// and network services that reach nothing, for tests of the window and its
// commands.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/presentation/main_window.hpp"
#include "support/fake_ports.hpp"
#include "support/http_test_server.hpp"
#include "support/scoped_env.hpp"
#include "support/scripted_prompts.hpp"
#include "support/temp_dir.hpp"
#include "support/tk_fixture.hpp"

namespace sandikar_test {

class MainWindowTest : public TkTest {
 protected:
  // Requests go straight to the loopback, never through a proxy.
  MainWindowTest() { clear_proxy_environment(); }

  // Builds the window and turns the event loop once; call it after
  // adjusting `settings` and `network`.
  stakeholder_map::presentation::MainWindow& open_window();
  // Builds the window with no turn of the event loop: none of the timers
  // the window set has fired yet, however slowly the machine runs, for
  // tests of what those timers do.
  stakeholder_map::presentation::MainWindow& build_window();

  // The status bar's message and summary as shown.
  std::string status_message();
  std::string status_summary();
  // Sends a key press and release to the root window with the focus on
  // `focus` (the window's own root frame when empty), as typed by a user;
  // `modifiers` names any of Control, Shift and Lock (Caps Lock on).
  void type_key(std::string_view keysym, std::string_view modifiers = {},
                std::string_view focus = {});
  // The window's search box receives `text` as typed.
  void type_search(std::string_view text);

  // Whether the window starts as in an installation started twice before
  // (no first-run About, no donation reminder); tests of those starts clear it.
  bool started_before = true;
  // Whether the window shows its real dialogs instead of scripted prompts
  // (`prompts` then stays null).
  bool real_prompts = false;
  TempDir home;
  ScopedEnv home_env{"HOME", home.path().string()};
  ScopedEnv data_env{"APPDATA", (home.path() / "appdata").string()};
  std::shared_ptr<FakeProjectRepository> repository = std::make_shared<FakeProjectRepository>();
  stakeholder_map::application::ProjectService service{repository};
  stakeholder_map::config::AppSettings settings{
      stakeholder_map::config::Preferences{.window_size = {1100, 720}, .auto_check_update = false}};
  ScriptedPrompts* prompts = nullptr;  // owned by the window
  // The release check and the usage report go where nothing listens, and
  // the addresses and folders the window would open are recorded instead,
  // unless a test gives its own before the window is built: no test
  // reaches a real address.
  ClosedPort closed_port;
  std::vector<std::string> opened;
  stakeholder_map::presentation::MainWindow::NetworkServices network{
      .update_url = closed_port.url("/update.json"),
      .usage_url = closed_port.url("/counter.php"),
      .open_address = [this](const std::string& address) { opened.push_back(address); },
      .open_folder = [this](const std::filesystem::path& folder) { opened.push_back(folder.string()); }};
  std::unique_ptr<stakeholder_map::presentation::MainWindow> window;
};

}  // namespace sandikar_test

#pragma once

// A main window on a fresh interpreter, with scripted prompts instead of
// dialogs, an in-memory project repository and its own home and data
// folders, for tests of the window and its commands.

#include <memory>
#include <string>
#include <string_view>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/presentation/main_window.hpp"
#include "support/fake_ports.hpp"
#include "support/scoped_env.hpp"
#include "support/scripted_prompts.hpp"
#include "support/temp_dir.hpp"
#include "support/tk_fixture.hpp"

namespace sandikar_test {

class MainWindowTest : public TkTest {
 protected:
  // Builds the window; call it after adjusting `settings`.
  stakeholder_map::presentation::MainWindow& open_window();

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
  std::unique_ptr<stakeholder_map::presentation::MainWindow> window;
};

}  // namespace sandikar_test

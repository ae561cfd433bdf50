/*
 * Builds the main window for a test and drives it as a user would. The fixture's settings, network
 * and flags must be set before build_window, which reads them; open_window adds a turn of the
 * event loop. The other helpers go through `window`, so they need it built first.
 */
#include "support/main_window_fixture.hpp"

#include <filesystem>
#include <fstream>

namespace sandikar_test {

namespace pres = stakeholder_map::presentation;

pres::MainWindow& MainWindowTest::open_window() {
  build_window();
  pump();
  return *window;
}

pres::MainWindow& MainWindowTest::build_window() {
  // These files must be in place before the window is constructed below.
  if (started_before) {
    const auto data = home.path() / "appdata" / "Sandikar";
    std::filesystem::create_directories(data);
    std::ofstream(data / ".first_run_done") << "1.0.0";
    std::ofstream(data / ".usage_ping") << R"({"nag": 2})";
  }
  std::unique_ptr<ScriptedPrompts> scripted;
  if (!real_prompts) {
    scripted = std::make_unique<ScriptedPrompts>();
    // Kept as a raw pointer because the move below hands ownership to the window.
    prompts = scripted.get();
  }
  window = std::make_unique<pres::MainWindow>(tk(), service, settings, std::move(scripted), network);
  return *window;
}

std::string MainWindowTest::status_message() {
  return cget(window->status().message_label(), "-text");
}

std::string MainWindowTest::status_summary() {
  return cget(window->status().summary_label(), "-text");
}

void MainWindowTest::type_key(std::string_view keysym, std::string_view modifiers,
                              std::string_view focus) {
  const std::string target = focus.empty() ? window->root_frame() : std::string(focus);
  int state = 0;
  // Bits of the X modifier state: "Control Shift" gives 4 | 1 = 5.
  if (modifiers.find("Control") != std::string_view::npos) state |= 4;
  if (modifiers.find("Shift") != std::string_view::npos) state |= 1;
  if (modifiers.find("Lock") != std::string_view::npos) state |= 2;
  tk().call("focus", "-force", target);
  // Lets the focus change be processed before the key events are generated.
  pump();
  tk().call("event", "generate", target, "<KeyPress>", "-keysym", keysym, "-state", state);
  tk().call("event", "generate", target, "<KeyRelease>", "-keysym", keysym, "-state", state);
  pump();
}

void MainWindowTest::type_search(std::string_view text) {
  const std::string entry = window->toolbar().search_entry();
  tk().call("focus", "-force", entry);
  pump();
  tk().call(entry, "insert", "end", text);
}

}  // namespace sandikar_test

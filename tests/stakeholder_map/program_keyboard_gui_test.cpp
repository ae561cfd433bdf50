// The built program driven from outside as a user drives it: real X key
// events (and one click, on the form's button, which takes no keyboard
// focus), the files on disk checked afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/infrastructure/exporters.hpp"
#include "stakeholder_map/infrastructure/repositories.hpp"
#include "support/program_runner.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "support/test_paths.hpp"
#include "support/x11_windows.hpp"
#include "support/xdotool.hpp"

namespace {

namespace dom = stakeholder_map::domain;
namespace infra = stakeholder_map::infrastructure;
using namespace sandikar_test;

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Neither the first-run About nor the donation reminder takes the
    // keyboard on these starts.
    const auto data = home.path() / "appdata" / "Sandikar";
    std::filesystem::create_directories(data);
    std::ofstream(data / ".first_run_done") << "1.0.0";
    std::ofstream(data / ".usage_ping") << R"({"nag": 2})";
    std::filesystem::create_directories(projects);
    dom::Project project({.name = "Awal"});
    project.add_stakeholder(std::make_shared<dom::Stakeholder>(dom::StakeholderFields{
        .name = "Budi [exec rm]", .influence = 4, .interest = 2}));
    infra::JsonProjectRepository().save(project, project_file);
  }

  // Starts the program and gives its window the keyboard.
  unsigned long start(std::unique_ptr<RunningProgram>& program) {
    program = std::make_unique<RunningProgram>(sandikar_test::program());
    const auto window = display.wait_for_window("Sandikar");
    if (!window || !focus_window(window->id)) return 0;
    return window->id;
  }

  // Presses `chord` in the main window until a window titled `title` opens,
  // and returns that window once it holds the keyboard focus. The focus is
  // left to the program: Tk moves the X focus to a new window only as it
  // gives the focus to the field the window asked for, and that field may be
  // shown after the window itself. Keys sent to a window the test focused
  // before then would go to the window, not to the field.
  unsigned long press_for_window(unsigned long main_window, const std::string& chord,
                                 const std::string& title) {
    if (!focus_window(main_window)) return 0;
    // A window that has only just appeared may not take keys yet. The main
    // window keeps the focus until the new window takes it; a chord pressed
    // again after that reaches the new window, which has no use for it.
    for (int attempt = 0; attempt < 20; ++attempt) {
      press(chord);
      if (const unsigned long opened = wait_for_title(title, 3000)) {
        return wait_for_focus(opened) ? opened : 0;
      }
    }
    return 0;
  }

  // Ctrl+O, then the path typed into the open dialog.
  void open_through_the_dialog(unsigned long main_window) {
    ASSERT_NE(press_for_window(main_window, "ctrl+o", "Buka Proyek"), 0u);
    type_text(project_file.string());
    press("Return");
    ASSERT_NE(wait_for_title("Awal \u2014 Sandikar"), 0u);
    focus_window(main_window);
  }

  TempDir home;
  ScopedEnv home_env{"HOME", home.path().string()};
  ScopedEnv data_env{"APPDATA", (home.path() / "appdata").string()};
  std::filesystem::path projects = home.path() / "Documents" / "Sandikar";
  std::filesystem::path project_file = projects / "awal.smap.json";
  X11Windows display;
};

TEST_F(ProgramKeyboardTest, OpenAddSaveExportCloseAndReopen) {
  std::unique_ptr<RunningProgram> program;
  const unsigned long main_window = start(program);
  ASSERT_NE(main_window, 0u);
  open_through_the_dialog(main_window);
  ASSERT_FALSE(HasFailure()) << program->error_output();

  const unsigned long form = press_for_window(main_window, "ctrl+t", "Tambah Stakeholder");
  ASSERT_NE(form, 0u);
  type_text("Dewi {Lestari} $x");
  // "Simpan" stands rightmost in the form's bottom row.
  const std::string geometry = xdotool({"getwindowgeometry", "--shell", std::to_string(form)});
  int x = 0, y = 0, width = 0, height = 0;
  std::istringstream lines(geometry);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const int value = std::stoi(line.substr(eq + 1));
    const std::string key = line.substr(0, eq);
    if (key == "X") x = value;
    if (key == "Y") y = value;
    if (key == "WIDTH") width = value;
    if (key == "HEIGHT") height = value;
  }
  xdotool({"mousemove", "--sync", std::to_string(x + width - 70), std::to_string(y + height - 38),
           "click", "1"});
  ASSERT_NE(wait_for_title("*Awal \u2014 Sandikar"), 0u);

  ASSERT_TRUE(focus_window(main_window));
  press("ctrl+s");
  ASSERT_NE(wait_for_title("Awal \u2014 Sandikar"), 0u);
  const dom::Project saved = infra::JsonProjectRepository().load(project_file);
  ASSERT_EQ(saved.stakeholders.size(), 2u);
  EXPECT_EQ(saved.stakeholders[0]->name, "Budi [exec rm]");
  EXPECT_EQ(saved.stakeholders[1]->name, "Dewi {Lestari} $x");
  EXPECT_EQ(saved.stakeholders[1]->influence, 3);

  ASSERT_NE(press_for_window(main_window, "ctrl+e", "Ekspor ke CSV"), 0u);
  const std::filesystem::path exported = home.path() / "daftar.csv";
  press("Home");
  press("shift+End");
  type_text(exported.string());
  press("Return");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(exported); }));
  focus_window(main_window);
  const std::filesystem::path expected = home.path() / "expected.csv";
  infra::CsvExporter().export_to(saved.stakeholders, expected);
  ASSERT_TRUE(eventually([&] { return bytes_of(exported) == bytes_of(expected); }));

  display.request_close(main_window);
  ASSERT_EQ(program->wait_exit(), 0);

  const unsigned long again = start(program);
  ASSERT_NE(again, 0u);
  open_through_the_dialog(again);
  display.request_close(again);
  EXPECT_EQ(program->wait_exit(), 0);
}

}  // namespace

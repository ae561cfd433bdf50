#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench.hpp"
#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"
#include "stakeholder_map/platform/fonts.hpp"
#include "stakeholder_map/presentation/main_window.hpp"

namespace {

using namespace stakeholder_map;

constexpr int kStakeholders = 10000;
constexpr int kRepeats = 9;

// A project file of many stakeholders, opened through the service: one
// notification, as a user opening a large project.
void open_many(application::ProjectService& service) {
  domain::Project project({.name = "Bench"});
  for (int i = 0; i < kStakeholders; ++i) {
    project.add_stakeholder(std::make_shared<domain::Stakeholder>(domain::StakeholderFields{
        .name = "Pemangku Kepentingan " + std::to_string(i),
        .organization = "Dinas " + std::to_string(i % 37),
        .role = "Kepala Bagian",
        .influence = 1 + i % 5,
        .interest = 1 + (i / 5) % 5,
    }));
  }
  const auto file = std::filesystem::temp_directory_path() / "sandikar-bench-main.smap.json";
  infrastructure::JsonProjectRepository().save(project, file);
  service.open_project(file);
  std::filesystem::remove(file);
}

// Points the program's data folder at a fresh temporary one that holds the
// state of an installation started before and reported today: the window
// then leaves the user's own settings alone and opens no About window, no
// reminder and no usage report while it is measured. Empty when no folder
// could be made.
std::filesystem::path use_scratch_data_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sandikar-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  const std::filesystem::path folder = pattern;
  ::setenv("APPDATA", folder.c_str(), 1);
  const auto data = folder / "Sandikar";
  std::filesystem::create_directories(data);
  std::ofstream(data / ".first_run_done") << "1.0.0";
  std::ofstream(data / ".usage_ping") << R"({"nag": 2, "installed": true, "last": ")" << config::_today()
                                      << R"("})";
  return folder;
}

// Resident memory of this process now, in MiB (VmRSS).
double resident_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

const sandikar_bench::Registration registration{"main_window", [] {
  if (std::getenv("DISPLAY") == nullptr) {
    sandikar_bench::report("main_window: skipped, no display", 0, "");
    return;
  }
  // Earlier groups of this process leave freed memory behind: hand it back
  // first, so that what the window adds can be told apart.
  malloc_trim(0);
  const std::filesystem::path scratch = use_scratch_data_folder();
  if (scratch.empty()) {
    sandikar_bench::report("main_window: skipped, no temporary folder", 0, "");
    return;
  }
  const double before = resident_mib();
  platform::register_font_aliases();
  tk::Interp tk;
  application::ProjectService service(std::make_shared<infrastructure::JsonProjectRepository>());
  config::AppSettings settings(config::Preferences{.auto_check_update = false});

  std::unique_ptr<presentation::MainWindow> window;
  sandikar_bench::report("main window start to idle", sandikar_bench::median_ms(1, [&] {
                           window = std::make_unique<presentation::MainWindow>(tk, service,
                                                                                settings);
                           tk.update();
                         }),
                         "ms");
  open_many(service);
  tk.update();

  int flip = 0;
  sandikar_bench::report("page switch 10000 stakeholders (median)",
                         sandikar_bench::median_ms(kRepeats, [&] {
                           window->navigate(++flip % 2 ? "list" : "matrix");
                           tk.update();
                         }),
                         "ms");
  // The list page filled again with a search result, as the search timer does.
  window->navigate("list");
  tk.call("focus", "-force", window->toolbar().search_entry());
  tk.update();
  tk.set_var(window->toolbar().search_var().name(), "Kepentingan 1");
  tk.update();
  sandikar_bench::report("search re-render 10000 stakeholders (median)",
                         sandikar_bench::median_ms(kRepeats, [&] {
                           window->navigate("list");
                           tk.update();
                         }),
                         "ms");
  window->navigate("dashboard");
  window->navigate("matrix");
  tk.update();
  sandikar_bench::report("resident memory with 10000 stakeholders shown (added)",
                         resident_mib() - before, "MiB");
  // A theme change builds the layout anew around the page shown.
  window->navigate("list");
  tk.update();
  sandikar_bench::report("theme switch on the list page 10000 stakeholders (median)",
                         sandikar_bench::median_ms(kRepeats, [&] {
                           window->command_toggle_theme();
                           tk.update();
                         }),
                         "ms");
  window.reset();
  std::filesystem::remove_all(scratch);
}};

}  // namespace

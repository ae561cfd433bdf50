#include "stakeholder_map/app.hpp"

#include <memory>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/infrastructure/repositories.hpp"
#include "stakeholder_map/platform/dpi_awareness.hpp"
#include "stakeholder_map/platform/fonts.hpp"
#include "stakeholder_map/presentation/main_window.hpp"
#include "stakeholder_map/utils/logging_config.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map {

namespace {

// Must run before the first window of the process exists.
void enable_dpi_awareness() {
  platform::enable_dpi_awareness(platform::system_dpi_awareness_calls());
}

// The window class groups the program's windows on the desktop, as the
// application identity does on other systems.
tk::Interp::Options root_options() {
  return {.app_class = std::string(config::APP_NAME), .app_name = "sandikar"};
}

}  // namespace

void run() {
  enable_dpi_awareness();
  utils::setup_logging();
  utils::Logger& logger = utils::get_logger("app");
  logger.info("Menjalankan aplikasi Sandikar");

  // Tk keeps the first font match it makes, so the Windows family names
  // must map onto installed fonts before the root window exists.
  platform::register_font_aliases();

  // Declared in this order so that each object dies before what it uses:
  // the main window (callbacks into the root, a listener on the service)
  // goes first, the root last. Background threads started by the main
  // window outlive these objects and therefore work on copies of what they
  // need, never on these.
  tk::Interp root(root_options());
  config::AppSettings settings;
  auto repository = std::make_shared<infrastructure::JsonProjectRepository>();
  application::ProjectService service(repository);
  presentation::MainWindow main_window(root, service, settings);

  root.main_loop();
  logger.info("Aplikasi ditutup");
}

}  // namespace stakeholder_map

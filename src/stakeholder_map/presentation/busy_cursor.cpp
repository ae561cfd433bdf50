#include "stakeholder_map/presentation/busy_cursor.hpp"

#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::presentation {

namespace {

// The cursor is only a sign: Tk refusing it must not stop the work it marks.
void log_refusal(const tk::Error& error) {
  utils::get_logger("stakeholder_map.presentation.busy_cursor")
      .warning("Kursor sibuk tidak dapat diatur: %s", error.what());
}

}  // namespace

BusyCursor::BusyCursor(tk::Interp& tk) : tk_(tk) {
  try {
    // "." and the program's shown toplevels; Tk's default busy cursor is the watch.
    for (const std::string& window : tk_.call("wm", "stackorder", ".").to_strings()) {
      tk_.call("tk", "busy", "hold", window);
      held_.push_back(window);
    }
    tk_.sync_display();
  } catch (const tk::Error& error) {
    log_refusal(error);
    release();
  } catch (...) {
    release();
    throw;
  }
}

BusyCursor::~BusyCursor() { release(); }

void BusyCursor::release() noexcept {
  for (const std::string& window : held_) {
    try {
      if (tk_.exists(window)) tk_.call("tk", "busy", "forget", window);
    } catch (const tk::Error& error) {
      log_refusal(error);
    }
  }
  held_.clear();
}

}  // namespace stakeholder_map::presentation

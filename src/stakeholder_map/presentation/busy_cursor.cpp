#include "stakeholder_map/presentation/busy_cursor.hpp"

namespace stakeholder_map::presentation {

BusyCursor::BusyCursor(tk::Interp& tk) : tk_(tk) {
  try {
    // "." and the program's shown toplevels; Tk's default busy cursor is the watch.
    for (const std::string& window : tk_.call("wm", "stackorder", ".").to_strings()) {
      tk_.call("tk", "busy", "hold", window);
      held_.push_back(window);
    }
    tk_.sync_display();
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
    } catch (const tk::Error&) {
      // The window is on its way out with the interpreter.
    }
  }
  held_.clear();
}

}  // namespace stakeholder_map::presentation

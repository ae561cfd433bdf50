/*
 * Builds the status strip from two themed labels and rewrites their text on request. Message
 * changes all go through one timer handle, so at most one pending restore counts.
 */
#include "stakeholder_map/presentation/status_bar.hpp"


namespace stakeholder_map::presentation {

StatusBar& StatusBar::create(tk::Interp& tk, std::string_view parent) {
  // The private constructor is out of reach of std::make_unique, hence the plain new.
  return tk.own(std::unique_ptr<StatusBar>(new StatusBar(tk, parent)));
}

StatusBar::StatusBar(tk::Interp& tk, std::string_view parent)
    : tk_(tk),
      path_(tk.child_path(parent, "status")),
      message_(path_ + ".message"),
      summary_(path_ + ".summary") {
  tk.call("ttk::frame", path_, "-style", "StatusBar.TFrame");
  tk.call("ttk::label", message_, "-text", STATUS_READY, "-style", "Status.TLabel", "-anchor", "w");
  // Packed first, so in a narrow window the summary loses room before the message does.
  tk.call("pack", message_, "-side", "left", "-padx", 12, "-pady", 5, "-fill", "x", "-expand", 1);
  tk.call("ttk::label", summary_, "-text", "", "-style", "Status.TLabel", "-anchor", "e");
  tk.call("pack", summary_, "-side", "right", "-padx", 12, "-pady", 5);
}

void StatusBar::set_message(std::string_view text) {
  _cancel_flash();
  tk_.call(message_, "configure", "-text", text);
}

void StatusBar::flash(std::string_view text, int duration_ms) {
  // Without this, a flash at 0 ms would still reset text set at 3000 ms when its 4000 ms ran out.
  _cancel_flash();
  tk_.call(message_, "configure", "-text", text);
  flash_job_ = tk_.after(
      duration_ms, [this] { tk_.call(message_, "configure", "-text", STATUS_READY); }, path_);
}

void StatusBar::set_summary(std::string_view text) { tk_.call(summary_, "configure", "-text", text); }

void StatusBar::_cancel_flash() { flash_job_.remove(); }

}  // namespace stakeholder_map::presentation

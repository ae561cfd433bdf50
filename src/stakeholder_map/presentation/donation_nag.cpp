/*
 * Builds the donation reminder and ties its C++ object to the interpreter's. open creates the
 * object and hands it over through tk().own, returning a plain reference. The constructor makes
 * the window, fills a body frame from top to bottom, moves the window over its root and binds
 * Escape at the end. Callbacks capture the object itself, so it has to exist for as long as its
 * widgets can fire them.
 */
#include "stakeholder_map/presentation/donation_nag.hpp"

#include <memory>
#include <utility>

#include "stakeholder_map/config/constants.hpp"

namespace stakeholder_map::presentation {

DonationNagWindow& DonationNagWindow::open(const ThemeManager& theme, std::string_view root,
                                           std::function<void()> open_support) {
  return theme.tk().own(std::unique_ptr<DonationNagWindow>(
                                       new DonationNagWindow(theme, root, std::move(open_support))));
}

// The initialisers run in declaration order, and path_ is made through tk_, so tk_ has to stay
// declared ahead of it.
DonationNagWindow::DonationNagWindow(const ThemeManager& theme, std::string_view root,
                                     std::function<void()> open_support)
    : tk_(theme.tk()),
      open_support_(std::move(open_support)),
      path_(secondary_window(tk_, root, "donation", "Dukung " + std::string(config::APP_NAME), theme.colors().bg)) {
  const Palette& c = theme.colors();
  tk_.grab_when_viewable(path_);
  const std::string body = path_ + ".body";
  tk_.call("frame", body, "-background", c.bg);
  tk_.call("pack", body, "-padx", 34, "-pady", 26);
  plain_label(theme, body + ".heading", "Aplikasi ini gratis dan tanpa iklan", 14, "bold", c.text);
  tk_.call("pack", body + ".heading");
  plain_label(theme, body + ".invitation", DONATION_INVITATION, 9, "", c.muted);
  tk_.call(body + ".invitation", "configure", "-wraplength", 340, "-justify", "center");
  tk_.call("pack", body + ".invitation", "-pady", tk::list(10, 0));
  // The link and the support button each get a copy of this callback.
  const auto support = [this] { open_support_(); };
  handles_.push_back(link_label(theme, body + ".link", config::SUPPORT_URL, 10, support));
  tk_.call("pack", body + ".link", "-pady", tk::list(10, 0));
  support_buttons(theme, body + ".actions", support, [this] { tk_.call("destroy", path_); });
  tk_.call("pack", body + ".actions", "-pady", tk::list(18, 0));
  // Runs once the content is packed, because Tk derives a toplevel's requested size from its
  // packed children.
  dialogs::move_over(tk_, path_, root, place_centered);
  handles_.push_back(close_on_escape(tk_, path_));
}

}  // namespace stakeholder_map::presentation

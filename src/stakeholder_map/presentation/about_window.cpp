/*
 * Builds two windows out of Tk calls, each in one pass inside its constructor: create the
 * toplevel, fill a body frame, place the window, then bind Escape. The static open methods hand
 * the new object to the interpreter, so callers get a reference and own nothing. Callbacks capture
 * the object, and the handles behind them are kept in handles_ for as long as it lives. The About
 * window reaches the outside only through its actions, and gives up its grab before it asks for
 * the licence to be shown.
 */
#include "stakeholder_map/presentation/about_window.hpp"

#include <utility>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation {
using config::APP_NAME;

AboutWindow& AboutWindow::open(const ThemeManager& theme, std::string_view root,
                               const std::vector<std::string>& icon_images, AboutActions actions) {
  // The constructor is private, so std::make_unique could not call it; the new object goes
  // straight into a unique_ptr and from there to the interpreter.
  return theme.tk().own(std::unique_ptr<AboutWindow>(
                                       new AboutWindow(theme, root, icon_images, std::move(actions))));
}

// path_ is made by a call that uses tk_, and members are initialised in declaration order, so tk_
// must stay declared before path_.
AboutWindow::AboutWindow(const ThemeManager& theme, std::string_view root,
                         const std::vector<std::string>& icon_images, AboutActions actions)
    : theme_(theme),
      tk_(theme.tk()),
      actions_(std::move(actions)),
      path_(secondary_window(tk_, root, "about", "Tentang " + std::string(APP_NAME), theme.colors().bg)) {
  const std::string body = path_ + ".body";
  tk_.call("frame", body, "-background", theme.colors().bg);
  tk_.call("pack", body, "-padx", 34, "-pady", 26);
  build_identity(body, icon_images);
  build_details(body);
  // Placed only after both build steps, because the position depends on the window's finished
  // size.
  dialogs::move_over(tk_, path_, root);
  // Tk refuses a grab on a window that is not yet viewable, hence the waiting form of the call.
  tk_.grab_when_viewable(path_);
  handles_.push_back(close_on_escape(tk_, path_));
}

// Lays out a row with the icon on the left and a column of name, version and licence link beside
// it. Without icon images the column stands alone.
void AboutWindow::build_identity(const std::string& body, const std::vector<std::string>& icon_images) {
  const Palette& c = theme_.colors();
  const std::string row = body + ".identitas";
  tk_.call("frame", row, "-background", c.bg);
  tk_.call("pack", row);
  if (!icon_images.empty()) {
    const std::string icon = row + ".icon";
    tk_.call("label", icon, "-image", icon_images.front(), "-borderwidth", 0, "-background", c.bg);
    // A two-element pad gives the sides separately: 0 pixels left of the icon, 14 between it and
    // the text.
    tk_.call("pack", icon, "-side", "left", "-padx", tk::list(0, 14));
  }
  const std::string column = row + ".teks";
  tk_.call("frame", column, "-background", c.bg);
  tk_.call("pack", column, "-side", "left", "-anchor", "w");
  plain_label(theme_, column + ".name", APP_NAME, 18, "bold", c.text);
  tk_.call("pack", column + ".name", "-anchor", "w");
  plain_label(theme_, column + ".version", "Versi " + std::string(config::APP_VERSION), 9, "bold", c.primary);
  tk_.call("pack", column + ".version", "-anchor", "w", "-pady", tk::list(2, 0));
  const std::string license = column + ".lisensi";
  handles_.push_back(link_label(theme_, license, "Lisensi " + std::string(config::LICENSE_NAME), 8,
                                [this] { open_license(); }));
  tk_.call("pack", license, "-anchor", "w", "-pady", tk::list(1, 0));
  // Packing with an anchor places the label in the column; this one sets where the text sits
  // inside the label.
  for (const std::string& label : {column + ".name", column + ".version", license}) {
    tk_.call(label, "configure", "-anchor", "w");
  }
}

// Stacks the remaining parts from top to bottom; the pack calls run in display order, so moving
// one moves its part in the window.
void AboutWindow::build_details(const std::string& body) {
  const Palette& c = theme_.colors();
  plain_label(theme_, body + ".description", config::APP_DESCRIPTION, 10, "", c.muted);
  tk_.call("pack", body + ".description", "-pady", tk::list(8, 0));
  plain_label(theme_, body + ".author", "Dikembangkan oleh: " + std::string(config::APP_AUTHOR), 9, "bold",
             c.muted);
  tk_.call("pack", body + ".author", "-pady", tk::list(8, 0));
  const std::string mail = "mailto:" + std::string(config::CONTACT_EMAIL);
  // The lambda keeps its own copy of mail, since a click comes long after this function has
  // returned.
  handles_.push_back(link_label(theme_, body + ".contact", "Kontak: " + std::string(config::CONTACT_EMAIL), 9,
                                [this, mail] { actions_.open_address(mail); }));
  tk_.call("pack", body + ".contact", "-pady", tk::list(2, 0));
  plain_label(theme_, body + ".notice", USAGE_NOTICE, 8, "", c.muted);
  // Wraps the notice at 340 pixels; on a single line this long text would stretch the whole
  // window.
  tk_.call(body + ".notice", "configure", "-wraplength", 340, "-justify", "center");
  tk_.call("pack", body + ".notice", "-pady", tk::list(6, 0));
  tk_.call("frame", body + ".separator", "-background", c.border, "-height", 1);
  tk_.call("pack", body + ".separator", "-fill", "x", "-pady", 16);
  plain_label(theme_, body + ".support", "Dukung pengembangan aplikasi ini", 9, "", c.muted);
  tk_.call("pack", body + ".support");
  const std::string support_url(config::SUPPORT_URL);
  // One action serves both the link and the support button, so the two cannot drift apart. It
  // holds the address by value for the same reason as the contact link.
  const auto open_support = [this, support_url] { actions_.open_address(support_url); };
  handles_.push_back(link_label(theme_, body + ".link", support_url, 10, open_support));
  tk_.call("pack", body + ".link", "-pady", tk::list(4, 0));
  // The object goes with its window, so nothing that uses a member may follow the destroy call in
  // this lambda.
  support_buttons(theme_, body + ".actions", open_support, [this] { tk_.call("destroy", path_); });
  tk_.call("pack", body + ".actions", "-pady", tk::list(18, 0));
}

// Runs when the licence link is clicked. This window stays open but does not take its grab back
// afterwards.
void AboutWindow::open_license() {
  // While the grab is held, the program's other windows get no pointer input, so the licence
  // window could not be scrolled or closed with the mouse.
  tk_.call("grab", "release", path_);
  // The licence window may outlive this one; the action is copied first.
  const auto show_license = actions_.show_license;
  // An empty action is allowed; the click then only releases the grab.
  if (show_license) show_license();
}

LicenseWindow& LicenseWindow::open(const ThemeManager& theme, std::string_view root) {
  return theme.tk().own(std::unique_ptr<LicenseWindow>(new LicenseWindow(theme, root)));
}

// The theme is read only during construction and no reference to it is kept, unlike in
// AboutWindow.
LicenseWindow::LicenseWindow(const ThemeManager& theme, std::string_view root)
    : tk_(theme.tk()),
      path_(secondary_window(tk_, root, "license", "Lisensi " + std::string(APP_NAME), theme.colors().bg)) {
  const Palette& c = theme.colors();
  const std::string body = path_ + ".body";
  tk_.call("frame", body, "-background", c.bg);
  // Spare room goes to the body, and through the frame below to the text box.
  tk_.call("pack", body, "-padx", 28, "-pady", 22, "-fill", "both", "-expand", 1);
  plain_label(theme, body + ".heading", "Lisensi " + std::string(config::LICENSE_NAME), 14, "bold", c.text);
  tk_.call("pack", body + ".heading", "-anchor", "w");
  plain_label(theme, body + ".version", std::string(APP_NAME) + " versi " + std::string(config::APP_VERSION), 9,
             "", c.muted);
  tk_.call("pack", body + ".version", "-anchor", "w", "-pady", tk::list(2, 6));
  // The note above the text is empty.
  plain_label(theme, body + ".note", "", 9, "", c.muted);
  tk_.call(body + ".note", "configure", "-anchor", "w", "-justify", "left", "-wraplength", 600);
  tk_.call("pack", body + ".note", "-anchor", "w", "-pady", tk::list(0, 10));

  const std::string frame = body + ".frame";
  tk_.call("frame", frame, "-background", c.surface, "-highlightthickness", 1, "-highlightbackground", c.border,
           "-highlightcolor", c.border);
  tk_.call("pack", frame, "-fill", "both", "-expand", 1);
  // Kept as a member so that text() can name the widget after construction.
  text_ = frame + ".text";
  const std::string scrollbar = frame + ".scrollbar";
  // The scroll bar and the text box drive each other.
  handles_.push_back(forward_to(tk_, text_, "yview", path_));
  // handles_.back() is the handle pushed just above, so no other push may come between. The text
  // box does not exist yet; its path is enough here, because Tk runs the command only when the bar
  // is moved.
  tk_.call("scrollbar", scrollbar, "-orient", "vertical", "-command", handles_.back().name());
  // This handle is the one read by -yscrollcommand below, which tells the bar which part of the
  // text is in view.
  handles_.push_back(forward_to(tk_, scrollbar, "set", path_));
  // The frame draws the box's border: the text's own focus ring and
  // selection would be Tk's light greys.
  tk_.call("text", text_, "-width", 80, "-height", 18, "-wrap", "none", "-borderwidth", 0, "-padx", 12, "-pady",
           10, "-font", tk::list("Consolas", 9), "-foreground", c.text, "-background", c.surface,
           "-highlightthickness", 0, "-selectbackground", c.selection, "-selectforeground", c.text,
           "-inactiveselectbackground", c.selection, "-yscrollcommand", handles_.back().name());
  // The text goes in before the widget is disabled, as Tk ignores inserts into a disabled text
  // widget, even those made by the program.
  tk_.call(text_, "insert", "1.0", config::LICENSE_TEXT);
  tk_.call(text_, "configure", "-state", "disabled");
  tk_.call("pack", text_, "-side", "left", "-fill", "both", "-expand", 1);
  tk_.call("pack", scrollbar, "-side", "right", "-fill", "y");

  const std::string actions = body + ".actions";
  tk_.call("frame", actions, "-background", c.bg);
  tk_.call("pack", actions, "-pady", tk::list(16, 0));
  // As in the About window, destroying the path also ends this object, so the call has to stay
  // last in the lambda.
  auto& close = IconButton::create(actions, theme, [this] { tk_.call("destroy", path_); },
                                   {.glyph = glyph("close", tk_), .text = "Tutup", .kind = "default"});
  tk_.call("pack", close.path());
  dialogs::move_over(tk_, path_, root);
  handles_.push_back(close_on_escape(tk_, path_));
}

}  // namespace stakeholder_map::presentation

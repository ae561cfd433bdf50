/*
 * Runs a modal form that asks for a project name and an optional description and returns both as a
 * value. `open` keeps the dialog object on its stack: the constructor builds, places and grabs the
 * window, then a nested event loop waits until that window is gone. The buttons and keys lead to
 * `on_submit` or `on_cancel`, which settle `result_` first and destroy the window second, and that
 * ends the wait. The callbacks hold `this`, so the window must never outlive the object.
 */
#include "stakeholder_map/presentation/dialogs/new_project_dialog.hpp"

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/presentation/dialogs/form_window.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::dialogs {

namespace {

// Division that rounds toward minus infinity: -5 / 2 gives -3.
int floor_div(int numerator, int denominator) {
  const int quotient = numerator / denominator;
  // C++ division truncates toward zero, so only an inexact quotient with operands of opposite sign
  // needs the step down: -5 / 2 truncates to -2 and becomes -3, while -4 / 2 is exact and stays
  // -2.
  const bool inexact = quotient * denominator != numerator;
  return inexact && ((numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

}  // namespace

ScreenPoint new_project_position(const ScreenBox& parent, int width, int height) {
  // A 500 x 300 dialog over an 800 x 600 parent at (100, 50) lands at (100 + 150, 50 + 100) =
  // (250, 150).
  return {parent.x + floor_div(parent.width - width, 2),
          parent.y + floor_div(parent.height - height, 3)};
}

std::optional<NewProjectData> NewProjectDialog::open(std::string_view parent,
                                                     const ThemeManager& theme) {
  NewProjectDialog dialog(parent, theme);
  theme.tk().wait_window(dialog.path_);
  // `result_` starts empty and only a valid submit fills it, so a window destroyed in some other
  // way answers none.
  return dialog.result_;
}

NewProjectDialog::NewProjectDialog(std::string_view parent, const ThemeManager& theme)
    : tk_(theme.tk()),
      theme_(theme),
      path_(tk_.child_path(parent, "newproject")),
      name_var_(tk_, ""),
      name_entry_(path_ + ".body.name"),
      desc_text_(path_ + ".body.description") {
  create_form_window(tk_, path_, parent, "Proyek Baru", theme_.colors());
  // A constructor that throws gets no destructor call, so the cleanup has to happen here as well.
  try {
    show(parent);
  } catch (...) {
    // The buttons already made call back into this object, which the
    // exception is about to end: take their window down with it.
    destroy_form_window(tk_, path_);
    throw;
  }
}

NewProjectDialog::~NewProjectDialog() { destroy_form_window(tk_, path_); }

void NewProjectDialog::show(std::string_view parent) {
  // The widgets come first: placement works from the dialog's width and height, and the focus
  // needs an existing entry.
  build();
  move_over(tk_, path_, parent, new_project_position);
  tk_.grab_when_viewable(path_);
  tk_.call("focus", "-force", name_entry_);
  handles_.push_back(tk_.bind(path_, "<Return>", [this] { on_submit(); }));
  handles_.push_back(tk_.bind(path_, "<Escape>", [this] { on_cancel(); }));
}

void NewProjectDialog::build() {
  const Palette& c = theme_.colors();
  const std::string body = path_ + ".body";
  tk_.call("frame", body, "-background", c.bg);
  tk_.call("pack", body, "-fill", "both", "-expand", 1, "-padx", 20, "-pady", 20);
  create_field_label(tk_, body + ".name_label", "Nama Proyek", c, 10);
  tk_.call("pack", body + ".name_label", "-fill", "x");
  tk_.call("ttk::entry", name_entry_, "-textvariable", name_var_.name(), "-width", 42);
  tk_.call("pack", name_entry_, "-fill", "x", "-pady", tk::list(4, 12));
  create_field_label(tk_, body + ".description_label", "Deskripsi (opsional)", c, 10);
  tk_.call("pack", body + ".description_label", "-fill", "x");
  create_text_field(tk_, desc_text_, c, 4, 42);
  tk_.call("pack", desc_text_, "-fill", "x", "-pady", tk::list(4, 16));
  const std::string actions = body + ".actions";
  tk_.call("frame", actions, "-background", c.bg);
  tk_.call("pack", actions, "-fill", "x");
  // Packing to the right fills from the edge inward, so the button packed first stands rightmost.
  auto& create = IconButton::create(
      actions, theme_, [this] { on_submit(); },
      {.glyph = glyph("new", tk_), .text = "Buat Proyek", .kind = "primary"});
  tk_.call("pack", create.path(), "-side", "right");
  auto& cancel = IconButton::create(actions, theme_, [this] { on_cancel(); },
                                    {.glyph = glyph("close", tk_), .text = "Batal", .kind = "ghost"});
  tk_.call("pack", cancel.path(), "-side", "right", "-padx", 8);
}

void NewProjectDialog::on_submit() {
  std::string name = domain::trim_white_space(name_var_.str());
  // The check follows the trimming, so a name of blanks alone counts as empty; the form then stays
  // open with its input intact.
  if (name.empty()) {
    warn_over_form(theme_, path_, "Nama wajib diisi", "Nama proyek tidak boleh kosong.",
                   name_entry_);
    return;
  }
  // The description must be read before the window is destroyed, because its text lives in the
  // widget.
  result_ = NewProjectData{std::move(name),
                           domain::trim_white_space(text_content(tk_, desc_text_))};
  tk_.call("destroy", path_);
}

void NewProjectDialog::on_cancel() {
  result_.reset();
  tk_.call("destroy", path_);
}

}  // namespace stakeholder_map::presentation::dialogs

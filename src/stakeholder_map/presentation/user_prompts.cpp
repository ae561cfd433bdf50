#include "stakeholder_map/presentation/user_prompts.hpp"

#include <functional>
#include <utility>
#include <vector>

#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/dialogs/stakeholder_dialog.hpp"

namespace stakeholder_map::presentation {

namespace {

tk::Obj file_type_list(const std::vector<FileType>& types) {
  std::vector<tk::Obj> entries;
  entries.reserve(types.size());
  for (const FileType& type : types) entries.push_back(tk::list(type.description, type.pattern));
  return tk::Obj(entries);
}

// Whether a background error was raised by the code of Tk's file dialog:
// the trace Tcl wrote while the error went up (the return options'
// -errorinfo, after the message) passes through one of the dialog's
// procedures. Every script the dialog leaves behind (bindings, button and
// menu commands, traces, idle updates) calls them by their full names, so
// the outermost shows as "::tk::dialog::file::...". The trace ends where
// the failed script began, so an error from a timer or binding elsewhere
// has no such frame, even when it is raised while the dialog waits in a
// nested loop of its own (its -errorstack would show the waiting frames).
bool raised_by_file_dialog(const tk::Args& args) {
  if (args.size() < 2) return false;
  Tcl_Obj* info = nullptr;
  const tk::Obj options(args[1]);
  if (Tcl_DictObjGet(nullptr, options.get(), tk::Obj("-errorinfo").get(), &info) != TCL_OK ||
      info == nullptr) {
    return false;
  }
  const std::string text = tk::text_of(info);
  std::string_view trace = text;
  if (trace.starts_with(args[0])) trace.remove_prefix(args[0].size());
  constexpr std::string_view dialog_frame = "\n    (procedure \"::tk::dialog::file::";
  return trace.find(dialog_frame) != std::string_view::npos;
}

// Tk's file dialog reports a typed name it cannot take (one beginning with
// "~" that names no user) as a background error and stays open, so the
// user would see nothing. While one is open, background errors are
// reported as always, by the handler in place before; those the dialog
// raised itself are also shown in `show`, a box over the dialog.
class DialogErrorRoute {
 public:
  DialogErrorRoute(tk::Interp& tk, std::function<void(const std::string&)> show)
      : tk_(tk),
        previous_(tk.call("interp", "bgerror", "")),
        handler_(tk.command([this, show = std::move(show)](const tk::Args& args) {
          report_as_before(args);
          if (raised_by_file_dialog(args)) show(args.front());
        })) {
    tk_.call("interp", "bgerror", "", handler_.name());
  }
  ~DialogErrorRoute() {
    try {
      tk_.call("interp", "bgerror", "", previous_);
    } catch (const tk::Error&) {
      // The interpreter is already going.
    }
  }
  DialogErrorRoute(const DialogErrorRoute&) = delete;
  DialogErrorRoute& operator=(const DialogErrorRoute&) = delete;

 private:
  void report_as_before(const tk::Args& args) {
    std::vector<tk::Obj> words{previous_};
    words.insert(words.end(), args.begin(), args.end());
    try {
      tk_.call_words(words);
    } catch (const tk::Error&) {
      // That handler failed in turn; the dialog's own errors still reach the box.
    }
  }

  tk::Interp& tk_;
  tk::Obj previous_;
  tk::Handle handler_;
};

std::string dialog_failure_text(const std::string& reason) { return "Dialog berkas gagal: " + reason; }

}  // namespace

std::string literal_file_name(std::string_view name) {
  return name.starts_with('~') ? "./" + std::string(name) : std::string(name);
}

TkUserPrompts::TkUserPrompts(std::string root, const ThemeManager& theme)
    : root_(std::move(root)), theme_(theme) {}

std::string TkUserPrompts::parent() const { return dialogs::topmost_window(theme_.tk(), root_); }

std::string TkUserPrompts::run_file_dialog(std::string_view command,
                                           const FileDialogRequest& request, bool save) {
  std::vector<tk::Obj> words{tk::Obj(command), "-parent", parent(), "-title", request.title};
  auto option = [&words](const char* name, tk::Obj value) {
    words.emplace_back(name);
    words.push_back(std::move(value));
  };
  if (!request.initial_dir.empty()) option("-initialdir", tk::path_obj(request.initial_dir));
  if (save && !request.initial_file.empty()) option("-initialfile", literal_file_name(request.initial_file));
  if (save && !request.default_extension.empty()) {
    option("-defaultextension", request.default_extension);
  }
  if (!request.file_types.empty()) option("-filetypes", file_type_list(request.file_types));
  const DialogErrorRoute route(theme_.tk(), [this, &request](const std::string& reason) {
    show_error(request.title, dialog_failure_text(reason));
  });
  try {
    return tk::path_of(theme_.tk().call_words(words)).string();
  } catch (const tk::Error& error) {
    show_error(request.title, dialog_failure_text(error.what()));
    return {};
  }
}

std::string TkUserPrompts::ask_open_filename(const FileDialogRequest& request) {
  return run_file_dialog("tk_getOpenFile", request, false);
}

std::string TkUserPrompts::ask_save_filename(const FileDialogRequest& request) {
  return run_file_dialog("tk_getSaveFile", request, true);
}

void TkUserPrompts::show_info(const std::string& title, const std::string& message) {
  dialogs::show_info(parent(), theme_, title, message);
}

void TkUserPrompts::show_error(const std::string& title, const std::string& message) {
  dialogs::show_error(parent(), theme_, title, message);
}

void TkUserPrompts::show_warning(const std::string& title, const std::string& message) {
  dialogs::show_warning(parent(), theme_, title, message);
}

bool TkUserPrompts::ask_confirm(const std::string& title, const std::string& message,
                                const dialogs::ConfirmTexts& texts) {
  return dialogs::ask_confirm(parent(), theme_, title, message, texts);
}

std::optional<bool> TkUserPrompts::ask_yes_no_cancel(const std::string& title,
                                                     const std::string& message,
                                                     const dialogs::YesNoCancelTexts& texts) {
  return dialogs::ask_yes_no_cancel(parent(), theme_, title, message, texts);
}

std::optional<dialogs::NewProjectData> TkUserPrompts::new_project() {
  return dialogs::NewProjectDialog::open(parent(), theme_);
}

std::optional<application::StakeholderInput> TkUserPrompts::stakeholder_form(
    const std::string& title, const std::optional<application::StakeholderInput>& initial) {
  return dialogs::StakeholderDialog::open(parent(), theme_, initial, title);
}

}  // namespace stakeholder_map::presentation

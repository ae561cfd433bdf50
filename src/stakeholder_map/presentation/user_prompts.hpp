#pragma once

// Everything the main window's commands ask the user: the native file
// dialogs, the themed message boxes and the two forms. The commands reach
// them only through this interface, so every answer a user can give is
// tested with scripted answers, without a window manager.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/new_project_dialog.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// One entry of a file dialog's type list: its description and pattern.
struct FileType {
  std::string description;
  std::string pattern;
};

// What a native open or save dialog is asked; empty fields are left out.
struct FileDialogRequest {
  std::string title{};
  std::string initial_dir{};
  std::string initial_file{};       // save dialogs only
  std::string default_extension{};  // save dialogs only
  std::vector<FileType> file_types{};
};

// The proposed file name as Tk's file dialog takes it literally: the dialog
// reads a leading "~" as a user's home folder ("~budi" as the home of user
// "budi"), so such a name goes in as "./~budi". Other names go in unchanged.
std::string literal_file_name(std::string_view name);

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;

  // The chosen path, or the empty text when the user cancelled.
  virtual std::string ask_open_filename(const FileDialogRequest& request) = 0;
  virtual std::string ask_save_filename(const FileDialogRequest& request) = 0;

  virtual void show_info(const std::string& title, const std::string& message) = 0;
  virtual void show_error(const std::string& title, const std::string& message) = 0;
  virtual void show_warning(const std::string& title, const std::string& message) = 0;
  virtual bool ask_confirm(const std::string& title, const std::string& message,
                           const dialogs::ConfirmTexts& texts) = 0;
  virtual std::optional<bool> ask_yes_no_cancel(const std::string& title,
                                                const std::string& message,
                                                const dialogs::YesNoCancelTexts& texts) = 0;

  virtual std::optional<dialogs::NewProjectData> new_project() = 0;
  virtual std::optional<application::StakeholderInput> stakeholder_form(
      const std::string& title, const std::optional<application::StakeholderInput>& initial) = 0;
};

// The real prompts: Tk's file dialogs and the program's boxes and forms,
// each modal over the topmost window of the program at the moment it opens:
// the window holding the grab, else `root`.
class TkUserPrompts final : public UserPrompts {
 public:
  TkUserPrompts(std::string root, const ThemeManager& theme);

  std::string ask_open_filename(const FileDialogRequest& request) override;
  std::string ask_save_filename(const FileDialogRequest& request) override;
  void show_info(const std::string& title, const std::string& message) override;
  void show_error(const std::string& title, const std::string& message) override;
  void show_warning(const std::string& title, const std::string& message) override;
  bool ask_confirm(const std::string& title, const std::string& message,
                   const dialogs::ConfirmTexts& texts) override;
  std::optional<bool> ask_yes_no_cancel(const std::string& title, const std::string& message,
                                        const dialogs::YesNoCancelTexts& texts) override;
  std::optional<dialogs::NewProjectData> new_project() override;
  std::optional<application::StakeholderInput> stakeholder_form(
      const std::string& title,
      const std::optional<application::StakeholderInput>& initial) override;

 private:
  std::string run_file_dialog(std::string_view command, const FileDialogRequest& request,
                              bool save);
  std::string parent() const;

  std::string root_;
  const ThemeManager& theme_;
};

}  // namespace stakeholder_map::presentation

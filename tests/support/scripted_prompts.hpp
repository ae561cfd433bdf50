#pragma once

// Prompts that answer from a script instead of showing dialogs, and record
// what the main window asked, for tests of its commands.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/user_prompts.hpp"

namespace sandikar_test {

namespace pres = stakeholder_map::presentation;

class ScriptedPrompts final : public pres::UserPrompts {
 public:
  // One question the window asked: its kind ("open", "save", "info",
  // "error", "warning", "confirm", "yes_no_cancel", "new_project", "form"), title and
  // message (for forms the window title).
  struct Asked {
    std::string kind, title, message;
  };

  // Answers, taken in order; an empty queue answers as a cancel would.
  std::deque<std::string> file_answers;
  std::deque<bool> confirm_answers;
  std::deque<std::optional<bool>> yes_no_cancel_answers;
  std::deque<std::optional<pres::dialogs::NewProjectData>> new_project_answers;
  std::deque<std::optional<stakeholder_map::application::StakeholderInput>> form_answers;

  // Runs while each question is open, as a user acting meanwhile would.
  std::function<void()> on_ask;

  std::vector<Asked> asked;
  std::vector<pres::FileDialogRequest> file_requests;
  std::vector<std::optional<stakeholder_map::application::StakeholderInput>> form_initials;

  // The titles asked, in order.
  std::vector<std::string> titles() const;

  std::string ask_open_filename(const pres::FileDialogRequest& request) override;
  std::string ask_save_filename(const pres::FileDialogRequest& request) override;
  void show_info(const std::string& title, const std::string& message) override;
  void show_error(const std::string& title, const std::string& message) override;
  void show_warning(const std::string& title, const std::string& message) override;
  bool ask_confirm(const std::string& title, const std::string& message,
                   const pres::dialogs::ConfirmTexts& texts) override;
  std::optional<bool> ask_yes_no_cancel(const std::string& title, const std::string& message,
                                        const pres::dialogs::YesNoCancelTexts& texts) override;
  std::optional<pres::dialogs::NewProjectData> new_project() override;
  std::optional<stakeholder_map::application::StakeholderInput> stakeholder_form(
      const std::string& title,
      const std::optional<stakeholder_map::application::StakeholderInput>& initial) override;

 private:
  template <class T>
  T take(std::deque<T>& answers, T when_empty);
};

}  // namespace sandikar_test

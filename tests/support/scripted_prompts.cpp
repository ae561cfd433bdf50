/*
 * Answers each prompt from a queue the test filled beforehand and logs the question. Every prompt
 * first appends to `asked`; those that need an answer then go through take(), while the info,
 * error and warning prompts only run on_ask. Because the log comes first, on_ask finds the
 * question being asked at the back of `asked`.
 */
#include "support/scripted_prompts.hpp"

namespace sandikar_test {

// when_empty is what the caller treats as a cancel: an empty file name, false, or an empty
// optional.
template <class T>
T ScriptedPrompts::take(std::deque<T>& answers, T when_empty) {
  // The hook runs before the queue is looked at, so it can still push the answer to the very
  // question that is open.
  if (on_ask) on_ask();
  if (answers.empty()) return when_empty;
  T answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

std::vector<std::string> ScriptedPrompts::titles() const {
  std::vector<std::string> result;
  for (const Asked& a : asked) result.push_back(a.title);
  return result;
}

// Open and save prompts draw on the same file_answers queue, so a test must queue file names in
// the order in which both kinds will be asked.
std::string ScriptedPrompts::ask_open_filename(const pres::FileDialogRequest& request) {
  asked.push_back({"open", request.title, ""});
  file_requests.push_back(request);
  return take(file_answers, std::string());
}

std::string ScriptedPrompts::ask_save_filename(const pres::FileDialogRequest& request) {
  asked.push_back({"save", request.title, ""});
  file_requests.push_back(request);
  return take(file_answers, std::string());
}

void ScriptedPrompts::show_info(const std::string& title, const std::string& message) {
  asked.push_back({"info", title, message});
  if (on_ask) on_ask();
}

void ScriptedPrompts::show_error(const std::string& title, const std::string& message) {
  asked.push_back({"error", title, message});
  if (on_ask) on_ask();
}

void ScriptedPrompts::show_warning(const std::string& title, const std::string& message) {
  asked.push_back({"warning", title, message});
  if (on_ask) on_ask();
}

// The button texts are not recorded, so a test cannot check them through `asked`.
bool ScriptedPrompts::ask_confirm(const std::string& title, const std::string& message,
                                  const pres::dialogs::ConfirmTexts&) {
  asked.push_back({"confirm", title, message});
  return take(confirm_answers, false);
}

std::optional<bool> ScriptedPrompts::ask_yes_no_cancel(const std::string& title,
                                                       const std::string& message,
                                                       const pres::dialogs::YesNoCancelTexts&) {
  asked.push_back({"yes_no_cancel", title, message});
  // An empty optional queued as an answer and an empty queue give the same result; true and false
  // have to be queued explicitly.
  return take(yes_no_cancel_answers, std::optional<bool>());
}

std::optional<pres::dialogs::NewProjectData> ScriptedPrompts::new_project() {
  // This prompt is given no title, so a fixed one is logged to keep titles() complete.
  asked.push_back({"new_project", "Proyek Baru", ""});
  return take(new_project_answers, std::optional<pres::dialogs::NewProjectData>());
}

std::optional<stakeholder_map::application::StakeholderInput> ScriptedPrompts::stakeholder_form(
    const std::string& title,
    const std::optional<stakeholder_map::application::StakeholderInput>& initial) {
  asked.push_back({"form", title, ""});
  // Gets one entry per form, empty ones included, so the nth entry belongs to the nth "form" in
  // `asked`.
  form_initials.push_back(initial);
  return take(form_answers, std::optional<stakeholder_map::application::StakeholderInput>());
}

}  // namespace sandikar_test

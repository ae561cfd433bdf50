#pragma once

// The program's one window: the chrome around the pages, the page cache and
// navigation, the keyboard shortcuts, the search and the refresh after every
// change of the project service, and every user command.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/infrastructure/worker_thread.hpp"
#include "stakeholder_map/platform/shell_open.hpp"
#include "stakeholder_map/presentation/command_table.hpp"
#include "stakeholder_map/presentation/menu.hpp"
#include "stakeholder_map/presentation/sidebar.hpp"
#include "stakeholder_map/presentation/status_bar.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/toolbar.hpp"
#include "stakeholder_map/presentation/user_prompts.hpp"
#include "stakeholder_map/presentation/update_window.hpp"
#include "stakeholder_map/presentation/views.hpp"
#include "stakeholder_map/presentation/window_parts.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// The page keys, in the order of the sidebar: the one list of pages.
inline constexpr std::array<std::string_view, 3> VIEW_KEYS{"dashboard", "list", "matrix"};

// The statistics box's text for `stats`.
std::string statistics_text(const application::ProjectStatistics& stats);
// The preferences box's text for `settings`.
std::string preferences_text(const config::AppSettings& settings);
// "terang" -> "Terang": the first character in upper case, the rest lower.
std::string capitalized(std::string_view name);
// The status bar's summary of the service's state.
std::string summary_text(const application::ProjectService& service);

// It must stay alive until the event loop returns: the close button, the
// shortcuts and the service's notifications call back into it.
class MainWindow {
 public:
  // Where the release check and the usage report go, and how addresses and
  // folders are opened. The start's usage report and the start-up check
  // take their addresses from what the window was built with.
  struct NetworkServices {
    std::string update_url{config::UPDATE_URL};
    std::string usage_url{config::USAGE_URL};
    AddressOpener open_address = [](const std::string& address) { platform::open_address(address); };
    std::function<void(const std::filesystem::path&)> open_folder = [](const std::filesystem::path& folder) {
      platform::open_folder(folder);
    };
  };

  MainWindow(tk::Interp& root, application::ProjectService& service,
             config::AppSettings& settings);
  // With other prompts than the real dialogs and other network services
  // (tests script the answers and give their own servers).
  MainWindow(tk::Interp& root, application::ProjectService& service,
             config::AppSettings& settings, std::unique_ptr<UserPrompts> prompts,
             NetworkServices network);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // ---- pages and layout
  void navigate(std::string_view key);
  void toggle_detail();
  void set_theme(std::string_view name);

  // ---- project files
  void command_new_project();
  void command_load_sample();
  void command_open_project();
  void command_save();
  void command_save_as();
  void command_close_project();
  void command_exit();
  // ---- CSV and report
  void command_import_csv();
  void command_export_csv();
  void command_export_report();
  // ---- stakeholders
  void command_add_stakeholder();
  void command_edit_stakeholder();
  void command_delete_stakeholder();
  void command_focus_search();
  // ---- look and information
  void command_toggle_theme();
  void command_show_statistics();
  void command_preferences();
  void command_show_guide();
  // ---- release check, About, licence, support page
  // Checks for a newer release on a worker thread and shows the outcome; a
  // silent check shows only a newer release. Ignored while one runs.
  void command_check_update(bool silent = false);
  void command_show_license();
  void command_show_about();
  void open_support();
  void show_donation_nag();

  bool update_running() const { return _update_running; }
  // Whether the "usage-report" thread of the start is still at work.
  bool usage_report_running() const { return _usage_report && !_usage_report->finished(); }
  bool about_shown_on_start() const { return _about_shown_on_start; }

  // The command tables the chrome is given; new ones on every call.
  CommandTable _menu_commands();
  CommandTable _toolbar_commands();
  CommandTable _sidebar_commands();

  // What the tests look at.
  const ThemeManager& theme() const { return theme_; }
  Toolbar& toolbar() const { return *toolbar_; }
  StatusBar& status() const { return *status_; }
  Sidebar& sidebar() const { return *sidebar_; }
  views::DetailPanel& detail() const { return *detail_; }
  views::BaseView* _active_view() const;
  views::BaseView* cached_view(std::string_view key) const;
  const std::string& active_key() const { return _active_key; }
  bool detail_visible() const { return _detail_visible; }
  const std::string& query() const { return _query; }
  const std::string& views_container() const { return _views_container; }
  const std::string& detail_chevron() const { return _detail_chevron; }
  const std::string& detail_wrapper() const { return _detail_wrapper; }
  const std::string& root_frame() const { return _root_frame; }
  // The PNG of the matrix figure for the report, or none.
  application::MatrixPng _matrix_png_bytes();

 private:
  // ---- construction and layout
  void _setup_window();
  void _rebuild_layout();
  void _build_right_area(const std::string& content);
  void _apply_detail_visibility();
  void _build_menu();
  void _bind_shortcuts();
  void _route_tcl_exit();
  // ---- pages
  views::BaseView* _ensure_view(std::string_view key);
  views::StakeholderList _current_items() const;
  void _render_active();
  void _show_detail(const views::StakeholderPtr& stakeholder);
  views::StakeholderPtr _current_stakeholder() const;
  // ---- search and refresh
  void _on_search(const std::string& query);
  void _on_service_change();
  // The window title, the sidebar's project name and the status summary.
  void _show_project_state();
  void _forget_stale_detail();
  // ---- command helpers
  bool _confirm_discard();
  bool _require_project();
  // Runs a service call; its DomainError is shown in the box `failure_title`
  // and answers false.
  bool _domain_call(const std::string& failure_title, const std::function<void()>& call);
  // The stakeholder that edit and delete act on, after their guards; none,
  // with the reason shown, when they stop.
  views::StakeholderPtr _stakeholder_to_change();
  // The export commands' guard: a project with stakeholders, or the
  // reason shown.
  bool _require_export_data();
  void _save_project_to(const std::optional<std::filesystem::path>& target);
  // The name a writer gives the file for the name chosen.
  using NamingRule = std::function<std::filesystem::path(const std::filesystem::path&)>;
  std::optional<std::filesystem::path> _ask_save_target(const FileDialogRequest& request,
                                                        const NamingRule& written_as);
  void _flash(const std::string& text);
  // The prompts, counted as open for as long as the full expression that
  // uses them runs: ask()->show_info(...).
  class PromptScope {
   public:
    explicit PromptScope(MainWindow& window) : window_(window) { ++window_.modal_depth_; }
    ~PromptScope() {
      if (--window_.modal_depth_ == 0) window_._open_waiting_windows();
    }
    PromptScope(const PromptScope&) = delete;
    PromptScope& operator=(const PromptScope&) = delete;
    UserPrompts* operator->() const { return window_.prompts_.get(); }

   private:
    MainWindow& window_;
  };
  PromptScope ask() { return PromptScope(*this); }
  // Runs a command reached from a key, the menu, the toolbar or the sidebar,
  // unless a modal form or box of the window is open.
  std::function<void()> _guarded(std::function<void()> command);
  // Opens a window that a timer or a worker's result asks for (About, the
  // reminder, the release check's outcome) now, or once no modal form or box
  // is open: it must not take the grab from one.
  void _open_when_no_modal(std::function<void()> open);
  void _open_waiting_windows();
  // The letter shortcuts: one handler for both cases of the letter, which
  // Caps Lock swaps; the Shift bit of the event's state picks the command.
  void _bind_letter(char letter, Command plain, Command shifted);
  // The commands of these keys, guarded, for the toolbar and the sidebar.
  CommandTable _guarded_commands(std::initializer_list<std::string_view> keys);
  void _on_delete_key(const std::string& focus);
  // ---- release check, usage report, first run (main_window_updates.cpp)
  void _poll_update(bool silent);
  void _handle_update_result(const application::UpdateCheckResult& result, bool silent);
  void _show_update_dialog(const application::UpdateInfo& info, const std::string& versi_lokal);
  // Decides from the usage state whether a report is due and whether the
  // reminder is counted, schedules the reminder, and leaves the changes to
  // the "usage-report" thread.
  void _start_usage_bookkeeping();
  // The body of the "usage-report" thread: uses nothing of the window but
  // the settings.
  void _record_start(const std::optional<std::string>& event, bool count_reminder, const std::string& url,
                     const infrastructure::Cancellation& cancellation);
  std::filesystem::path _first_run_flag_path();
  void _maybe_show_about_on_first_run();

  tk::Interp& root_;
  application::ProjectService& service_;
  config::AppSettings& settings_;
  ThemeManager theme_;
  std::unique_ptr<UserPrompts> prompts_;
  // How many modal prompts of the window are open now.
  int modal_depth_ = 0;
  // The windows waiting for the last modal prompt to close, oldest first.
  std::vector<std::function<void()>> waiting_windows_;
  tk::Handle waiting_job_;

  std::string _query;
  std::map<std::string, views::BaseView*, std::less<>> _views;
  std::string _active_key = "dashboard";
  tk::Handle _search_job;
  bool _detail_visible = true;

  std::string _root_frame;
  Toolbar* toolbar_ = nullptr;
  StatusBar* status_ = nullptr;
  Sidebar* sidebar_ = nullptr;
  std::string _right_area;
  std::string _detail_strip;
  std::string _detail_chevron;
  std::string _detail_wrapper;
  views::DetailPanel* detail_ = nullptr;
  std::string _views_container;
  std::vector<tk::Handle> chevron_bindings_;

  tk::Handle close_command_;
  tk::Handle exit_command_;
  tk::Handle menu_job_;
  std::vector<tk::Handle> shortcuts_;
  // The window icon's images, first one first; empty when the window kept
  // Tk's own icon.
  std::vector<std::string> app_icon_;

  NetworkServices network_;
  bool _update_running = false;
  // The check's result, handed over by the worker through the mailbox and
  // taken by the 120 ms poll.
  std::optional<application::UpdateCheckResult> _update_result;
  bool _about_shown_on_start = false;
  tk::Handle _update_poll;
  tk::Handle _check_job;
  tk::Handle _about_job;
  tk::Handle _nag_job;
  // Last, so that they go first: each cancels its work and waits for it.
  ReleaseDownloads _downloads;
  std::unique_ptr<infrastructure::WorkerThread> _update_check;
  std::unique_ptr<infrastructure::WorkerThread> _usage_report;
  tk::Lifetime lifetime_;
};

}  // namespace stakeholder_map::presentation

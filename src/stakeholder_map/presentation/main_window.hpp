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
#include "stakeholder_map/config/settings.hpp"
#include "stakeholder_map/presentation/command_table.hpp"
#include "stakeholder_map/presentation/menu.hpp"
#include "stakeholder_map/presentation/sidebar.hpp"
#include "stakeholder_map/presentation/status_bar.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/toolbar.hpp"
#include "stakeholder_map/presentation/user_prompts.hpp"
#include "stakeholder_map/presentation/views.hpp"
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
  MainWindow(tk::Interp& root, application::ProjectService& service,
             config::AppSettings& settings);
  // With other prompts than the real dialogs (tests script the answers).
  MainWindow(tk::Interp& root, application::ProjectService& service,
             config::AppSettings& settings, std::unique_ptr<UserPrompts> prompts);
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
  void _update_status();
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
  bool _has_stakeholders() const;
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
    ~PromptScope() { --window_.modal_depth_; }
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
  // The commands of these keys, guarded, for the toolbar and the sidebar.
  CommandTable _guarded_commands(std::initializer_list<std::string_view> keys);
  void _on_delete_key(const std::string& focus);

  tk::Interp& root_;
  application::ProjectService& service_;
  config::AppSettings& settings_;
  ThemeManager theme_;
  std::unique_ptr<UserPrompts> prompts_;
  // How many modal prompts of the window are open now.
  int modal_depth_ = 0;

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
  std::vector<tk::Handle> menu_commands_;
  // The window icon's images, first one first; empty when the window kept
  // Tk's own icon.
  std::vector<std::string> app_icon_;
  tk::Lifetime lifetime_;
};

}  // namespace stakeholder_map::presentation

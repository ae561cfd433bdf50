/*
 * Assembles the main window and routes user actions to the project service and the pages. Toolbar,
 * sidebar, menu and shortcuts draw on one command table, wrapped so that commands are ignored
 * while a modal prompt is open. Service changes come back through a subscription that refreshes
 * the title, the summary, the detail panel and the active page. Pages are built on first visit and
 * stacked in one grid cell. A layout rebuild discards the widgets, but the active page key, the
 * query and the panel's visibility live in the window object and carry over.
 */
#include "stakeholder_map/presentation/main_window.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/presentation/icons.hpp"

namespace stakeholder_map::presentation {

namespace {

// Milliseconds between a change of the query and the redraw that _on_search schedules.
constexpr int SEARCH_QUIET_MS = 180;

// Gives Tk's "WIDTHxHEIGHT" form, for example 1200x700. Having no offset, it sets the size and
// leaves the position alone.
std::string geometry_of(config::WindowSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The widget classes in which Delete edits text instead of deleting a
// stakeholder.
bool is_text_field_class(std::string_view widget_class) {
  // Holds the classic and the themed class names, as winfo class reports them; a new kind of
  // editable widget has to be added here.
  static constexpr std::array<std::string_view, 5> TEXT_FIELDS{"Entry", "TEntry", "Text",
                                                               "TCombobox", "TSpinbox"};
  return std::find(TEXT_FIELDS.begin(), TEXT_FIELDS.end(), widget_class) != TEXT_FIELDS.end();
}

}  // namespace

// With 12 stakeholders and unsaved changes the text is "12 stakeholder · belum disimpan*". The
// project is dereferenced only after has_project has confirmed it.
std::string summary_text(const application::ProjectService& service) {
  if (!service.has_project()) return "Belum ada proyek";
  return std::to_string(service.project()->stakeholder_count()) + " stakeholder \u00b7 " +
         (service.is_dirty() ? "belum disimpan*" : "tersimpan");
}

// ---------------------------------------------------------------- construction

MainWindow::MainWindow(tk::Interp& root, application::ProjectService& service,
                       config::AppSettings& settings)
    : MainWindow(root, service, settings, nullptr, {}) {}

MainWindow::MainWindow(tk::Interp& root, application::ProjectService& service,
                       config::AppSettings& settings, std::unique_ptr<UserPrompts> prompts,
                       NetworkServices network)
    : root_(root), service_(service), settings_(settings), theme_(root), network_(std::move(network)) {
  // The order of these steps matters. The theme comes first because widgets copy its colours when
  // they are built. The layout precedes the subscription because the change handler uses the
  // sidebar, status bar and detail panel that it creates. The project state is then shown once by
  // hand, without waiting for a change.
  theme_.apply(settings_.theme);
  // The public constructor passes null here and so gets the Tk prompts; a caller of the longer
  // constructor can supply its own.
  prompts_ = prompts ? std::move(prompts) : std::make_unique<TkUserPrompts>(".", theme_);
  _setup_window();
  _rebuild_layout();
  _bind_shortcuts();
  service_.subscribe([this] { _on_service_change(); });
  _show_project_state();
  // Built from the idle queue, so the constructor finishes without waiting for the menu.
  menu_job_ = root_.after_idle([this] { _build_menu(); });
  if (settings_.auto_check_update) _check_job = root_.after(2000, [this] { command_check_update(true); });
  _maybe_show_about_on_first_run();
  _start_usage_bookkeeping();
}

MainWindow::~MainWindow() = default;

void MainWindow::_setup_window() {
  root_.set_title(".", config::APP_NAME);
  root_.call("wm", "geometry", ".", geometry_of(settings_.window_size));
  root_.call("wm", "minsize", ".", config::WINDOW_MIN_SIZE.width, config::WINDOW_MIN_SIZE.height);
  // Tk stores just the command's name, so the handle is kept in a member for as long as the window
  // may be closed through it.
  close_command_ = root_.command([this] { command_exit(); });
  root_.call("wm", "protocol", ".", "WM_DELETE_WINDOW", close_command_.name());
  _route_tcl_exit();
  app_icon_ = apply_window_icon(root_);
}

// Tcl's own exit would end the process at once, past the unsaved-changes
// question; every way out goes through the exit command instead.
void MainWindow::_route_tcl_exit() {
  exit_command_ = root_.command([this] { command_exit(); });
  // The two empty strings both mean the current interpreter: its exit becomes an alias of the
  // command above.
  root_.call("interp", "alias", "", "exit", "", exit_command_.name());
}

// ---------------------------------------------------------------- layout

void MainWindow::_rebuild_layout() {
  // Empty on the first call from the constructor; later calls replace an existing tree.
  if (!_root_frame.empty()) {
    // The theme button that asked for the rebuild belongs to the old tree:
    // the tree is taken down once that button's callback has returned.
    root_.call("pack", "forget", _root_frame);
    root_.destroy_later(_root_frame);
  }
  // The map holds plain pointers to pages of the old tree. Clearing it makes _ensure_view build
  // new ones instead of raising pages that are about to go.
  _views.clear();
  const Palette& colors = theme_.colors();
  // The previous frame may still exist at this point, so the path is requested from the
  // interpreter wrapper and not written out like the ones below it.
  _root_frame = root_.child_path(".", "content");
  root_.call("frame", _root_frame, "-background", colors.bg);
  root_.call("pack", _root_frame, "-fill", "both", "-expand", 1);

  toolbar_ = &Toolbar::create(_root_frame, theme_, _toolbar_commands(),
                              [this](const std::string& query) { _on_search(query); });
  root_.call("pack", toolbar_->path(), "-side", "top", "-fill", "x");
  // The bar is packed before the body because Tk's packer hands out space in packing order: when
  // the window gets too small, the body shrinks first.
  status_ = &StatusBar::create(root_, _root_frame);
  root_.call("pack", status_->path(), "-side", "bottom", "-fill", "x");

  const std::string body = _root_frame + ".body";
  root_.call("frame", body, "-background", colors.bg);
  root_.call("pack", body, "-side", "top", "-fill", "both", "-expand", 1);
  sidebar_ = &Sidebar::create(body, theme_, [this](const std::string& key) { navigate(key); },
                              _sidebar_commands());
  root_.call("pack", sidebar_->path(), "-side", "left", "-fill", "y");

  const std::string content = body + ".content";
  root_.call("frame", content, "-background", colors.bg);
  root_.call("pack", content, "-side", "left", "-fill", "both", "-expand", 1);
  // Packed ahead of the page container for the same reason, so a narrow window takes width from
  // the pages before the detail area.
  _build_right_area(content);

  _views_container = content + ".views";
  root_.call("frame", _views_container, "-background", colors.bg);
  root_.call("pack", _views_container, "-side", "left", "-fill", "both", "-expand", 1);
  // The weight lets the single cell take all the space, so pages attached to its four sides grow
  // with the window.
  root_.call("grid", "rowconfigure", _views_container, 0, "-weight", 1);
  root_.call("grid", "columnconfigure", _views_container, 0, "-weight", 1);

  // Puts the kept query back into the new search field; navigate then builds the remembered page
  // and fills it with that query's results.
  toolbar_->show_query(_query);
  navigate(_active_key);
}

void MainWindow::_build_right_area(const std::string& content) {
  const Palette& colors = theme_.colors();
  _right_area = content + ".right";
  root_.call("frame", _right_area, "-background", colors.bg);
  root_.call("pack", _right_area, "-side", "right", "-fill", "y");

  _detail_strip = _right_area + ".strip";
  root_.call("frame", _detail_strip, "-background", colors.surface_alt, "-width",
             config::DETAIL_STRIP_WIDTH);
  root_.call("pack", _detail_strip, "-side", "right", "-fill", "y");
  // Turns off resizing to fit packed children, so the strip keeps its configured width.
  root_.call("pack", "propagate", _detail_strip, 0);

  _detail_chevron = _detail_strip + ".chevron";
  root_.call("label", _detail_chevron, "-text", "\u00bb", "-background", colors.surface_alt,
             "-foreground", colors.muted, "-font", tk::Obj(ui_font(12, "bold")), "-cursor",
             "hand2", "-padx", 2);
  // Placed by relative coordinates, so the chevron stays centred when the strip's height changes.
  root_.call("place", _detail_chevron, "-relx", 0.5, "-rely", 0.5, "-anchor", "center");
  // The hover colours stay those of this build's palette.
  const std::string muted(colors.muted), primary(colors.primary), chevron = _detail_chevron;
  // These handles belonged to the previous build's label; without clearing, the list would grow
  // with every rebuild.
  chevron_bindings_.clear();
  chevron_bindings_.push_back(root_.bind(chevron, "<Button-1>", [this] { toggle_detail(); }));
  chevron_bindings_.push_back(root_.bind(chevron, "<Enter>", [this, chevron, primary] {
    root_.call(chevron, "configure", "-foreground", primary);
  }));
  chevron_bindings_.push_back(root_.bind(chevron, "<Leave>", [this, chevron, muted] {
    root_.call(chevron, "configure", "-foreground", muted);
  }));

  _detail_wrapper = _right_area + ".wrapper";
  root_.call("frame", _detail_wrapper, "-background", colors.bg, "-width",
             config::DETAIL_PANEL_WIDTH);
  // Without this the wrapper would shrink or grow to the width its panel requests instead of
  // keeping DETAIL_PANEL_WIDTH.
  root_.call("pack", "propagate", _detail_wrapper, 0);
  detail_ = &views::DetailPanel::create(
      _detail_wrapper, theme_, [this] { command_edit_stakeholder(); },
      [this] { command_delete_stakeholder(); }, [this] { command_add_stakeholder(); });
  root_.call("pack", detail_->path(), "-fill", "both", "-expand", 1);
  // The wrapper has not been packed yet. This call packs it or leaves it out, so a panel hidden
  // before a rebuild stays hidden.
  _apply_detail_visibility();
}

void MainWindow::_apply_detail_visibility() {
  // The strip stays packed in both states, so there is something to click to bring the panel back.
  // The chevron points right while the panel can be pushed away and left while it can be pulled
  // out.
  if (_detail_visible) {
    root_.call("pack", _detail_wrapper, "-side", "left", "-fill", "y");
    root_.call(_detail_chevron, "configure", "-text", "\u00bb");
  } else {
    root_.call("pack", "forget", _detail_wrapper);
    root_.call(_detail_chevron, "configure", "-text", "\u00ab");
  }
}

void MainWindow::toggle_detail() {
  _detail_visible = !_detail_visible;
  _apply_detail_visibility();
  status_->set_message(_detail_visible ? "Panel detail ditampilkan" : "Panel detail disembunyikan");
}

// ---------------------------------------------------------------- pages

views::BaseView* MainWindow::cached_view(std::string_view key) const {
  const auto found = _views.find(key);
  return found == _views.end() ? nullptr : found->second;
}

views::BaseView* MainWindow::_ensure_view(std::string_view key) {
  // A page is created once per layout and keeps its widgets between visits. An unknown key gives
  // null and leaves the map untouched.
  if (views::BaseView* cached = cached_view(key)) return cached;
  // Pages report a selection through this callback, which keeps the detail panel in step without
  // the pages knowing about it.
  auto on_select = [this](const views::StakeholderPtr& s) { _show_detail(s); };
  views::BaseView* page = nullptr;
  if (key == "dashboard") {
    auto& dashboard =
        views::BaseView::create<views::DashboardView>(_views_container, service_, theme_, on_select);
    dashboard.on_load_sample = [this] { command_load_sample(); };
    page = &dashboard;
  } else if (key == "list") {
    auto& list = views::BaseView::create<views::StakeholderListView>(_views_container, service_,
                                                                      theme_, on_select);
    list.on_activate = [this] { command_edit_stakeholder(); };
    page = &list;
  } else if (key == "matrix") {
    auto& matrix = views::BaseView::create<views::MatrixView>(_views_container, service_, theme_,
                                                               on_select);
    // The scope object lives for the whole export step and ends with it, also when the step
    // throws.
    matrix.run_modal = [this](const std::function<void()>& export_step) {
      const PromptScope open(*this);
      export_step();
    };
    page = &matrix;
  } else {
    return nullptr;
  }
  // All pages share this cell, so showing one is a matter of raising it above the others.
  root_.call("grid", page->path(), "-row", 0, "-column", 0, "-sticky", "nsew");
  _views.emplace(std::string(key), page);
  return page;
}

void MainWindow::navigate(std::string_view key) {
  views::BaseView* page = _ensure_view(key);
  // An unknown key leaves the current page, the active key and the sidebar as they are.
  if (!page) return;
  // Has to run before _active_key changes, since _active_view looks the old page up by that key.
  // After a rebuild or on a repeated visit the old and new page are the same, and it is not told
  // that it was hidden.
  if (views::BaseView* previous = _active_view(); previous && previous != page) previous->hidden();
  _active_key = std::string(key);
  root_.call("raise", page->path());
  sidebar_->set_active(_active_key);
  // The items are fetched anew on each visit, so changes and queries made while the page was
  // covered show up now.
  page->show(_current_items());
  status_->set_message("Halaman: " + std::string(page->title()));
}

views::BaseView* MainWindow::_active_view() const { return cached_view(_active_key); }

views::StakeholderList MainWindow::_current_items() const {
  // Covers the state without a project: pages then receive an empty list and the service is not
  // searched.
  if (!service_.has_project()) return {};
  return service_.search(_query);
}

void MainWindow::_render_active() {
  // Drops the delayed search's handle: either that job is what runs now, or this redraw already
  // uses the latest query.
  _search_job = {};
  if (views::BaseView* page = _active_view()) page->show(_current_items());
}

void MainWindow::_show_detail(const views::StakeholderPtr& stakeholder) {
  // A selection reopens a hidden panel. A null stakeholder does not, but it is still passed on so
  // that the panel can clear itself.
  if (stakeholder && !_detail_visible) {
    _detail_visible = true;
    _apply_detail_visibility();
  }
  detail_->show(stakeholder);
}

views::StakeholderPtr MainWindow::_current_stakeholder() const {
  // The active page's own selection wins; the stakeholder in the detail panel is the fallback when
  // the page is absent or has nothing selected.
  if (views::BaseView* page = _active_view()) {
    if (auto selected = page->selected_stakeholder()) return selected;
  }
  return detail_->current();
}

// ---------------------------------------------------------------- menu and keys

CommandTable MainWindow::_menu_commands() {
  // The entries are unguarded here, and the callers wrap them before binding. The keys are the
  // contract with the menu, the toolbar, the sidebar and the shortcut tables, so renaming one
  // means changing it there too.
  return {
      {"new_project", [this] { command_new_project(); }},
      {"load_sample", [this] { command_load_sample(); }},
      {"open_project", [this] { command_open_project(); }},
      {"save", [this] { command_save(); }},
      {"save_as", [this] { command_save_as(); }},
      {"close_project", [this] { command_close_project(); }},
      {"import_csv", [this] { command_import_csv(); }},
      {"export_csv", [this] { command_export_csv(); }},
      {"export_report", [this] { command_export_report(); }},
      {"exit", [this] { command_exit(); }},
      {"add_stakeholder", [this] { command_add_stakeholder(); }},
      {"edit_stakeholder", [this] { command_edit_stakeholder(); }},
      {"delete_stakeholder", [this] { command_delete_stakeholder(); }},
      {"focus_search", [this] { command_focus_search(); }},
      {"view_dashboard", [this] { navigate("dashboard"); }},
      {"view_list", [this] { navigate("list"); }},
      {"view_matrix", [this] { navigate("matrix"); }},
      {"toggle_detail", [this] { toggle_detail(); }},
      {"theme_light", [this] { set_theme("terang"); }},
      {"theme_dark", [this] { set_theme("gelap"); }},
      {"show_statistics", [this] { command_show_statistics(); }},
      {"preferences", [this] { command_preferences(); }},
      {"show_guide", [this] { command_show_guide(); }},
      {"check_update", [this] { command_check_update(); }},
      {"show_license", [this] { command_show_license(); }},
      {"show_about", [this] { command_show_about(); }},
  };
}

CommandTable MainWindow::_toolbar_commands() {
  return _guarded_commands({"new_project", "open_project", "save", "toggle_theme"});
}

CommandTable MainWindow::_sidebar_commands() {
  return _guarded_commands({"import_csv", "export_csv", "export_report"});
}

CommandTable MainWindow::_guarded_commands(std::initializer_list<std::string_view> keys) {
  CommandTable every = _menu_commands();
  // The toolbar's theme button alone offers this key; the menu has the two themes.
  every.emplace("toggle_theme", [this] { command_toggle_theme(); });
  CommandTable chosen;
  for (const std::string_view key : keys) {
    // A key without a command is left out of the result without any message.
    if (const Command* command = find_command(every, key)) {
      chosen.emplace(std::string(key), _guarded(*command));
    }
  }
  return chosen;
}

std::function<void()> MainWindow::_guarded(std::function<void()> command) {
  // The depth is tested when the command runs, not when it is wrapped, so one wrapper works for
  // the life of the window.
  return [this, command = std::move(command)] {
    if (modal_depth_ == 0) command();
  };
}

void MainWindow::_open_when_no_modal(std::function<void()> open) {
  // With no modal prompt open the window appears at once; otherwise its opener joins the queue and
  // keeps its place in the order of requests.
  if (modal_depth_ == 0) {
    open();
    return;
  }
  waiting_windows_.push_back(std::move(open));
}

// From the idle queue, once the prompt that closed last has returned to its
// command; a window that opens a prompt itself holds the others back again.
void MainWindow::_open_waiting_windows() {
  // An active job will empty the queue itself, so a second one is not scheduled.
  if (waiting_windows_.empty() || waiting_job_.active()) return;
  waiting_job_ = root_.after_idle([this] {
    // The depth is tested again for each window, because opening one may start a prompt; the
    // remaining ones then stay queued.
    while (modal_depth_ == 0 && !waiting_windows_.empty()) {
      // The opener is taken out of the queue before it runs, since running it may add to the same
      // vector and move its elements.
      const auto open = std::move(waiting_windows_.front());
      waiting_windows_.erase(waiting_windows_.begin());
      open();
    }
  });
}

void MainWindow::_build_menu() {
  CommandTable table;
  // The table is a temporary that lives through the loop, so its commands can be moved out instead
  // of copied.
  for (auto& [key, command] : _menu_commands()) table.emplace(key, _guarded(std::move(command)));
  MenuBar menu(root_, ".", table);
  root_.call(".", "configure", "-menu", menu.build());
}

void MainWindow::_bind_shortcuts() {
  // Letter, command key, command key with Shift (none: Shift does nothing).
  struct LetterShortcut {
    char letter;
    std::string_view plain, shift;
  };
  static constexpr std::array<LetterShortcut, 8> LETTERS{{
      {'n', "new_project", ""},     {'o', "open_project", ""}, {'s', "save", "save_as"},
      {'e', "export_csv", "export_report"}, {'i', "import_csv", ""}, {'t', "add_stakeholder", ""},
      {'f', "focus_search", ""},    {'d', "toggle_detail", ""},
  }};
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> KEYS{{
      {"<Control-Key-1>", "view_dashboard"},
      {"<Control-Key-2>", "view_list"},
      {"<Control-Key-3>", "view_matrix"},
      {"<F1>", "show_guide"},
      {"<F2>", "edit_stakeholder"},
  }};
  // The lookups below dereference their result directly, so each key in LETTERS and KEYS must
  // exist in this table; an empty shift key is tested first.
  const CommandTable commands = _menu_commands();
  for (const auto& [letter, plain, shift] : LETTERS) {
    _bind_letter(letter, *find_command(commands, plain),
                 shift.empty() ? Command() : *find_command(commands, shift));
  }
  for (const auto& [sequence, key] : KEYS) {
    shortcuts_.push_back(root_.bind(".", sequence, _guarded(*find_command(commands, key)),
                                    {.add = true}));
  }
  // No menu entry offers it; the handler finds the sidebar of the moment.
  _bind_letter('b', [this] { sidebar_->toggle(); }, Command());
  // Delete ends the key's handling here ("break"). Only the "all" tag comes
  // after this one, and it has no Delete binding, so in a text field, where
  // Delete has already edited the text, stopping changes nothing.
  shortcuts_.push_back(root_.bind(".", "<Delete>", [this] {
    // The focus is read when the key is pressed, and the modal check is written out because this
    // handler does not pass through _guarded.
    if (modal_depth_ == 0) _on_delete_key(root_.call("focus").str());
  }, {.add = true, .stop = true}));
}

// Tk passes the modifier state as a number through "%s". For Ctrl+Shift+S it is 5, Control 4 plus
// Shift 1, so the mask leaves 1 and the shifted command runs; plain Ctrl+S gives 4 and runs the
// other.
void MainWindow::_bind_letter(char letter, Command plain, Command shifted) {
  constexpr int SHIFT_BIT = 1;
  // An empty command stays empty: wrapped in a guard it would look callable, and the test in the
  // handler would no longer stop it.
  const Command run_plain = plain ? _guarded(std::move(plain)) : Command();
  const Command run_shifted = shifted ? _guarded(std::move(shifted)) : Command();
  const auto handler = [run_plain, run_shifted](const tk::Args& state) {
    const bool shift = (std::stoi(state.at(0)) & SHIFT_BIT) != 0;
    const Command& run = shift ? run_shifted : run_plain;
    if (run) run();
  };
  // Both letter cases are bound because Caps Lock changes the reported letter without setting the
  // Shift bit. Ctrl+S with Caps Lock arrives as "S" and still saves, since the choice rests on the
  // state and not on the letter.
  for (const char key : {letter, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))}) {
    const std::string sequence = std::string("<Control-Key-") + key + ">";
    shortcuts_.push_back(root_.bind(".", sequence, {"%s"}, handler, {.add = true}));
  }
}

// Delete removes the current stakeholder, except while a text field has the
// focus: there it only edits the text.
void MainWindow::_on_delete_key(const std::string& focus) {
  // An empty focus means that no widget of the program has it; winfo has nothing to ask about
  // then, and the delete command runs.
  if (!focus.empty() && is_text_field_class(root_.call("winfo", "class", focus).str())) return;
  command_delete_stakeholder();
}

// ---------------------------------------------------------------- search and refresh

void MainWindow::_on_search(const std::string& query) {
  // Stored first, because both the immediate and the delayed path read the query from the member.
  _query = query;
  // A query with visible text jumps to the list page at once, and navigate draws the results.
  // Blank text, or typing while the list is already open, goes to the delayed redraw instead.
  if (!domain::trim_white_space(_query).empty() && _active_key != "list") {
    navigate("list");
    return;
  }
  _search_job = root_.after(SEARCH_QUIET_MS, [this] { _render_active(); });
}

void MainWindow::_on_service_change() {
  // The stale detail is cleared before the page redraws, so a stakeholder that has left the
  // project is gone from the panel by then.
  _show_project_state();
  _forget_stale_detail();
  _render_active();
}

// A freshly built layout needs only this: navigating to its page has shown
// the page's stakeholders already.
void MainWindow::_show_project_state() {
  root_.set_title(".", service_.window_title());
  const auto project = service_.has_project() ? service_.project() : nullptr;
  // Passes no name at all when there is no project, which keeps that state distinct from a project
  // whose name is empty.
  sidebar_->set_project_name(project ? std::optional<std::string_view>(project->name)
                                     : std::nullopt);
  status_->set_summary(summary_text(service_));
}

// The panel may still show a stakeholder of a project that was replaced or
// closed; editing or deleting it would then act on the wrong project.
void MainWindow::_forget_stale_detail() {
  const auto shown = detail_->current();
  if (!shown) return;
  if (service_.has_project()) {
    const auto& members = service_.project()->stakeholders;
    // A stakeholder still among the project's members stays on show, so ordinary edits do not
    // empty the panel. Without a project this check is skipped and the panel is cleared.
    if (std::find(members.begin(), members.end(), shown) != members.end()) return;
  }
  detail_->show(nullptr);
}

}  // namespace stakeholder_map::presentation

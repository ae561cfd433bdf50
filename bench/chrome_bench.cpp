/*
 * Times the parts around the page content on a real display: building the menu bar, rebuilding
 * toolbar, sidebar and status bar, toggling the sidebar, and one search keystroke. A single
 * interpreter, theme and command table serve all four. The rebuild leaves pointers to the newest
 * toolbar and sidebar, which the toggle and keystroke measurements then use, so it has to run
 * before them.
 */
#include <cstdlib>
#include <string>

#include "bench.hpp"
#include "stakeholder_map/platform/fonts.hpp"
#include "stakeholder_map/presentation/menu.hpp"
#include "stakeholder_map/presentation/sidebar.hpp"
#include "stakeholder_map/presentation/status_bar.hpp"
#include "stakeholder_map/presentation/toolbar.hpp"

namespace {

using namespace stakeholder_map::presentation;

constexpr int kRepeats = 15;

// Every key the chrome offers, each with a command that does nothing.
CommandTable all_commands() {
  CommandTable table;
  // The lambda receives itself as `self`, because its own name cannot be used inside it while its
  // type is still being deduced. The recursion ends at an empty submenu.
  const auto add = [&table](const auto& self, const std::vector<MenuItem>& items) -> void {
    for (const auto& item : items) {
      // An item without a key gets no command, but its submenu is still walked.
      if (!item.key.empty()) table[item.key] = [] {};
      self(self, item.submenu);
    }
  };
  for (const auto& cascade : menu_layout()) add(add, cascade.items);
  table["toggle_theme"] = [] {};
  return table;
}

const sandikar_bench::Registration registration{"chrome", [] {
  if (std::getenv("DISPLAY") == nullptr) {
    sandikar_bench::report("chrome: skipped, no display", 0, "");
    return;
  }
  stakeholder_map::platform::register_font_aliases();
  tk::Interp tk;
  ThemeManager theme(tk);
  theme.apply("terang");
  tk.call("wm", "geometry", ".", "1100x700+0+0");
  const CommandTable commands = all_commands();
  std::string last_query;
  Toolbar* toolbar = nullptr;
  Sidebar* sidebar = nullptr;
  std::string content;
  // What a theme change rebuilds of the chrome, drawn.
  const auto rebuild = [&] {
    // On the first run `content` is empty and there is nothing to destroy. Later runs also time
    // the removal of the old frame, which takes its child widgets with it.
    if (!content.empty()) tk.call("destroy", content);
    content = tk.child_path(".", "content");
    tk.call("frame", content);
    tk.call("pack", content, "-fill", "both", "-expand", 1);
    // The pointer is set again in each run, since the previous toolbar went away with its frame.
    // `last_query` is declared outside the lambda because the callback keeps a reference to it.
    toolbar = &Toolbar::create(content, theme, commands, [&](const std::string& q) { last_query = q; });
    tk.call("pack", toolbar->path(), "-side", "top", "-fill", "x");
    auto& status = StatusBar::create(tk, content);
    tk.call("pack", status.path(), "-side", "bottom", "-fill", "x");
    sidebar = &Sidebar::create(content, theme, [](const std::string&) {}, commands);
    tk.call("pack", sidebar->path(), "-side", "left", "-fill", "y");
    sidebar->set_active("dashboard");
    status.flash("Tema: Terang");
    tk.update();
  };
  sandikar_bench::report("chrome build: menu bar (median)", sandikar_bench::median_ms(kRepeats, [&] {
                           // The menu is destroyed within the same run, so the next build does not
                           // meet it; the time covers both steps.
                           tk.call("destroy", MenuBar(tk, ".", commands).build());
                         }),
                         "ms");
  sandikar_bench::report("chrome rebuild: toolbar, sidebar, status bar, drawn (median)",
                         sandikar_bench::median_ms(kRepeats, rebuild), "ms");
  sandikar_bench::report("chrome sidebar toggle, drawn (median)", sandikar_bench::median_ms(kRepeats, [&] {
                           sidebar->toggle();
                           tk.update();
                         }),
                         "ms");
  // Tk hands generated key events to the window with the focus, and -force claims it even when
  // another application holds it.
  tk.call("focus", "-force", toolbar->search_entry());
  tk.update();
  sandikar_bench::report("chrome search keystroke to report (median)", sandikar_bench::median_ms(kRepeats, [&] {
                           // Without -when, Tk processes the event before the call returns, so the
                           // bindings' work is inside the time without an update.
                           tk.call("event", "generate", toolbar->search_entry(), "<KeyPress>", "-keysym", "a");
                         }),
                         "ms");
}};

}  // namespace

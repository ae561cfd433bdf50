/*
 * Carries a page from construction to display: it makes the page's frame, runs the page's own
 * build(), takes the frame down again if that fails, and later keeps the list to draw and passes
 * it to render(). refresh() is the path from the project service into show(). The guide button and
 * the guide window both ask guide_blocks(), so a page without blocks gets neither.
 */
#include "stakeholder_map/presentation/views/base_view.hpp"

#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"
#include "stakeholder_map/presentation/icons.hpp"

namespace stakeholder_map::presentation::views {

BaseView::BaseView(ConstructionKey, std::string_view parent,
                   application::ProjectService& service, const ThemeManager& theme,
                   SelectCallback on_select)
    : tk_(theme.tk()),
      path_(tk_.child_path(parent, "page")),
      service(service),
      theme(theme),
      on_select(on_select ? std::move(on_select) : [](const StakeholderPtr&) {}) {
  // Only creates the frame; placing it in `parent` is left to whoever made the page.
  tk_.call("ttk::frame", path_, "-style", "TFrame", "-padding", 16);
}

void BaseView::build() { throw NotImplementedError(); }

void BaseView::build_or_destroy() {
  try {
    build();
  } catch (...) {
    // Runs while create() still owns the page object, so the widgets go first and the object is
    // deleted as the error passes through create().
    tk_.call("destroy", path_);
    throw;
  }
}

void BaseView::show_guide() {
  std::vector<GuideBlock> blocks = guide_blocks();
  if (blocks.empty()) return;
  std::string window_title(guide_title());
  if (window_title.empty()) window_title = "Panduan — " + std::string(title());
  dialogs::open_page_guide(path_, theme,
                           {.title = std::move(window_title),
                            .intro = std::string(guide_intro()),
                            .blocks = std::move(blocks)});
}

IconButton* BaseView::add_guide_button(std::string_view parent, const PackOptions& options) {
  if (guide_blocks().empty()) return nullptr;
  IconButton& button = IconButton::create(parent, theme, [this] { show_guide(); },
                                          {.glyph = glyph("warning", tk_), .text = "Panduan"});
  std::vector<tk::Obj> words{"pack", button.path()};
  // The default side applies only to an empty list: with {{"-padx", 4}} alone, pack falls back to
  // its own default, the top.
  if (options.empty()) {
    words.insert(words.end(), {"-side", "left"});
  }
  for (const auto& [option, value] : options) {
    words.push_back(option);
    words.push_back(value);
  }
  tk_.call_words(words);
  return &button;
}

void BaseView::show(StakeholderList stakeholders) {
  _items = std::move(stakeholders);
  render();
}

void BaseView::refresh() {
  show(service.has_project() ? service.get_stakeholders() : StakeholderList{});
}

}  // namespace stakeholder_map::presentation::views

#pragma once

// The common base of the pages that share the main window's page area: the
// contract through which the main window drives every page (show a list, ask
// for the title, the selection and the guide) and the two pieces every page
// shares, the "Panduan" button of its header and the page-guide window.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/presentation/guides.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/widgets.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::views {

// The stakeholders a page shows: the project's own entities, shared, so an
// entry stays valid after the project has dropped or replaced it.
using StakeholderList = application::ProjectService::StakeholderList;
using StakeholderPtr = std::shared_ptr<domain::Stakeholder>;

// Reports the stakeholder the user picked, or nullptr for none.
using SelectCallback = std::function<void(const StakeholderPtr&)>;

// Pack options as option/value pairs: {{"-side", "left"}, {"-padx", 4}}.
using PackOptions = std::vector<std::pair<std::string, tk::Obj>>;

// What the base's build() throws: the page type has no build() of its own.
class NotImplementedError : public std::runtime_error {
 public:
  NotImplementedError() : std::runtime_error("") {}
};

// A themed frame (style "TFrame", padding 16) that is one page. Pages are
// made only through create<Page>(), which runs the page's build() once,
// right after construction, so no page reaches its creator unbuilt. The page
// belongs to its window: it is deleted when the window is destroyed (with
// its parent, say); the reference create() returns is valid until then.
//
//   class MyPage : public BaseView {
//    public:
//     using BaseView::BaseView;
//     std::string_view title() const override { return "Halamanku"; }
//     void build() override { ... }
//     void render() override { ... draw _items ... }
//   };
//   MyPage& page = BaseView::create<MyPage>(".pages", service, theme, on_select);
class BaseView {
  // Only create() can make one, so only create() can construct a page.
  class ConstructionKey {
    friend class BaseView;
    ConstructionKey() = default;
  };

 public:
  // Constructs a page of type Page (which inherits BaseView's constructor),
  // runs its build() and hands it to its window. When build() throws, the
  // page's window is destroyed, the page deleted and the error passed on.
  template <class Page>
  static Page& create(std::string_view parent, application::ProjectService& service,
                      const ThemeManager& theme, SelectCallback on_select = {});

  BaseView(ConstructionKey, std::string_view parent, application::ProjectService& service,
           const ThemeManager& theme, SelectCallback on_select);
  virtual ~BaseView() = default;
  BaseView(const BaseView&) = delete;
  BaseView& operator=(const BaseView&) = delete;

  const std::string& path() const { return path_; }

  // One value per page type.
  virtual std::string_view view_key() const { return "base"; }
  virtual std::string_view title() const { return "Halaman"; }
  // The guide window's title; empty means "Panduan — " followed by title().
  virtual std::string_view guide_title() const { return ""; }
  virtual std::string_view guide_intro() const { return ""; }

  // Creates the page's widgets; runs once, from create(). Every page
  // supplies it: the base throws NotImplementedError.
  virtual void build();
  // Draws _items; called by show().
  virtual void render() {}
  // Another page has taken this page's place: drops what only makes sense
  // while the page is seen.
  virtual void hidden() {}
  // The page guide's blocks; none means the page has no guide.
  virtual std::vector<GuideBlock> guide_blocks() const { return {}; }
  // Opens a further guide window over the page; does nothing without blocks.
  void show_guide();
  // The "Panduan" button in `parent`, packed with `options` as given (side
  // left when none are given), or nullptr, adding nothing, without blocks.
  IconButton* add_guide_button(std::string_view parent, const PackOptions& options = {});
  // Keeps the list (a copy of it, the entries shared) and renders it.
  virtual void show(StakeholderList stakeholders);
  // Shows the whole open project, or an empty list without one.
  void refresh();
  // A copy of the list last shown.
  StakeholderList items() const { return _items; }
  virtual StakeholderPtr selected_stakeholder() const { return nullptr; }

 protected:
  tk::Interp& tk_;
  std::string path_;
  application::ProjectService& service;
  const ThemeManager& theme;
  // Never empty: a page made without a callback gets one that does nothing.
  SelectCallback on_select;
  StakeholderList _items;

 private:
  // Runs build(); on failure takes the page's window down and rethrows.
  void build_or_destroy();
};

template <class Page>
Page& BaseView::create(std::string_view parent, application::ProjectService& service,
                       const ThemeManager& theme, SelectCallback on_select) {
  static_assert(std::is_base_of_v<BaseView, Page>, "a page derives from BaseView");
  auto page = std::make_unique<Page>(ConstructionKey{}, parent, service, theme,
                                     std::move(on_select));
  page->build_or_destroy();
  return theme.tk().own(std::move(page));
}

}  // namespace stakeholder_map::presentation::views

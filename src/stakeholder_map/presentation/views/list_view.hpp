#pragma once

// The stakeholder table page. The rules of the table (which rows pass the
// filters, their order, the heading arrows, the count text and the choices of
// the Tag filter) live in ListModel, apart from Tk, so they are checked
// without a display; the page only shows what the model gives it.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/presentation/views/base_view.hpp"
#include "stakeholder_map/presentation/views/view_parts.hpp"

namespace stakeholder_map::presentation::views {

// The filter choice that lets every stakeholder pass. It is always the first
// entry of a filter's list and is recognised by that position, not by its
// text, so a real tag called "Semua" stays choosable.
inline constexpr std::string_view SEMUA = "Semua";

struct ListColumn {
  std::string_view key;
  std::string_view heading;
  int width;
  std::string_view anchor;
};

// The table's columns in display order. Each also has a minimum width of
// LIST_COLUMN_MIN_WIDTH and stretches when the table is wider than the sum.
inline constexpr std::array<ListColumn, 8> COLUMNS{{
    {"name", "Nama", 200, "w"},
    {"organization", "Organisasi", 170, "w"},
    {"role", "Peran", 150, "w"},
    {"category", "Kategori", 100, "center"},
    {"attitude", "Sikap", 110, "center"},
    {"influence", "Pengaruh", 85, "center"},
    {"interest", "Kepentingan", 100, "center"},
    {"quadrant", "Kuadran", 160, "w"},
}};
inline constexpr int LIST_COLUMN_MIN_WIDTH = 60;

// What a stakeholder sorts by in one column: a score, or a case-folded text
// compared code point by code point (no locale collation). Text columns
// leave `number` at 0, score columns leave `text` empty.
struct SortValue {
  long long number = 0;
  std::string text;
  auto operator<=>(const SortValue&) const = default;
};

using SortKeyFunction = SortValue (*)(const domain::Stakeholder&);

// Column key -> its sort value, for every column of COLUMNS. Enumeration
// columns sort by their Indonesian label (the quadrant by its short label).
extern const std::array<std::pair<std::string_view, SortKeyFunction>, 8> SORT_KEYS;

// The sort value of `stakeholder` in the column `key`; throws
// std::out_of_range for a key that is no column.
SortValue sort_value(std::string_view key, const domain::Stakeholder& stakeholder);

enum class FilterKey { quadrant, category, attitude, tag };

struct ListFilter {
  FilterKey key;
  std::string_view name;   // "quadrant", ...
  std::string_view label;  // the caption in the filter bar
};

// The filter bar, in order.
inline constexpr std::array<ListFilter, 4> FILTERS{{
    {FilterKey::quadrant, "quadrant", "Kuadran"},
    {FilterKey::category, "category", "Kategori"},
    {FilterKey::attitude, "attitude", "Sikap"},
    {FilterKey::tag, "tag", "Tag"},
}};

// The filter bar's layout, apart from Tk. The bar is a grid: each filter's
// caption and combobox take two columns, Reset the column after the last
// filter of a row. While one row fits, the bar keeps it, narrowing the
// comboboxes first; when even that is too wide, the filters go two to a row
// (one when still too wide), Reset after the last, so that it is never cut.

// The requested widths in pixels of the bar's widgets, without the gaps.
struct FilterBarWidths {
  std::array<int, FILTERS.size()> captions{};
  std::array<int, FILTERS.size()> combos{};
  int reset = 0;
};

// A grid column of the bar: its width with the gaps to the right of its
// widgets, and the least it narrows to (comboboxes' columns only).
struct FilterBarColumn {
  int natural = 0;
  int minimum = 0;
};

// A combobox column, gap included, narrows to no less than this: room for
// "Semua" and the arrow.
inline constexpr int FILTER_COMBO_MIN_COLUMN = 84;

struct FilterBarLayout {
  std::size_t per_row = FILTERS.size();  // filters in a row
  bool narrowed = false;                 // the combobox columns give up width
  bool operator==(const FilterBarLayout&) const = default;
};

struct FilterBarCell {
  int row = 0;
  int column = 0;
  bool operator==(const FilterBarCell&) const = default;
};

// Where a filter's caption sits (its combobox is in the next column).
FilterBarCell filter_caption_cell(std::size_t filter, std::size_t per_row);
// Where Reset sits: after the last filter, in its row.
FilterBarCell reset_cell(std::size_t per_row);
// The bar's columns, caption and combobox columns alternating, then Reset's.
std::vector<FilterBarColumn> filter_bar_columns(const FilterBarWidths& widths, std::size_t per_row);
// The layout for a bar `available` pixels wide: the most filters in a row
// that fit at their full widths or else narrowed, preferring fewer rows.
FilterBarLayout fit_filter_bar(int available, const FilterBarWidths& widths);

// The values a filter offers after "Semua": the quadrants' short labels,
// the categories' and the attitudes' labels in declaration order; for the
// Tag filter, `tags` as given.
std::vector<std::string> filter_values(FilterKey key, const std::vector<std::string>& tags = {});

// The distinct tags of `stakeholders` (exact texts: "Tani" and "tani" are
// two), sorted by their case-folded form code point by code point; tags that
// fold alike keep the order of their exact texts.
std::vector<std::string> distinct_tags(const StakeholderList& stakeholders);

// The rows of the table for one list of stakeholders: the filters, the sort
// column and direction, and what follows from them. Pure state, no Tk.
class ListModel {
 public:
  // Takes the list to show (the search result, in project order) and
  // refreshes the Tag filter's values; a chosen tag that no longer occurs
  // falls back to all. Filters and sorting stay.
  void set_items(StakeholderList items);
  const StakeholderList& all_items() const { return all_items_; }

  // The chosen value of a filter; none means "Semua" (all pass).
  const std::optional<std::string>& filter(FilterKey key) const;
  void set_filter(FilterKey key, std::optional<std::string> value);
  // The values after "Semua" that the filter offers now.
  std::vector<std::string> filter_choices(FilterKey key) const;
  // The position of the chosen value in "Semua" + filter_choices(): 0 for all.
  std::size_t chosen_index(FilterKey key) const;

  // True when no chosen filter disagrees with the stakeholder; every
  // comparison is exact equality of texts.
  bool matches(const domain::Stakeholder& stakeholder) const;

  // A click on a column heading: the sort column toggles between ascending
  // and descending; another column sorts ascending.
  void click_heading(std::string_view key);
  // Every filter back to all and no sort column.
  void reset();
  const std::optional<std::string_view>& sort_key() const { return sort_key_; }
  bool sort_desc() const { return sort_desc_; }

  // The positions in all_items() of the rows shown, in display order: the
  // stakeholders that match, sorted stably by (sort value, folded name),
  // ascending, or with the whole comparison reversed when descending, so
  // rows whose pairs are equal keep the given order in both directions.
  // Without a sort column the given order.
  std::vector<std::size_t> displayed_positions() const;

  // The column's heading with " ▲" or " ▼" when it is the sort column.
  std::string heading_text(const ListColumn& column) const;
  // "12 stakeholder" when every given row is shown, else "3 dari 12
  // stakeholder".
  std::string count_text(std::size_t shown) const;

 private:
  StakeholderList all_items_;
  std::vector<std::string> tags_;
  std::array<std::optional<std::string>, FILTERS.size()> filters_;
  std::optional<std::string_view> sort_key_;
  bool sort_desc_ = false;
};

// The values of a table row in column order: organisation and role "—" when
// empty, enumerations by their labels, scores as numbers.
struct ListRowValues {
  std::string name, organization, role, category, attitude;
  int influence = 0, interest = 0;
  std::string quadrant;
};
ListRowValues row_values(const domain::Stakeholder& stakeholder);

// The row's one tag: its quadrant's value ("key_player", ...).
std::string_view row_tag(const domain::Stakeholder& stakeholder);

// The page: a header with the count, the filter bar, and the table, whose
// rows are coloured by quadrant and sorted by a click on a heading.
//
// Rows carry identifiers of their own ("r" and the stakeholder's position in
// the list shown), not the stakeholders' ids: ids from a file may repeat or
// hold blanks, which Tk refuses halfway through a render or reads as a list.
// The selection is still kept across renders and found by stakeholder id.
class StakeholderListView : public BaseView {
 public:
  using BaseView::BaseView;

  std::string_view view_key() const override { return "list"; }
  std::string_view title() const override { return "Daftar Stakeholder"; }
  std::string_view guide_intro() const override;

  void build() override;
  // Keeps the list, refreshes the Tag filter's values and renders.
  void show(StakeholderList stakeholders) override;
  // Rebuilds the rows, or only reorders them when the same rows stay.
  void render() override;
  std::vector<GuideBlock> guide_blocks() const override;

  // The stakeholder of the selected row, or none.
  StakeholderPtr selected_stakeholder() const override;
  // Selects, focuses and scrolls to the first row of the stakeholder with
  // this id; nothing happens when no row shows it.
  void select(std::string_view stakeholder_id);

  // Run by a double click while a row is selected (the edit command).
  std::function<void()> on_activate;

  // The table widget, for the main window's keyboard focus and for tests.
  const std::string& tree() const { return tree_; }
  const std::string& reset_button() const { return reset_button_; }

 private:
  void build_filter_bar(const std::string& parent);
  FilterBarWidths filter_bar_widths() const;
  void fit_filter_bar_to_width();
  void lay_out_filter_bar(const FilterBarLayout& layout, const FilterBarWidths& widths);
  void build_table();
  std::optional<std::string> selected_stakeholder_id() const;
  void render_keeping(const std::optional<std::string>& selected_id);
  void rebuild_rows();
  void restore_selection(const std::optional<std::string>& selected_id);
  std::optional<std::size_t> row_of(std::string_view stakeholder_id) const;
  void _update_headings();
  void _refresh_tag_options();
  void _on_heading_click(std::string_view key);
  void _on_filter_change(FilterKey key);
  void _reset_filters();
  void _on_tree_select();
  void _on_double_click();

  ListModel model_;
  // Positions in model_.all_items() of the rows shown, in display order,
  // and whether the table's rows still belong to model_.all_items().
  std::vector<std::size_t> shown_;
  bool rows_current_ = false;
  PageHeader header_;
  std::string _count_label;
  std::array<std::string, FILTERS.size()> _filter_widgets;
  std::string filter_bar_;
  std::array<std::string, FILTERS.size()> filter_captions_;
  std::string reset_button_;
  std::optional<FilterBarLayout> filter_layout_;
  std::string tree_;
  // The project whose stakeholders the rows show: another one starts the
  // table at its first row.
  std::weak_ptr<const domain::Project> shown_project_;
  std::vector<tk::Handle> handles_;
};

}  // namespace stakeholder_map::presentation::views

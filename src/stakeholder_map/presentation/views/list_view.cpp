/*
 * Shows the stakeholders as a table that can be filtered and sorted, under a filter bar that wraps
 * to the width it gets. ListModel holds the full list, the filters and the sort column, and
 * answers with positions in that list. The view turns each position into a row identifier, so a
 * table row can be traced back to its stakeholder without a lookup table. A click on a heading, a
 * filter choice or Reset changes the model first and then calls render(), which reorders or
 * rebuilds the rows. Row identifiers refer to the list now held, so the selection must be read
 * before the model gets another one.
 */
#include "stakeholder_map/presentation/views/list_view.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/theme.hpp"

namespace stakeholder_map::presentation::views {

namespace {

using domain::Stakeholder;

constexpr std::string_view EM_DASH = "\u2014";

// The number is 0 for text keys, so two of them differ by their folded text alone. The numeric
// columns do the reverse and leave the text empty.
SortValue folded(std::string_view text) { return {0, domain::utf8_casefold(text)}; }

std::string or_dash(const std::string& text) { return text.empty() ? std::string(EM_DASH) : text; }

// An enumerator's value is its index in filters_. The view indexes _filter_widgets by the same
// value but fills it in the order of FILTERS, so FILTERS must list its keys in enumerator order.
std::size_t slot(FilterKey key) { return static_cast<std::size_t>(key); }

template <domain::DomainEnum E>
std::vector<std::string> labels_of() {
  std::vector<std::string> labels;
  for (const auto& entry : domain::EnumTable<E>::members) labels.emplace_back(entry.label);
  return labels;
}

// A table row's identifier: "r" and the stakeholder's position in the list
// shown. Never blank, never repeated, never a Tcl list of several words.
std::string row_id(std::size_t position) {
  std::string id(1, 'r');  // appended, not "r" + ...: GCC 12 warns falsely on that form
  id += std::to_string(position);
  return id;
}

// The inverse of row_id(): "r12" gives 12, while "", "r" and "x3" give none. The caller still has
// to check the result against the length of the list.
std::optional<std::size_t> position_of(std::string_view id) {
  if (id.size() < 2 || id[0] != 'r') return std::nullopt;
  std::size_t position = 0;
  for (const char c : id.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    position = position * 10 + static_cast<std::size_t>(c - '0');
  }
  return position;
}

// One row while sorting: its keys, folded once, and where it came from.
struct SortRow {
  SortValue value;
  // Orders rows whose main values are equal.
  std::string folded_name;
  // An index into the model's full list, not a row number in the table.
  std::size_t position;
};

}  // namespace

// Category, attitude and quadrant sort by the label the user reads, not by enumerator order. An
// empty organisation or role sorts as empty text, not as the dash shown for it, so it comes first
// when ascending. Each key in COLUMNS that can be clicked needs an entry here, or sort_value()
// throws at the next render.
const std::array<std::pair<std::string_view, SortKeyFunction>, 8> SORT_KEYS{{
    {"name", [](const Stakeholder& s) { return folded(s.name); }},
    {"organization", [](const Stakeholder& s) { return folded(s.organization); }},
    {"role", [](const Stakeholder& s) { return folded(s.role); }},
    {"category", [](const Stakeholder& s) { return folded(domain::label(s.category)); }},
    {"attitude", [](const Stakeholder& s) { return folded(domain::label(s.attitude)); }},
    {"influence", [](const Stakeholder& s) { return SortValue{s.influence, {}}; }},
    {"interest", [](const Stakeholder& s) { return SortValue{s.interest, {}}; }},
    {"quadrant", [](const Stakeholder& s) { return folded(domain::short_label(s.quadrant())); }},
}};

SortValue sort_value(std::string_view key, const Stakeholder& stakeholder) {
  for (const auto& [column, function] : SORT_KEYS) {
    if (column == key) return function(stakeholder);
  }
  throw std::out_of_range("no such column: " + std::string(key));
}

// The order of the result matters: a combobox reports a choice by its position, and
// _on_filter_change() looks that position up here. The texts must come from the same label
// functions that ListModel::matches() compares with, or a chosen filter would hide every row.
std::vector<std::string> filter_values(FilterKey key, const std::vector<std::string>& tags) {
  switch (key) {
    case FilterKey::quadrant: {
      std::vector<std::string> labels;
      for (const auto quadrant : domain::enum_members<domain::Quadrant>()) {
        labels.emplace_back(domain::short_label(quadrant));
      }
      return labels;
    }
    case FilterKey::category:
      return labels_of<domain::StakeholderCategory>();
    case FilterKey::attitude:
      return labels_of<domain::Attitude>();
    case FilterKey::tag:
      return tags;
  }
  // Reached when key matches none of the cases above.
  return {};
}

namespace {

// The gaps right of a caption and of a combobox (wider before Reset), and
// between two rows of filters.
constexpr int CAPTION_GAP = 4;
constexpr int COMBO_GAP = 8;
constexpr int LAST_COMBO_GAP = 10;
constexpr int ROW_GAP = 6;

// The last filter stands beside Reset in each layout, so its gap is the wider one however many
// filters share a row.
int combo_gap(std::size_t filter) { return filter + 1 == FILTERS.size() ? LAST_COMBO_GAP : COMBO_GAP; }

// The member pointer selects which of the two widths is summed, natural or minimum.
int total(const std::vector<FilterBarColumn>& columns, int FilterBarColumn::*width) {
  int sum = 0;
  for (const auto& column : columns) sum += column.*width;
  return sum;
}

}  // namespace

// A filter takes two grid columns, its caption and then its combobox. With two filters per row,
// filter 3 gets row 3 / 2 = 1 and column 2 * (3 % 2) = 2, and its combobox goes into column 3.
// per_row must not be 0.
FilterBarCell filter_caption_cell(std::size_t filter, std::size_t per_row) {
  return {static_cast<int>(filter / per_row), static_cast<int>(2 * (filter % per_row))};
}

// Reset follows the last combobox column in the last row of filters. Four filters at two per row
// put it in row 3 / 2 = 1, column 4.
FilterBarCell reset_cell(std::size_t per_row) {
  return {static_cast<int>((FILTERS.size() - 1) / per_row), static_cast<int>(2 * per_row)};
}

// Rows share their grid columns, so each column is as wide as its widest occupant: captions of 50
// and 70 pixels in one column make it 70 + 4 = 74. The result holds a caption and a combobox
// column per filter in a row, plus one for Reset.
std::vector<FilterBarColumn> filter_bar_columns(const FilterBarWidths& widths, std::size_t per_row) {
  std::vector<FilterBarColumn> columns(2 * per_row + 1);
  for (std::size_t i = 0; i < FILTERS.size(); ++i) {
    const auto column = static_cast<std::size_t>(filter_caption_cell(i, per_row).column);
    auto& caption = columns[column];
    caption.natural = std::max(caption.natural, widths.captions[i] + CAPTION_GAP);
    // Captions never give up width; narrowing takes it from the comboboxes alone.
    caption.minimum = caption.natural;
    auto& combo = columns[column + 1];
    combo.natural = std::max(combo.natural, widths.combos[i] + combo_gap(i));
    // A column that is naturally narrower than the limit keeps its own width as the minimum, so
    // the minimum never exceeds the natural width.
    combo.minimum = std::min(combo.natural, FILTER_COMBO_MIN_COLUMN);
  }
  columns.back() = {widths.reset, widths.reset};
  return columns;
}

// Tries the fewest rows first, and each row count at natural width before narrowed. One narrowed
// row therefore wins over two rows at full width: if one row wants 600 pixels and can shrink to
// 450, a bar of 500 keeps one row, and only below 450 are more rows tried.
FilterBarLayout fit_filter_bar(int available, const FilterBarWidths& widths) {
  for (const std::size_t per_row : {FILTERS.size(), FILTERS.size() / 2, std::size_t{1}}) {
    const auto columns = filter_bar_columns(widths, per_row);
    if (total(columns, &FilterBarColumn::natural) <= available) return {per_row, false};
    if (total(columns, &FilterBarColumn::minimum) <= available) return {per_row, true};
  }
  // Nothing fits, so the smallest arrangement is used and may still be wider than the bar.
  return {1, true};
}

// Only exact duplicates are merged: "VIP" and "vip" both stay. Sorting by the folded text puts
// such variants side by side, and the exact text then decides between them, so the order does not
// depend on the order of the stakeholders. The list must hold no null pointers.
std::vector<std::string> distinct_tags(const StakeholderList& stakeholders) {
  std::set<std::string> exact;
  for (const auto& stakeholder : stakeholders) exact.insert(stakeholder->tags.begin(), stakeholder->tags.end());
  std::vector<std::pair<std::string, std::string>> by_fold;  // (folded, exact)
  by_fold.reserve(exact.size());
  for (const auto& tag : exact) by_fold.emplace_back(domain::utf8_casefold(tag), tag);
  std::sort(by_fold.begin(), by_fold.end());
  std::vector<std::string> tags;
  tags.reserve(by_fold.size());
  for (auto& entry : by_fold) tags.push_back(std::move(entry.second));
  return tags;
}

void ListModel::set_items(StakeholderList items) {
  all_items_ = std::move(items);
  tags_ = distinct_tags(all_items_);
  auto& tag = filters_[slot(FilterKey::tag)];
  // A filter on a tag that no longer exists would leave the table empty while its combobox has no
  // entry to show for it. The other filters stay, because their choices do not depend on the
  // items.
  if (tag && std::find(tags_.begin(), tags_.end(), *tag) == tags_.end()) tag.reset();
}

const std::optional<std::string>& ListModel::filter(FilterKey key) const {
  return filters_[slot(key)];
}

// The value is stored unchecked. One that is not among filter_choices() matches no row, although
// chosen_index() then reports 0 as if no filter were set.
void ListModel::set_filter(FilterKey key, std::optional<std::string> value) {
  filters_[slot(key)] = std::move(value);
}

std::vector<std::string> ListModel::filter_choices(FilterKey key) const {
  return filter_values(key, tags_);
}

// The result counts the "all" entry at the top of the combobox as 0, so the third choice gives 3.
std::size_t ListModel::chosen_index(FilterKey key) const {
  const auto& chosen = filter(key);
  if (!chosen) return 0;
  const auto choices = filter_choices(key);
  const auto found = std::find(choices.begin(), choices.end(), *chosen);
  return found == choices.end() ? 0 : 1 + static_cast<std::size_t>(found - choices.begin());
}

// The filters combine with "and": a stakeholder has to pass each one that is set, and an unset
// filter passes everything. For tags, one equal tag among the stakeholder's own is enough.
bool ListModel::matches(const Stakeholder& s) const {
  const auto disagrees = [this](FilterKey key, std::string_view actual) {
    const auto& chosen = filter(key);
    return chosen && *chosen != actual;
  };
  if (disagrees(FilterKey::quadrant, domain::short_label(s.quadrant()))) return false;
  if (disagrees(FilterKey::category, domain::label(s.category))) return false;
  if (disagrees(FilterKey::attitude, domain::label(s.attitude))) return false;
  const auto& tag = filter(FilterKey::tag);
  return !tag || std::find(s.tags.begin(), s.tags.end(), *tag) != s.tags.end();
}

// A second click on the same heading reverses the order, and a click on another starts ascending.
// Further clicks keep toggling; reset() is what returns the table to the order given.
void ListModel::click_heading(std::string_view key) {
  for (const auto& column : COLUMNS) {
    if (column.key != key) continue;
    if (sort_key_ == column.key) {
      sort_desc_ = !sort_desc_;
    } else {
      sort_key_ = column.key;
      sort_desc_ = false;
    }
    return;
  }
  throw std::out_of_range("no such column: " + std::string(key));
}

void ListModel::reset() {
  for (auto& chosen : filters_) chosen.reset();
  sort_key_.reset();
  sort_desc_ = false;
}

// Filters first and sorts what remains, so keys are computed only for rows that will be shown. The
// result holds indexes into all_items_.
std::vector<std::size_t> ListModel::displayed_positions() const {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < all_items_.size(); ++i) {
    if (matches(*all_items_[i])) positions.push_back(i);
  }
  // Without a sort column the rows keep the order in which the list was given.
  if (!sort_key_) return positions;
  std::vector<SortRow> rows;
  rows.reserve(positions.size());
  for (const std::size_t i : positions) {
    const Stakeholder& s = *all_items_[i];
    // Folding here costs one pass per row; inside the comparison it would be repeated many times
    // during the sort.
    rows.push_back({sort_value(*sort_key_, s), domain::utf8_casefold(s.name), i});
  }
  const auto ascending = [](const SortRow& a, const SortRow& b) {
    if (a.value != b.value) return a.value < b.value;
    return a.folded_name < b.folded_name;
  };
  // Descending is the reversed comparison, not a reversed ascending sort:
  // equal pairs keep the given order either way.
  if (sort_desc_) {
    // Swapping the arguments also reverses the tie-break: with influence descending, rows of equal
    // influence run from Z to A by name.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SortRow& a, const SortRow& b) { return ascending(b, a); });
  } else {
    std::stable_sort(rows.begin(), rows.end(), ascending);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) positions[i] = rows[i].position;
  return positions;
}

std::string ListModel::heading_text(const ListColumn& column) const {
  std::string text(column.heading);
  if (sort_key_ == column.key) text += sort_desc_ ? " \u25BC" : " \u25B2";
  return text;
}

// Three rows out of twelve read "3 dari 12 stakeholder". When nothing is hidden, which includes an
// empty list, the total stands alone.
std::string ListModel::count_text(std::size_t shown) const {
  const std::size_t total = all_items_.size();
  if (shown == total) return std::to_string(total) + " stakeholder";
  return std::to_string(shown) + " dari " + std::to_string(total) + " stakeholder";
}

// The table assigns values to columns by position, so this order, which rebuild_rows() repeats,
// must match COLUMNS.
ListRowValues row_values(const Stakeholder& s) {
  return {s.name,
          or_dash(s.organization),
          or_dash(s.role),
          std::string(domain::label(s.category)),
          std::string(domain::label(s.attitude)),
          s.influence,
          s.interest,
          std::string(domain::short_label(s.quadrant()))};
}

// This must be the same text that build_table() configures as a tag, since the tag gives the row
// its quadrant colour.
std::string_view row_tag(const Stakeholder& stakeholder) {
  return domain::enum_value(stakeholder.quadrant());
}

// ------------------------------------------------------------------- page

std::string_view StakeholderListView::guide_intro() const {
  return "Halaman ini menampilkan seluruh stakeholder dalam bentuk tabel, lengkap dengan nilai "
         "pengaruh, kepentingan, dan kuadran Power/Interest.";
}

void StakeholderListView::build() {
  on_activate = nullptr;
  tk_.call("grid", "columnconfigure", path_, 0, "-weight", 1);
  // Only the table's row takes up spare height; the header and the filter bar keep the height they
  // ask for.
  tk_.call("grid", "rowconfigure", path_, 2, "-weight", 1);
  header_ = build_page_header(tk_, path_, "Daftar Stakeholder",
                              "Tabel seluruh stakeholder; klik judul kolom untuk mengurutkan dan "
                              "gunakan filter untuk menyaring.");
  tk_.call("grid", header_.frame, "-row", 0, "-column", 0, "-sticky", "ew", "-pady",
           tk::list(0, 10));
  _count_label = header_.actions + ".count";
  tk_.call("ttk::label", _count_label, "-text", "", "-style", "Subtitle.TLabel");
  tk_.call("pack", _count_label, "-side", "left", "-pady", tk::list(6, 0), "-padx", tk::list(0, 10));
  add_guide_button(header_.actions, {{"-side", "left"}});
  const std::string filters = path_ + ".filters";
  tk_.call("ttk::frame", filters, "-style", "TFrame");
  tk_.call("grid", filters, "-row", 1, "-column", 0, "-sticky", "ew", "-pady", tk::list(0, 10));
  build_filter_bar(filters);
  build_table();
}

void StakeholderListView::build_filter_bar(const std::string& parent) {
  filter_bar_ = parent;
  for (std::size_t i = 0; i < FILTERS.size(); ++i) {
    const ListFilter& filter = FILTERS[i];
    filter_captions_[i] = parent + "." + std::string(filter.name) + "_label";
    tk_.call("ttk::label", filter_captions_[i], "-text", filter.label, "-style", "Subtitle.TLabel");
    const std::string combo = parent + "." + std::string(filter.name);
    std::vector<std::string> values{std::string(SEMUA)};
    for (auto& value : model_.filter_choices(filter.key)) values.push_back(std::move(value));
    tk_.call("ttk::combobox", combo, "-state", "readonly", "-width", 9, "-values", values);
    tk_.call(combo, "current", 0);
    // The key is captured by value, and the handle is stored with the page's other bindings.
    handles_.push_back(tk_.bind(combo, "<<ComboboxSelected>>",
                                [this, key = filter.key] { _on_filter_change(key); }));
    _filter_widgets[i] = combo;
  }
  auto& reset = IconButton::create(parent, theme, [this] { _reset_filters(); },
                                   {.glyph = glyph("update", tk_), .text = "Reset", .padx = 10,
                                    .pady = 5, .font_size = 9});
  reset_button_ = reset.path();
  // One row until the bar has a width of its own to fit.
  lay_out_filter_bar({}, filter_bar_widths());
  handles_.push_back(tk_.bind(parent, "<Configure>", [this] { fit_filter_bar_to_width(); }));
}

// Takes the widths the widgets ask for, not those they currently have. A combobox that is already
// narrowed still reports its full wish, so the bar can return to a wider layout when room comes
// back.
FilterBarWidths StakeholderListView::filter_bar_widths() const {
  const auto requested = [this](const std::string& widget) {
    return tk_.call("winfo", "reqwidth", widget).to_int();
  };
  FilterBarWidths widths{.reset = requested(reset_button_)};
  for (std::size_t i = 0; i < FILTERS.size(); ++i) {
    widths.captions[i] = requested(filter_captions_[i]);
    widths.combos[i] = requested(_filter_widgets[i]);
  }
  return widths;
}

void StakeholderListView::fit_filter_bar_to_width() {
  const FilterBarWidths widths = filter_bar_widths();
  const FilterBarLayout layout = fit_filter_bar(tk_.call("winfo", "width", filter_bar_).to_int(), widths);
  // Laying out again can change the bar's height, which raises <Configure> once more. The
  // comparison stops that second round and avoids needless work while the window is being resized.
  if (layout != filter_layout_) lay_out_filter_bar(layout, widths);
}

// Gridding a widget that is already placed moves it, so the same calls serve the first layout and
// each later one.
void StakeholderListView::lay_out_filter_bar(const FilterBarLayout& layout, const FilterBarWidths& widths) {
  filter_layout_ = layout;
  const FilterBarCell reset = reset_cell(layout.per_row);
  for (std::size_t i = 0; i < FILTERS.size(); ++i) {
    const FilterBarCell cell = filter_caption_cell(i, layout.per_row);
    // Reset is in the last row, so the rows above it get a gap below and the last one gets none.
    const int below = cell.row < reset.row ? ROW_GAP : 0;
    tk_.call("grid", filter_captions_[i], "-row", cell.row, "-column", cell.column, "-sticky", "w", "-padx",
             tk::list(0, CAPTION_GAP), "-pady", tk::list(0, below));
    tk_.call("grid", _filter_widgets[i], "-row", cell.row, "-column", cell.column + 1, "-sticky", "ew",
             "-padx", tk::list(0, combo_gap(i)), "-pady", tk::list(0, below));
  }
  tk_.call("grid", reset_button_, "-row", reset.row, "-column", reset.column, "-sticky", "w");
  // Only narrowed combobox columns take part when the bar is short of room;
  // columns of a wider layout used before are let go.
  const auto columns = filter_bar_columns(widths, layout.per_row);
  // Runs to the last column of the widest layout, not of the current one. After a change from four
  // filters per row to two, columns 5 to 8 are set back to weight 0 and no minimum size.
  for (std::size_t c = 0; c <= 2 * FILTERS.size(); ++c) {
    // Comboboxes are in the odd columns. Grid takes missing width from columns with a weight and
    // stops at their minimum size; without narrowing no column has a weight, so none stretches
    // either.
    const bool narrows = layout.narrowed && c < columns.size() && c % 2 == 1;
    tk_.call("grid", "columnconfigure", filter_bar_, c, "-weight", narrows ? 1 : 0, "-minsize",
             narrows ? columns[c].minimum : 0);
  }
}

namespace {

constexpr int LIST_REQUESTED_ROWS = 3;

}  // namespace

void StakeholderListView::build_table() {
  auto& card = RoundedCard::create(path_, theme, {.padding = 6});
  tk_.call("grid", card.path(), "-row", 2, "-column", 0, "-sticky", "nsew");
  const std::string& table = card.body();
  tk_.call("grid", "columnconfigure", table, 0, "-weight", 1);
  tk_.call("grid", "rowconfigure", table, 0, "-weight", 1);
  tk_.call("grid", "rowconfigure", table, 1, "-weight", 0);
  tree_ = table + ".tree";
  std::vector<std::string> keys;
  for (const auto& column : COLUMNS) keys.emplace_back(column.key);
  // The table asks for a few rows only and fills the height the page gives
  // it: asking for more would push its card, scroll bar and last rows past
  // the bottom of a small window.
  tk_.call("ttk::treeview", tree_, "-columns", keys, "-show", "headings", "-selectmode", "browse",
           "-height", LIST_REQUESTED_ROWS);
  tk_.call("grid", tree_, "-row", 0, "-column", 0, "-sticky", "nsew");
  for (const auto& column : COLUMNS) {
    // handles_.back() is read straight after the push, so nothing else may be added to handles_
    // between the two statements.
    handles_.push_back(tk_.command([this, key = column.key] { _on_heading_click(key); }, tree_));
    tk_.call(tree_, "heading", column.key, "-text", column.heading, "-command",
             handles_.back().name());
    tk_.call(tree_, "column", column.key, "-width", column.width, "-minwidth",
             LIST_COLUMN_MIN_WIDTH, "-anchor", column.anchor, "-stretch", 1);
  }
  const std::string vbar = table + ".vbar";
  const std::string hbar = table + ".hbar";
  // Each scroll bar needs two links: its command moves the table, and the table's scroll command
  // sets the position and size of the bar's slider.
  handles_.push_back(forward_to(tk_, tree_, "yview", tree_));
  tk_.call("ttk::scrollbar", vbar, "-orient", "vertical", "-command", handles_.back().name());
  handles_.push_back(forward_to(tk_, tree_, "xview", tree_));
  tk_.call("ttk::scrollbar", hbar, "-orient", "horizontal", "-command", handles_.back().name());
  handles_.push_back(forward_to(tk_, vbar, "set", tree_));
  tk_.call(tree_, "configure", "-yscrollcommand", handles_.back().name());
  handles_.push_back(forward_to(tk_, hbar, "set", tree_));
  tk_.call(tree_, "configure", "-xscrollcommand", handles_.back().name());
  tk_.call("grid", vbar, "-row", 0, "-column", 1, "-sticky", "ns");
  tk_.call("grid", hbar, "-row", 1, "-column", 0, "-sticky", "ew");
  for (const auto& [quadrant, color] : QUADRANT_COLORS) {
    tk_.call(tree_, "tag", "configure", domain::enum_value(quadrant), "-foreground", color);
  }
  handles_.push_back(tk_.bind(tree_, "<<TreeviewSelect>>", [this] { _on_tree_select(); }));
  handles_.push_back(tk_.bind(tree_, "<Double-1>", [this] { _on_double_click(); }));
}

void StakeholderListView::show(StakeholderList stakeholders) {
  // The rows name positions in the old list: read the selection first.
  const auto selected_id = selected_stakeholder_id();
  model_.set_items(std::move(stakeholders));
  // Even an equal set of positions may now stand for other stakeholders or changed values, so the
  // next render must rebuild the rows instead of reordering them.
  rows_current_ = false;
  _refresh_tag_options();
  render_keeping(selected_id);
  const std::shared_ptr<const domain::Project> project =
      service.has_project() ? service.project() : nullptr;
  // Scrolls to the top only when another project is shown, so a refresh within the same project
  // does not ask for it. A project that is gone locks to null and so compares equal to having
  // none.
  if (shown_project_.lock() != project) {
    shown_project_ = project;
    tk_.call(tree_, "yview", "moveto", 0);
  }
}

void StakeholderListView::render() { render_keeping(selected_stakeholder_id()); }

// Returns the id and not the pointer, because a new list may hold another object for the same
// stakeholder.
std::optional<std::string> StakeholderListView::selected_stakeholder_id() const {
  if (const auto selected = selected_stakeholder()) return selected->id;
  return std::nullopt;
}

// Compares the old and new positions as sorted copies: going from 0, 2, 5 to 5, 0, 2 is only a new
// order, while a changed filter that hides 2 forces a rebuild. selected_id must have been read
// before the rows change.
void StakeholderListView::render_keeping(const std::optional<std::string>& selected_id) {
  std::vector<std::size_t> positions = model_.displayed_positions();
  std::vector<std::size_t> before = shown_, after = positions;
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  const bool same_rows = rows_current_ && before == after;
  shown_ = std::move(positions);
  // _items runs parallel to shown_, and row_of() searches it, so it has to be refilled before the
  // selection is restored.
  _items.clear();
  for (const std::size_t i : shown_) _items.push_back(model_.all_items()[i]);
  if (same_rows) {
    // A new order of the same rows: one call, and the selection stays.
    std::vector<std::string> ids;
    ids.reserve(shown_.size());
    for (const std::size_t i : shown_) ids.push_back(row_id(i));
    tk::reorder_rows(tk_, tree_, ids);
  } else {
    rebuild_rows();
  }
  _update_headings();
  tk_.call(_count_label, "configure", "-text", model_.count_text(shown_.size()));
  if (!same_rows) restore_selection(selected_id);
}

void StakeholderListView::rebuild_rows() {
  // The empty name is the tree's root, whose children are all the rows; delete accepts them as one
  // list.
  tk_.call(tree_, "delete", tk_.call(tree_, "children", ""));
  // Tk walks the whole list of rows to find "end", so appending n rows
  // costs n² steps; inserting the last row first, each at the top, costs n.
  // Words that repeat (the widget, the options, labels and tags) are made
  // once, so Tcl keeps what it looked up for them.
  std::map<std::string, tk::Obj, std::less<>> repeated;
  // The returned reference stays valid while further texts are added, because std::map does not
  // move its elements.
  const auto shared = [&repeated](std::string_view text) -> const tk::Obj& {
    auto found = repeated.find(text);
    if (found == repeated.end()) found = repeated.emplace(std::string(text), tk::Obj(text)).first;
    return found->second;
  };
  // Words 5, 7 and 9 (identifier, values, tag) are replaced for each row; the others are reused as
  // they are.
  std::array<tk::Obj, 10> words{tree_, "insert", "", 0, "-id", "", "-values", "", "-tags", ""};
  // With shown_ holding 4, 1, 3 the inserts are r3, r1, r4, each at index 0, which leaves r4, r1,
  // r3 from top to bottom.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
    const domain::Stakeholder& s = *model_.all_items()[*it];
    const ListRowValues row = row_values(s);
    words[5] = tk::Obj(row_id(*it));
    words[7] = tk::list(row.name, row.organization, row.role, shared(row.category),
                        shared(row.attitude), row.influence, row.interest, shared(row.quadrant));
    words[9] = shared(row_tag(s));
    tk_.call_words(words);
  }
  rows_current_ = true;
}

// If the stakeholder is still shown, setting the selection raises <<TreeviewSelect>>, which
// reports it through _on_tree_select(). If a filter or the new list removed it, the listener is
// told directly that nothing is selected.
void StakeholderListView::restore_selection(const std::optional<std::string>& selected_id) {
  if (selected_id) {
    if (const auto row = row_of(*selected_id)) {
      // Selected again and focused for the keyboard, without scrolling.
      const std::string id = row_id(shown_[*row]);
      tk_.call(tree_, "selection", "set", id);
      tk_.call(tree_, "focus", id);
      return;
    }
    on_select(nullptr);
    return;
  }
  // Nothing was selected before, so the listener hears of it only when the table is empty.
  if (shown_.empty()) on_select(nullptr);
}

// Returns the row number in the table, an index into shown_ and _items, not a position in the full
// list.
std::optional<std::size_t> StakeholderListView::row_of(std::string_view stakeholder_id) const {
  for (std::size_t row = 0; row < _items.size(); ++row) {
    if (_items[row]->id == stakeholder_id) return row;
  }
  return std::nullopt;
}

// The table allows one selected row, so the first identifier is enough. An identifier that does
// not parse or lies past the end of the list counts as no selection.
StakeholderPtr StakeholderListView::selected_stakeholder() const {
  const auto selection = tk_.call(tree_, "selection").to_strings();
  if (selection.empty()) return nullptr;
  const auto position = position_of(selection.front());
  if (!position || *position >= model_.all_items().size()) return nullptr;
  return model_.all_items()[*position];
}

// An unknown stakeholder, or one hidden by a filter, is ignored: the filters and the current
// selection stay. Unlike restore_selection(), this scrolls the row into view.
void StakeholderListView::select(std::string_view stakeholder_id) {
  const auto row = row_of(stakeholder_id);
  if (!row) return;
  const std::string id = row_id(shown_[*row]);
  tk_.call(tree_, "selection", "set", id);
  tk_.call(tree_, "focus", id);
  tk_.call(tree_, "see", id);
}

// Each heading is written, not just the sorted one, so the arrow disappears from the column sorted
// before.
void StakeholderListView::_update_headings() {
  for (const auto& column : COLUMNS) {
    tk_.call(tree_, "heading", column.key, "-text", model_.heading_text(column));
  }
}

void StakeholderListView::_refresh_tag_options() {
  const std::string& combo = _filter_widgets[static_cast<std::size_t>(FilterKey::tag)];
  std::vector<std::string> values{std::string(SEMUA)};
  for (auto& tag : model_.filter_choices(FilterKey::tag)) values.push_back(std::move(tag));
  tk_.call(combo, "configure", "-values", values);
  // Must follow set_items(), which may have dropped the tag filter. Setting the position from code
  // raises no <<ComboboxSelected>>, so this starts no extra render.
  tk_.call(combo, "current", model_.chosen_index(FilterKey::tag));
}

void StakeholderListView::_on_heading_click(std::string_view key) {
  model_.click_heading(key);
  render();
}

void StakeholderListView::_on_filter_change(FilterKey key) {
  const std::string& combo = _filter_widgets[static_cast<std::size_t>(key)];
  // The position decides, not the text: the first entry is "Semua" (all),
  // even when a real tag is called "Semua" too.
  const int index = tk_.call(combo, "current").to_int();
  const auto choices = model_.filter_choices(key);
  // Position 0 is the "all" entry and -1 means the text matches no entry; both clear the filter.
  // Position 2 stands for choices[1].
  if (index <= 0 || static_cast<std::size_t>(index) > choices.size()) {
    model_.set_filter(key, std::nullopt);
  } else {
    model_.set_filter(key, choices[static_cast<std::size_t>(index) - 1]);
  }
  render();
}

void StakeholderListView::_reset_filters() {
  model_.reset();
  // These calls raise no selection event, so the single render() below does the work for all the
  // filters together.
  for (const auto& combo : _filter_widgets) tk_.call(combo, "current", 0);
  render();
}

// Passes null when nothing is selected, so the listener also learns of a cleared selection.
void StakeholderListView::_on_tree_select() { on_select(selected_stakeholder()); }

void StakeholderListView::_on_double_click() {
  // The selected row counts, not the one under the pointer. A copy is
  // called: the command opens a modal form, during which anything may
  // assign a new one.
  const auto activate = on_activate;
  if (activate && selected_stakeholder()) activate();
}

std::vector<GuideBlock> StakeholderListView::guide_blocks() const {
  std::vector<GuideBlock> blocks{
      heading_block("Kolom tabel"),
      paragraph_block("Kolom Nama, Organisasi, dan Peran memuat identitas stakeholder. Kategori dan "
                      "Sikap memuat klasifikasi, sedangkan Pengaruh dan Kepentingan memuat nilai "
                      "skala 1\u20135."),
      paragraph_block("Kolom Kuadran menunjukkan hasil penempatan Power/Interest berdasarkan kedua "
                      "nilai tersebut."),
      heading_block("Filter & pengurutan"),
      paragraph_block("Filter Kuadran, Kategori, Sikap, dan Tag menyaring baris yang ditampilkan. "
                      "Klik judul kolom untuk mengurutkan, dan tombol Reset mengembalikan seluruh "
                      "filter."),
  };
  for (auto& block : scale_and_quadrant_blocks()) blocks.push_back(std::move(block));
  return blocks;
}

}  // namespace stakeholder_map::presentation::views

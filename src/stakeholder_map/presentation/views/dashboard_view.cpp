/*
 * Shows a project's totals, averages and distributions, and the names of its key players. The work
 * has two halves: free functions turn the service's statistics into a plain DashboardFigures
 * record without touching a widget, and the page writes that record into cards and bars. build()
 * creates the widgets and keeps pointers to them, so it has to run before render(), which computes
 * the figures afresh and hands them to apply(). The names line is also fitted again when its card
 * changes width, with the wrap width in names_wrap_ shared by both paths.
 */
#include "stakeholder_map/presentation/views/dashboard_view.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/text_fit.hpp"
#include "stakeholder_map/presentation/views/detail_panel.hpp"

namespace stakeholder_map::presentation::views {

namespace {

constexpr std::string_view EM_DASH = "\u2014";
constexpr std::string_view SCALE_HINT = "skala 1\u20135";
constexpr int NAMES_MIN_WRAP = 200;
// The names line shows no more lines than this, then counts the rest: a
// label that wraps thousands of names outgrows what X can draw.
constexpr std::size_t NAMES_MAX_LINES = 3;

// Turns a map of counts into an array in the order of enum_members, with 0 for a member the map
// lacks: a map holding only the third of four members with count 5 gives {0, 0, 5, 0}. The
// assertion stops the build when an enum gains or loses a member and N was not changed with it.
template <class Key, std::size_t N>
std::array<long long, N> counts_in_order(const std::map<Key, int>& counts) {
  std::array<long long, N> result{};
  const auto members = domain::enum_members<Key>();
  static_assert(members.size() == N);
  for (std::size_t i = 0; i < N; ++i) {
    const auto found = counts.find(members[i]);
    result[i] = found == counts.end() ? 0 : found->second;
  }
  return result;
}

// Keeps the order of the list. A key player without a name is shown as "?", so the line still
// accounts for that entry.
std::vector<std::string> key_player_names(const StakeholderList& stakeholders) {
  std::vector<std::string> names;
  for (const auto& s : stakeholders) {
    if (s->quadrant() != domain::Quadrant::KEY_PLAYER) continue;
    names.push_back(s->name.empty() ? "?" : s->name);
  }
  return names;
}

}  // namespace

// The share of `count` in `total` as a whole number without the percent sign. 3 of 8 is 37.5 and
// gives "38", while 1 of 8 is 12.5 and gives "12", because halves go to the even neighbour. A
// total of 0 is answered first, since 0/0 would be NaN, which has no defined conversion to an
// integer.
std::string whole_percent(long long count, std::size_t total) {
  if (total == 0) return "0";
  const double share = static_cast<double>(count) / static_cast<double>(total) * 100.0;
  // The default rounding mode sends exact halves to the even neighbour.
  return std::to_string(static_cast<long long>(std::nearbyint(share)));
}

std::string one_decimal(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

// The averages show a dash instead of a number, because 0 is not a value on the 1–5 scale and
// would read as a real rating.
DashboardFigures no_project_figures() {
  DashboardFigures figures;
  figures.total = {"0", ""};
  figures.key_players = {"0", "dari 0"};
  figures.influence = figures.interest = {std::string(EM_DASH), ""};
  return figures;
}

// Counts and averages come from `statistics`, the names from `stakeholders`; both must describe
// the same project, or the Key Player count and the names below it disagree.
DashboardFigures dashboard_figures(const application::ProjectStatistics& statistics,
                                   const StakeholderList& stakeholders) {
  DashboardFigures figures;
  const std::size_t total = statistics.total();
  figures.quadrants = counts_in_order<domain::Quadrant, 4>(statistics.by_quadrant());
  figures.categories = counts_in_order<domain::StakeholderCategory, 2>(statistics.by_category());
  figures.attitudes = counts_in_order<domain::Attitude, 4>(statistics.by_attitude());
  // One total serves the quadrant, category and attitude bars alike, so each bar is measured
  // against the whole project and not against the largest bar of its group.
  figures.bar_total = static_cast<long long>(total);
  // Relies on KEY_PLAYER being the first member in enum_members; reordering the enum would put
  // another quadrant's count on the Key Player card. With 3 of 8 the card reads "3" and "38% dari
  // total".
  const long long key_players = figures.quadrants[0];
  figures.total = {std::to_string(total), "stakeholder terdaftar"};
  figures.key_players = {std::to_string(key_players),
                         whole_percent(key_players, total) + "% dari total"};
  figures.influence = {one_decimal(statistics.avg_influence()), std::string(SCALE_HINT)};
  figures.interest = {one_decimal(statistics.avg_interest()), std::string(SCALE_HINT)};
  figures.key_player_names = key_player_names(stakeholders);
  return figures;
}

DashboardFigures dashboard_figures_of(const application::ProjectService& service) {
  // Without a project the service would refuse both questions.
  if (!service.has_project()) return no_project_figures();
  return dashboard_figures(service.statistics(), service.get_stakeholders());
}

// ------------------------------------------------------------------- page

std::string_view DashboardView::guide_intro() const {
  return "Dasbor merangkum kondisi stakeholder proyek pada satu tampilan: jumlah total, rata-rata "
         "nilai, serta sebaran kuadran, kategori, dan sikap.";
}

void DashboardView::build() {
  // build() runs inside create(), so the creator can assign the command only afterwards. The
  // button looks it up at each click, which lets it be set or replaced without rebuilding the
  // button.
  on_load_sample = nullptr;
  tk_.call("grid", "columnconfigure", path_, 0, "-weight", 1);
  // Row 0 holds the header, row 1 the statistic cards and row 2 the breakdown; only row 2 takes up
  // extra height.
  for (const int row : {0, 1, 2}) tk_.call("grid", "rowconfigure", path_, row, "-weight", row == 2 ? 1 : 0);
  header_ = build_page_header(
      tk_, path_, "Dasbor",
      "Ringkasan jumlah stakeholder, sebaran kuadran Power/Interest, kategori, dan sikap.");
  tk_.call("grid", header_.frame, "-row", 0, "-column", 0, "-sticky", "ew");
  auto& load_sample = IconButton::create(header_.actions, theme, [this] { _on_load_sample_clicked(); },
                                         {.glyph = glyph("star", tk_), .text = "Muat Contoh"});
  tk_.call("pack", load_sample.path(), "-side", "left", "-padx", tk::list(0, 8));
  add_guide_button(header_.actions, {{"-side", "left"}});
  build_stat_cards();
  build_breakdown();
}

void DashboardView::build_stat_cards() {
  const std::string stats = path_ + ".stats";
  tk_.call("ttk::frame", stats, "-style", "TFrame");
  tk_.call("grid", stats, "-row", 1, "-column", 0, "-sticky", "ew", "-pady", tk::list(16, 0));
  // Pairs the address of each member pointer with the card's title and accent colour, so the loop
  // below creates a card and stores it in its member in one step.
  const std::pair<StatCard**, std::pair<std::string_view, std::string_view>> cards[] = {
      {&_card_total, {"Total Stakeholder", theme.colors().primary}},
      {&_card_key, {"Key Player", quadrant_color(domain::Quadrant::KEY_PLAYER)}},
      {&_card_influence, {"Rata-rata Pengaruh", "#8b5cf6"}},
      {&_card_interest, {"Rata-rata Kepentingan", "#0ea5e9"}},
  };
  // Inner edges get 8 pixels on both sides, making 16 between neighbours, while the outer edges
  // get 0 so the cards line up with the page's other rows.
  const tk::Obj gaps[] = {tk::list(0, 8), 8, 8, tk::list(8, 0)};
  for (int column = 0; column < 4; ++column) {
    const auto& [field, look] = cards[column];
    *field = &StatCard::create(stats, theme, look.first, look.second);
    tk_.call("grid", "columnconfigure", stats, column, "-weight", 1, "-uniform", "stat");
    tk_.call("grid", (*field)->path(), "-row", 0, "-column", column, "-sticky", "nsew", "-padx",
             gaps[column]);
  }
}

void DashboardView::build_breakdown() {
  const std::string breakdown = path_ + ".breakdown";
  tk_.call("ttk::frame", breakdown, "-style", "TFrame");
  // Only east-west: the pair keeps its height and sits centred in the
  // extra height of row 2.
  tk_.call("grid", breakdown, "-row", 2, "-column", 0, "-sticky", "ew", "-pady", tk::list(16, 0));
  // The shared uniform group holds the columns to a strict 3:2 whatever their contents ask for:
  // 1000 pixels split into 600 and 400.
  tk_.call("grid", "columnconfigure", breakdown, 0, "-weight", 3, "-uniform", "bd");
  tk_.call("grid", "columnconfigure", breakdown, 1, "-weight", 2, "-uniform", "bd");
  build_quadrant_card(breakdown);
  build_composition_card(breakdown);
}

void DashboardView::build_quadrant_card(const std::string& parent) {
  const Palette& c = theme.colors();
  auto& card = RoundedCard::create(parent, theme);
  tk_.call("grid", card.path(), "-row", 0, "-column", 0, "-sticky", "nsew", "-padx",
           tk::list(0, 8));
  tk_.call("pack", card.label("Distribusi Kuadran", {.size = 11, .bold = true}), "-anchor", "w",
           "-pady", tk::list(0, 10));
  for (const auto& [quadrant, color] : QUADRANT_COLORS) {
    auto& row = BarRow::create(card.body(), theme, domain::short_label(quadrant), color);
    tk_.call("pack", row.path(), "-fill", "x", "-pady", 4);
    _quad_rows[quadrant] = &row;
  }
  const std::string separator = card.body() + ".separator";
  tk_.call("ttk::separator", separator, "-orient", "horizontal");
  tk_.call("pack", separator, "-fill", "x", "-pady", tk::list(10, 8));
  const std::string caption = card.body() + ".key_caption";
  tk_.call("label", caption, "-text", "Key Player", "-background", c.surface, "-foreground",
           quadrant_color(domain::Quadrant::KEY_PLAYER), "-font", ui_font(10, "bold"), "-anchor",
           "w");
  tk_.call("pack", caption, "-anchor", "w", "-pady", tk::list(0, 4));
  _key_player_names = card.body() + ".key_names";
  tk_.call("label", _key_player_names, "-text", "", "-background", c.surface, "-foreground",
           c.muted, "-font", ui_font(9), "-anchor", "w", "-justify", "left");
  tk_.call("pack", _key_player_names, "-fill", "x");
  // Beside the card's own handler, which fits the card to its body.
  names_rewrap_ = tk_.bind(card.body(), "<Configure>", {"%w"},
                           [this](const tk::Args& width) {
                             // A body 150 pixels wide still wraps at 200, one of 420 wraps at 420.
                             const int wrap = std::max(NAMES_MIN_WRAP, std::stoi(width.at(0)));
                             if (names_wrap_ == 0) {  // nothing rendered yet
                               // Parks the width in the label itself, where apply() reads it back
                               // for the first render. There are no names to fit yet.
                               tk_.call(_key_player_names, "configure", "-wraplength", wrap);
                             } else if (wrap != names_wrap_) {
                               // Reached only when the width differs from the last one used.
                               // Refitting can change the label's height, which resizes the body
                               // and raises <Configure> again; that event carries the same width
                               // and ends here without another refit.
                               show_key_players(wrap);
                             }
                           },
                           {.add = true});
}

void DashboardView::build_composition_card(const std::string& parent) {
  auto& card = RoundedCard::create(parent, theme);
  tk_.call("grid", card.path(), "-row", 0, "-column", 1, "-sticky", "nsew", "-padx",
           tk::list(8, 0));
  tk_.call("pack", card.label("Kategori", {.size = 11, .bold = true}), "-anchor", "w", "-pady",
           tk::list(0, 8));
  for (const auto category : domain::enum_members<domain::StakeholderCategory>()) {
    auto& row = BarRow::create(card.body(), theme, domain::label(category), theme.colors().primary);
    tk_.call("pack", row.path(), "-fill", "x", "-pady", 4);
    _category_rows[category] = &row;
  }
  const std::string separator = card.body() + ".separator";
  tk_.call("ttk::separator", separator, "-orient", "horizontal");
  tk_.call("pack", separator, "-fill", "x", "-pady", 10);
  tk_.call("pack", card.label("Sikap", {.size = 11, .bold = true}), "-anchor", "w", "-pady",
           tk::list(0, 8));
  for (const auto attitude : domain::enum_members<domain::Attitude>()) {
    // An attitude without a colour of its own gets the muted one, so its row is still drawn.
    const auto color = attitude_color(domain::enum_value(attitude)).value_or(theme.colors().muted);
    auto& row = BarRow::create(card.body(), theme, domain::label(attitude), color);
    tk_.call("pack", row.path(), "-fill", "x", "-pady", 4);
    _attitude_rows[attitude] = &row;
  }
}

// Draws from the service and not from _items, so the figures cover the whole open project whatever
// list show() was given.
void DashboardView::render() { apply(dashboard_figures_of(service)); }

void DashboardView::apply(const DashboardFigures& figures) {
  _card_total->set_value(figures.total.value, figures.total.hint);
  _card_key->set_value(figures.key_players.value, figures.key_players.hint);
  _card_influence->set_value(figures.influence.value, figures.influence.hint);
  _card_interest->set_value(figures.interest.value, figures.interest.hint);
  // Matches rows to values by position: the rows must iterate in the order of enum_members, which
  // is the order counts_in_order wrote. A missing row would shift the values after it onto the
  // wrong bars.
  const auto fill = [&](auto& rows, const auto& values) {
    std::size_t i = 0;
    for (auto& [member, row] : rows) row->set_value(values[i++], figures.bar_total);
  };
  fill(_quad_rows, figures.quadrants);
  fill(_category_rows, figures.categories);
  fill(_attitude_rows, figures.attitudes);
  key_players_ = figures.key_player_names;
  // Reuses the width last stored in the label. Before the card has been laid out this is Tk's
  // default of 0, which the minimum raises to 200.
  show_key_players(
      std::max(NAMES_MIN_WRAP, tk_.call(_key_player_names, "cget", "-wraplength").to_int()));
}

void DashboardView::show_key_players(int wrap_length) {
  // Both callers pass at least NAMES_MIN_WRAP, so from here on names_wrap_ is not 0, which tells
  // the resize handler that names have been rendered and need refitting.
  names_wrap_ = wrap_length;
  const int text_width = text_room(tk_, _key_player_names, wrap_length);
  const std::string text =
      key_players_.empty()
          ? std::string(EM_DASH)
          : joined_lines(fit_name_list(key_players_, text_width, NAMES_MAX_LINES,
                                       text_width_in(tk_, _key_player_names)));
  // Sets wrap length and text in one call, so the label is not laid out with new text at the old
  // width.
  tk_.call(_key_player_names, "configure", "-wraplength", wrap_length, "-text", text);
}

void DashboardView::_on_load_sample_clicked() {
  // The command replaces the project, which re-renders this page: call a
  // copy, so a new assignment meanwhile cannot pull it away mid-call.
  const auto command = on_load_sample;
  if (command) command();
}

std::vector<GuideBlock> DashboardView::guide_blocks() const {
  std::vector<GuideBlock> blocks{
      heading_block("Apa yang ditampilkan"),
      paragraph_block("Kartu statistik di bagian atas menunjukkan total stakeholder, jumlah Key "
                      "Player beserta porsinya, serta rata-rata pengaruh dan kepentingan pada "
                      "skala 1\u20135."),
      paragraph_block("Kartu Distribusi Kuadran memperlihatkan sebaran stakeholder pada empat "
                      "kuadran Power/Interest, sedangkan kartu Kategori memuat komposisi kategori "
                      "dan sikap."),
      heading_block("Mencoba dengan data contoh"),
      paragraph_block("Tombol Muat Contoh membuat satu proyek berisi sepuluh stakeholder "
                      "pemerintahan contoh beserta penilaian dan rencana engagement-nya. Proyek "
                      "itu langsung menjadi proyek aktif sehingga seluruh halaman dapat dilihat "
                      "dalam keadaan terisi; isinya boleh disunting atau dihapus."),
  };
  // The shared explanation of scale and quadrants follows the page's own blocks. The list is
  // therefore not empty, and build() always gets its guide button.
  for (auto& block : scale_and_quadrant_blocks()) blocks.push_back(std::move(block));
  return blocks;
}

}  // namespace stakeholder_map::presentation::views

/*
 * Checks what the list page works out without a window. ListModel takes the stakeholders through
 * set_items(), and set_filter() and click_heading() change which are shown and in what order;
 * displayed_positions() then gives their indexes into the full list. Further tests cover the text
 * of a row, the choices of each filter, and the arithmetic that decides how many filters share a
 * row of the filter bar. The expected orders and counts lean on sample(), so a change there
 * reaches many tests.
 */
#include "stakeholder_map/presentation/views/list_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sd = stakeholder_map::domain;
namespace sv = stakeholder_map::presentation::views;

namespace {

using List = sv::StakeholderList;
using Names = std::vector<std::string>;

std::shared_ptr<sd::Stakeholder> make(sd::StakeholderFields fields) {
  return std::make_shared<sd::Stakeholder>(std::move(fields));
}

// Five stakeholders chosen so that every column has ties; "ana" and "Ana"
// are equal in every column (their names fold alike), so they show whether
// equal rows keep the given order.
List sample() {
  using sd::Attitude;
  using sd::StakeholderCategory;
  // The scores put one or two in each quadrant: budi (2, 4) Keep Informed, Adi (4, 4) Key Player,
  // Citra (2, 1) Monitor, and ana and Ana (4, 2) Keep Satisfied.
  return {
      make({.name = "budi", .category = StakeholderCategory::EXTERNAL,
            .attitude = Attitude::SUPPORTER, .organization = "Dinas B", .role = "Kepala",
            .influence = 2, .interest = 4}),
      make({.name = "Adi", .category = StakeholderCategory::INTERNAL,
            .attitude = Attitude::BLOCKER, .influence = 4, .interest = 4}),
      make({.name = "Citra", .category = StakeholderCategory::EXTERNAL,
            .attitude = Attitude::NEUTRAL, .organization = "dinas a", .role = "Staf",
            .influence = 2, .interest = 1}),
      make({.name = "ana", .category = StakeholderCategory::INTERNAL,
            .attitude = Attitude::UNKNOWN, .organization = "Dinas B", .role = "kepala",
            .influence = 4, .interest = 2}),
      make({.name = "Ana", .category = StakeholderCategory::INTERNAL,
            .attitude = Attitude::UNKNOWN, .organization = "dinas b", .role = "KEPALA",
            .influence = 4, .interest = 2}),
  };
}

// The names of the shown rows, in display order.
Names shown(const sv::ListModel& model) {
  Names names;
  // Positions count in the full list, not among the shown rows, so they must be looked up in
  // all_items().
  for (const auto i : model.displayed_positions()) names.push_back(model.all_items()[i]->name);
  return names;
}

struct SortCase {
  const char* column;
  Names ascending;
  Names descending;
};

class ListSort : public ::testing::TestWithParam<SortCase> {};

// Descending is not the reverse of ascending: "ana" stands before "Ana" both times. Reversing the
// sorted list would swap them.
TEST_P(ListSort, BothDirectionsKeepEqualRowsInGivenOrder) {
  const auto& c = GetParam();
  sv::ListModel model;
  model.set_items(sample());
  model.click_heading(c.column);
  EXPECT_EQ(shown(model), c.ascending);
  model.click_heading(c.column);
  EXPECT_EQ(shown(model), c.descending);
}

// Ties in other columns go by folded name in the direction of the sort. In "organization" budi,
// ana and Ana all fold to "dinas b": ascending gives ana, Ana, budi, although budi was given
// first, and descending gives budi, ana, Ana.
INSTANTIATE_TEST_SUITE_P(
    EveryColumn, ListSort,
    ::testing::Values(
        SortCase{"name", {"Adi", "ana", "Ana", "budi", "Citra"},
                 {"Citra", "budi", "ana", "Ana", "Adi"}},
        // An empty organisation or role sorts as the empty text: first
        // ascending, last descending.
        SortCase{"organization", {"Adi", "Citra", "ana", "Ana", "budi"},
                 {"budi", "ana", "Ana", "Citra", "Adi"}},
        SortCase{"role", {"Adi", "ana", "Ana", "budi", "Citra"},
                 {"Citra", "budi", "ana", "Ana", "Adi"}},
        // Eksternal before Internal, by the Indonesian label.
        SortCase{"category", {"budi", "Citra", "Adi", "ana", "Ana"},
                 {"ana", "Ana", "Adi", "Citra", "budi"}},
        // Belum diketahui, Netral, Pendukung, Penghambat.
        SortCase{"attitude", {"ana", "Ana", "Citra", "budi", "Adi"},
                 {"Adi", "budi", "Citra", "ana", "Ana"}},
        // Equal scores by folded name: ascending A to Z, descending Z to A.
        SortCase{"influence", {"budi", "Citra", "Adi", "ana", "Ana"},
                 {"ana", "Ana", "Adi", "Citra", "budi"}},
        SortCase{"interest", {"Citra", "ana", "Ana", "Adi", "budi"},
                 {"budi", "Adi", "ana", "Ana", "Citra"}},
        // Keep Informed, Keep Satisfied, Key Player, Monitor.
        SortCase{"quadrant", {"budi", "ana", "Ana", "Adi", "Citra"},
                 {"Citra", "Adi", "ana", "Ana", "budi"}}),
    [](const auto& info) { return std::string(info.param.column); });

TEST(ListSortText, FoldsFullyAndComparesCodePointsWithoutLocale) {
  sv::ListModel model;
  // "STRASSE" and "straße" fold alike, so they keep their order; "Éva"
  // sorts after "zed" because U+00E9 comes after "z".
  model.set_items({make({.name = "straße"}), make({.name = "Éva"}), make({.name = "zed"}),
                   make({.name = "STRASSE"}), make({.name = "😀 emoji"})});
  model.click_heading("name");
  // The sharp s folds to "ss", which plain lower-casing would not do. The emoji comes last because
  // its code point is the highest.
  EXPECT_EQ(shown(model), (Names{"straße", "STRASSE", "zed", "Éva", "😀 emoji"}));
}

TEST(ListSortState, ClicksCycleAndHeadingsCarryOneArrow) {
  sv::ListModel model;
  model.set_items(sample());
  for (const auto& column : sv::COLUMNS) {
    EXPECT_EQ(model.heading_text(column), column.heading);
  }
  model.click_heading("influence");
  model.click_heading("influence");
  for (const auto& column : sv::COLUMNS) {
    EXPECT_EQ(model.heading_text(column),
              column.key == "influence" ? "Pengaruh \u25BC" : std::string(column.heading));
  }
  // The third click goes back to ascending, not to unsorted; only reset() removes the sort.
  model.click_heading("influence");
  EXPECT_FALSE(model.sort_desc());
  // Index 5 counts from zero: name, organisation, role, category, attitude, influence.
  EXPECT_EQ(model.heading_text(sv::COLUMNS[5]), "Pengaruh \u25B2");
  // Another heading starts ascending.
  model.click_heading("name");
  // Leaves "name" descending, so the click on "role" shows that the direction isn't carried over.
  model.click_heading("name");
  model.click_heading("role");
  EXPECT_EQ(model.sort_key(), "role");
  EXPECT_FALSE(model.sort_desc());
  // An unknown column is refused with an exception, not ignored.
  EXPECT_THROW(model.click_heading("nope"), std::out_of_range);
}

struct FilterCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores. That is why the second attitude case has a name of its own.
  const char* what;
  sv::FilterKey key;
  const char* value;
  Names expected;
  const char* count;
};

class ListFilterRule : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ListFilterRule, ShowsMatchingRowsInGivenOrderWithCount) {
  const auto& c = GetParam();
  sv::ListModel model;
  model.set_items(sample());
  model.set_filter(c.key, std::string(c.value));
  const Names names = shown(model);
  EXPECT_EQ(names, c.expected);
  // The caller passes the number of shown rows; the total comes from the model.
  EXPECT_EQ(model.count_text(names.size()), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFilterRule,
    ::testing::Values(
        FilterCase{"quadrant", sv::FilterKey::quadrant, "Keep Satisfied", {"ana", "Ana"},
                   "2 dari 5 stakeholder"},
        FilterCase{"category", sv::FilterKey::category, "Eksternal", {"budi", "Citra"},
                   "2 dari 5 stakeholder"},
        FilterCase{"attitude", sv::FilterKey::attitude, "Penghambat", {"Adi"},
                   "1 dari 5 stakeholder"},
        // Texts compare exactly: a lower-case label matches nothing.
        FilterCase{"attitude_case", sv::FilterKey::attitude, "penghambat", {},
                   "0 dari 5 stakeholder"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ListFilters, CombineAndReturnToAllWithoutAChoice) {
  sv::ListModel model;
  model.set_items(sample());
  model.set_filter(sv::FilterKey::category, "Internal");
  model.set_filter(sv::FilterKey::quadrant, "Key Player");
  // Filters must all match: Internal leaves Adi, ana and Ana, and Key Player then leaves Adi.
  EXPECT_EQ(shown(model), Names{"Adi"});
  // No value means no filter. Clearing one leaves the others in force.
  model.set_filter(sv::FilterKey::quadrant, std::nullopt);
  EXPECT_EQ(shown(model), (Names{"Adi", "ana", "Ana"}));
  model.set_filter(sv::FilterKey::category, std::nullopt);
  EXPECT_EQ(model.count_text(shown(model).size()), "5 stakeholder");
}

TEST(ListFilters, FiltersThatLetAllPassCountWithoutDari) {
  sv::ListModel model;
  List twelve;
  for (int i = 0; i < 12; ++i) {
    // Appended in place: GCC 12 warns (falsely) on a literal plus a string.
    std::string name = "S";
    name += std::to_string(i);
    twelve.push_back(make({.name = name}));
  }
  model.set_items(twelve);
  model.set_filter(sv::FilterKey::category, "Internal");
  // The wording depends on the numbers, not on whether a filter is set: Internal is the default
  // category, so all twelve pass and "dari" is left out.
  EXPECT_EQ(model.count_text(shown(model).size()), "12 stakeholder");
  // The category filter is still set here, yet an empty list reads "0 stakeholder" and not "0 dari
  // 0".
  model.set_items({});
  EXPECT_EQ(model.count_text(0), "0 stakeholder");
  EXPECT_TRUE(model.filter_choices(sv::FilterKey::tag).empty());
}

TEST(ListTags, OfferedDistinctByExactTextInFoldedOrder) {
  sv::ListModel model;
  model.set_items({make({.name = "A", .tags = {"dana", "Budaya"}}),
                   make({.name = "B", .tags = {"air", "dana", "tani"}}),
                   make({.name = "C", .tags = {"Tani"}})});
  // "dana" is given twice and offered once. "Tani" and "tani" differ as text, so both are offered;
  // they fold alike, and the capital comes first by code point although "tani" was given first.
  EXPECT_EQ(model.filter_choices(sv::FilterKey::tag),
            (Names{"air", "Budaya", "dana", "Tani", "tani"}));
  model.set_filter(sv::FilterKey::tag, "Tani");
  EXPECT_EQ(shown(model), Names{"C"});
  // "Tani" is at index 3 of the choices, and the entry for "all" in front of them makes it 4.
  EXPECT_EQ(model.chosen_index(sv::FilterKey::tag), 4u);
}

TEST(ListTags, ARealTagNamedSemuaCanBeChosen) {
  sv::ListModel model;
  model.set_items({make({.name = "A", .tags = {"Semua"}}), make({.name = "B"})});
  // The filter holds the tag's text, while "all" is the absence of a value, so a tag that happens
  // to read "Semua" is still a real choice.
  model.set_filter(sv::FilterKey::tag, "Semua");
  EXPECT_EQ(shown(model), Names{"A"});
  EXPECT_EQ(model.chosen_index(sv::FilterKey::tag), 1u);
}

TEST(ListTags, AChosenTagThatDisappearsFallsBackToAll) {
  sv::ListModel model;
  auto tagged = make({.name = "A", .tags = {"air"}});
  auto other = make({.name = "B", .tags = {"dana"}});
  model.set_items({tagged, other});
  model.set_filter(sv::FilterKey::tag, "dana");
  // The same items again: a chosen tag that is still present must survive a refresh.
  model.set_items({tagged, other});
  EXPECT_EQ(model.filter(sv::FilterKey::tag), "dana");
  model.set_filter(sv::FilterKey::tag, "air");
  // Nobody carries "air" any more. Keeping the filter would show an empty list with no entry left
  // to match the choice.
  model.set_items({other});
  EXPECT_EQ(model.filter(sv::FilterKey::tag), std::nullopt);
  EXPECT_EQ(model.chosen_index(sv::FilterKey::tag), 0u);
  EXPECT_EQ(shown(model), Names{"B"});
}

TEST(ListReset, ClearsFiltersAndSortBackToGivenOrder) {
  sv::ListModel model;
  model.set_items(sample());
  model.set_filter(sv::FilterKey::quadrant, "Keep Satisfied");
  model.click_heading("name");
  model.click_heading("name");
  model.reset();
  // The order given to set_items(), which the model has to keep while a sort is on.
  EXPECT_EQ(shown(model), (Names{"budi", "Adi", "Citra", "ana", "Ana"}));
  EXPECT_EQ(model.sort_key(), std::nullopt);
  for (const auto& filter : sv::FILTERS) EXPECT_EQ(model.chosen_index(filter.key), 0u);
}

// The order is part of the contract, since a combobox entry is picked by its index. Tags have no
// fixed list; their choices come from the items.
TEST(ListFilterValues, EnumerationLabelsInDeclarationOrder) {
  EXPECT_EQ(sv::filter_values(sv::FilterKey::quadrant),
            (Names{"Key Player", "Keep Satisfied", "Keep Informed", "Monitor"}));
  EXPECT_EQ(sv::filter_values(sv::FilterKey::category), (Names{"Internal", "Eksternal"}));
  EXPECT_EQ(sv::filter_values(sv::FilterKey::attitude),
            (Names{"Pendukung", "Netral", "Penghambat", "Belum diketahui"}));
}

TEST(ListRow, EmptyOrganisationAndRoleShowDashAndScoresStayNumbers) {
  const auto s = make({.name = "Adi", .category = sd::StakeholderCategory::EXTERNAL,
                       .attitude = sd::Attitude::SUPPORTER, .influence = 2, .interest = 4});
  // The dash is for display only; sorting treats the same empty organisation as empty text.
  const auto row = sv::row_values(*s);
  EXPECT_EQ(row.organization, "\u2014");
  EXPECT_EQ(row.role, "\u2014");
  EXPECT_EQ(row.category, "Eksternal");
  EXPECT_EQ(row.attitude, "Pendukung");
  EXPECT_EQ(row.influence, 2);
  EXPECT_EQ(row.interest, 4);
  EXPECT_EQ(row.quadrant, "Keep Informed");
  // The tag is the quadrant's label in lower case with underscores, the form used for the table's
  // colour tags.
  EXPECT_EQ(sv::row_tag(*s), "keep_informed");
}

}  // namespace

namespace {

// The widths the sample font gives: captions Kuadran, Kategori, Sikap, Tag,
// comboboxes 9 characters wide, and Reset. In one row the bar wants 709
// pixels, at least 603 narrowed; in two rows 420 and 366; one filter a row
// 252 and 224.
const sv::FilterBarWidths SAMPLE_WIDTHS{.captions = {55, 54, 36, 25}, .combos = {102, 102, 102, 102}, .reset = 81};

// The widest arrangement that fits with narrowed comboboxes wins, and narrowing happens only if
// the natural widths don't fit. 708 is one pixel short of 709, so four stay in a row, narrowed.
// 602 is one short of 603, so the bar wraps to two a row, whose natural 420 fits without
// narrowing. Below 224 nothing smaller is left, so one narrowed filter a row is also the answer
// for 100.
TEST(FilterBarLayout, KeepsOneRowNarrowingTheComboboxesBeforeItWraps) {
  struct Case {
    int available;
    std::size_t per_row;
    bool narrowed;
  };
  const Case cases[] = {
      {1500, 4, false}, {709, 4, false}, {708, 4, true}, {682, 4, true},  // 682: a 1320-pixel window
      {603, 4, true},   {602, 2, false}, {420, 2, false}, {419, 2, true},
      {402, 2, true},  // a window at its minimum width
      {366, 2, true},   {365, 1, false}, {224, 1, true},  {100, 1, true},
  };
  for (const auto& [available, per_row, narrowed] : cases) {
    EXPECT_EQ(sv::fit_filter_bar(available, SAMPLE_WIDTHS), (sv::FilterBarLayout{per_row, narrowed})) << available;
  }
}

// Two filters a row make five columns: caption, combobox, caption, combobox, Reset. Their natural
// widths are 59, 110, 58, 112 and 81, together 420. With both comboboxes at their least width of
// 84 the sum is 366.
TEST(FilterBarLayout, ColumnsTakeTheirWidestWidgetWithItsGap) {
  const auto two_rows = sv::filter_bar_columns(SAMPLE_WIDTHS, 2);
  ASSERT_EQ(two_rows.size(), 5u);
  // The wider caption decides: 55 for Kuadran against 36 for Sikap, plus a gap of 4.
  EXPECT_EQ(two_rows[0].natural, 59);   // Kuadran over Sikap
  EXPECT_EQ(two_rows[3].natural, 112);  // Tag's combobox, 10 pixels before Reset
  EXPECT_EQ(two_rows[3].minimum, sv::FILTER_COMBO_MIN_COLUMN);
  EXPECT_EQ(two_rows[2].minimum, two_rows[2].natural);  // captions never narrow
  EXPECT_EQ(two_rows[4].natural, 81);
  // A combobox narrower than the least a column narrows to keeps its width.
  sv::FilterBarWidths narrow = SAMPLE_WIDTHS;
  narrow.combos = {60, 60, 60, 60};
  // 60 plus the gap of 8. Using the usual least width here would make the minimum larger than the
  // natural width.
  EXPECT_EQ(sv::filter_bar_columns(narrow, 4)[1].minimum, 68);
}

// A filter's row is its index divided by the filters per row, and its caption's column is twice
// the remainder, since each filter takes two columns. Filter 3 with two a row lands in row 1,
// column 2. Reset shares the last filter's row, in the column after all the pairs: column 4 with
// two a row.
TEST(FilterBarLayout, ResetFollowsTheLastFilterInItsRow) {
  EXPECT_EQ(sv::filter_caption_cell(3, 4), (sv::FilterBarCell{0, 6}));
  EXPECT_EQ(sv::filter_caption_cell(3, 2), (sv::FilterBarCell{1, 2}));
  EXPECT_EQ(sv::filter_caption_cell(2, 1), (sv::FilterBarCell{2, 0}));
  EXPECT_EQ(sv::reset_cell(4), (sv::FilterBarCell{0, 8}));
  EXPECT_EQ(sv::reset_cell(2), (sv::FilterBarCell{1, 4}));
  EXPECT_EQ(sv::reset_cell(1), (sv::FilterBarCell{3, 2}));
}

}  // namespace

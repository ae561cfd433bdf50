/*
 * Drives the stakeholder list page in a live Tk window and reads back what its widgets show after
 * show(), select(), heading clicks and filter choices. The fixture's build() creates the page, and
 * helpers reach the table and comboboxes through Tcl commands on their paths. Tk delivers events
 * and redraws later, so pump() has to run between an action and a check that depends on them.
 * Selections the page passes to its callback gather in reported_, which tests clear first to see
 * just what the next step causes.
 */
#include "stakeholder_map/presentation/views/list_view.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "support/fake_ports.hpp"
#include "support/tk_fixture.hpp"

namespace sa = stakeholder_map::application;
namespace sd = stakeholder_map::domain;
namespace sp = stakeholder_map::presentation;
namespace sv = stakeholder_map::presentation::views;

namespace {

using Names = std::vector<std::string>;

// Shared pointers let the tests compare by identity, which tells two stakeholders apart even when
// their ids are equal.
std::shared_ptr<sd::Stakeholder> make(sd::StakeholderFields fields) {
  return std::make_shared<sd::Stakeholder>(std::move(fields));
}

class ListViewGui : public sandikar_test::TkTest {
 protected:
  // The theme is applied before the page exists, so the page is built with its colours. The
  // callback captures the fixture and appends to reported_, where a null entry means that nothing
  // is selected.
  sv::StakeholderListView& build(std::string_view theme_name = "terang") {
    theme_.apply(theme_name);
    tk().call("wm", "geometry", ".", "1150x640");
    auto& page = sv::BaseView::create<sv::StakeholderListView>(
        ".", service_, theme_, [this](const sv::StakeholderPtr& s) { reported_.push_back(s); });
    tk().call("pack", page.path(), "-fill", "both", "-expand", 1);
    pump();
    return page;
  }

  // The name column of every row, top to bottom.
  Names rows(const sv::StakeholderListView& page) {
    Names names;
    // The empty item id names the root of the table, whose children come in display order, so the
    // result reflects both sorting and filtering.
    for (const auto& row : tk().call(page.tree(), "children", "").to_strings()) {
      names.push_back(tk().call(page.tree(), "set", row, "name").str());
    }
    return names;
  }

  std::string heading(const sv::StakeholderListView& page, std::string_view column) {
    return tk().call(page.tree(), "heading", column, "-text").str();
  }

  void click_heading(const sv::StakeholderListView& page, std::string_view column) {
    // Runs the script behind the heading instead of generating a mouse click, so no coordinates
    // are needed and the column need not be in view.
    tk().call(tk().call(page.tree(), "heading", column, "-command").str());
    pump();
  }

  std::string count(const sv::StakeholderListView& page) {
    // The header's path is looked up by its place in the grid. The answer is used as a path as it
    // stands, so row 0 must hold exactly one widget.
    const std::string header = tk().call("grid", "slaves", page.path(), "-row", 0).str();
    return cget(header + ".actions.count", "-text");
  }

  std::string combo(const sv::StakeholderListView& page, std::string_view filter) {
    return page.path() + ".filters." + std::string(filter);
  }

  // Picks entry `index` of a filter as the user would.
  void choose(const sv::StakeholderListView& page, std::string_view filter, int index) {
    // Setting "current" from a script doesn't raise <<ComboboxSelected>>, so the event is
    // generated by hand; without it the page would not learn of the choice. Index 0 is "Semua", so
    // the values themselves start at 1.
    tk().call(combo(page, filter), "current", index);
    tk().call("event", "generate", combo(page, filter), "<<ComboboxSelected>>");
    pump();
  }

  sv::StakeholderPtr selected_in_tree(const sv::StakeholderListView& page) {
    return page.selected_stakeholder();
  }

  // Needs the interpreter from tk(), which is there because the base class is constructed before
  // these members.
  sp::ThemeManager theme_{tk()};
  sa::ProjectService service_{std::make_shared<sandikar_test::FakeProjectRepository>()};
  std::vector<sv::StakeholderPtr> reported_;
};

// Until the first show() the count is blank, not "0 stakeholder", which is kept for a list that
// was shown and is empty.
TEST_F(ListViewGui, BeforeTheFirstShowNothingIsShown) {
  auto& page = build();
  EXPECT_TRUE(rows(page).empty());
  EXPECT_EQ(count(page), "");
  EXPECT_EQ(heading(page, "influence"), "Pengaruh");
  EXPECT_EQ(tk().call(combo(page, "tag"), "cget", "-values").to_strings(), Names{"Semua"});
}

TEST_F(ListViewGui, RowsCarryValuesAndTheirQuadrantColour) {
  auto& page = build();
  // The first leaves out organisation and role and gets dashes. The second leaves out category and
  // attitude and gets the defaults, Internal and "Belum diketahui".
  page.show({make({.name = "Adi", .category = sd::StakeholderCategory::EXTERNAL,
                   .attitude = sd::Attitude::SUPPORTER, .influence = 4, .interest = 5}),
             make({.name = "[exec rm -rf ~] 😀", .organization = "Dinas", .role = "Staf",
                   .influence = 1, .interest = 2})});
  pump();
  const auto ids = tk().call(page.tree(), "children", "").to_strings();
  // Stops here on a wrong count, because the ids are indexed below.
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(tk().call(page.tree(), "item", ids[0], "-values").to_strings(),
            (Names{"Adi", "\u2014", "\u2014", "Eksternal", "Pendukung", "4", "5", "Key Player"}));
  EXPECT_EQ(tk().call(page.tree(), "item", ids[1], "-values").to_strings(),
            (Names{"[exec rm -rf ~] 😀", "Dinas", "Staf", "Internal", "Belum diketahui", "1", "2",
                   "Monitor"}));
  // The colour sits on a tag named after the quadrant, not on the row itself. Influence 4 and
  // interest 5 make a Key Player, so the row carries "key_player" and takes that tag's foreground.
  EXPECT_EQ(tk().call(page.tree(), "item", ids[0], "-tags").to_strings(), Names{"key_player"});
  EXPECT_EQ(tk().call(page.tree(), "tag", "configure", "key_player", "-foreground").str(),
            "#e11d48");
  EXPECT_EQ(tk().call(page.tree(), "tag", "configure", "monitor", "-foreground").str(), "#10b981");
  EXPECT_EQ(count(page), "2 stakeholder");
  EXPECT_EQ(page.items().size(), 2u);
}

TEST_F(ListViewGui, HeadingClicksSortWithOneArrowAndKeepTheSelection) {
  auto& page = build();
  sa::create_sample_project(service_);
  page.show(service_.get_stakeholders());
  pump();
  page.select(service_.get_stakeholders()[3]->id);
  pump();
  reported_.clear();
  click_heading(page, "name");
  // Case folded: "Paguyuban" comes before "PT".
  const Names ascending{"Aliansi Warga Peduli Lahan Arunika",
                        "Badan Keuangan dan Aset Daerah Kota Arunika",
                        "Camat Arunika Timur",
                        "Dr. Bambang Sasmita Adiwangsa, M.Si.",
                        "Harian Warta Arunika",
                        "Ir. Sri Rahayuningsih, M.T.",
                        "Paguyuban Warga Tepian Sungai Arunika",
                        "Prof. Dr. Agus Prasetyawan, S.E., M.Ec.",
                        "PT Rancang Prima Konsultindo",
                        "Rina Kusumawardhani, S.T., M.P.W.K."};
  EXPECT_EQ(rows(page), ascending);
  EXPECT_EQ(heading(page, "name"), "Nama \u25B2");
  click_heading(page, "name");
  // An exact mirror only because no two names here are equal; equal rows would keep their order in
  // both directions.
  EXPECT_EQ(rows(page), Names(ascending.rbegin(), ascending.rend()));
  EXPECT_EQ(heading(page, "name"), "Nama \u25BC");
  // The arrow belongs to the sorted column alone, so the others must show their bare text.
  for (const auto& column : sv::COLUMNS) {
    if (column.key != "name") {
      EXPECT_EQ(heading(page, column.key), column.heading);
    }
  }
  // Sorting moves the row but must not change who is selected; the comparison is by pointer.
  EXPECT_EQ(page.selected_stakeholder(), service_.get_stakeholders()[3]);
  click_heading(page, "name");
  EXPECT_EQ(rows(page), ascending);  // never back to unsorted
}

TEST_F(ListViewGui, SelectionSurvivesARenderAndReportsTheFreshStakeholder) {
  auto& page = build();
  sa::create_sample_project(service_);
  page.show(service_.get_stakeholders());
  auto target = service_.get_stakeholders()[2];
  page.select(target->id);
  pump();
  ASSERT_EQ(reported_.back(), target);
  // The scroll position before the edit, compared as text once the page has been shown again.
  const auto top = tk().call(page.tree(), "yview").str();
  // An edit replaces the values; the page is shown the project again.
  service_.update_stakeholder(target->id, {.name = "Nama Baru", .influence = 1, .interest = 1});
  reported_.clear();
  page.show(service_.get_stakeholders());
  pump();
  EXPECT_EQ(page.selected_stakeholder(), target);
  // Arrow keys start from the focused item, so after a render the focus has to lie on the selected
  // row, not just the selection.
  EXPECT_EQ(tk().call(page.tree(), "focus").str(),
            tk().call(page.tree(), "selection").to_strings().at(0));
  EXPECT_EQ(tk().call(page.tree(), "set", tk().call(page.tree(), "focus"), "name").str(),
            "Nama Baru");
  EXPECT_EQ(tk().call(page.tree(), "yview").str(), top);
  ASSERT_FALSE(reported_.empty());
  // The number of reports is left open, but none may be null: a passing "no selection" during the
  // render would clear whatever listens to it.
  for (const auto& s : reported_) EXPECT_EQ(s, target);
}

// Null is reported when the selected row disappears and when there are no rows at all, even if
// nothing was selected before. Rows without a selection cause no report.
TEST_F(ListViewGui, ReportsNoSelectionWhenItsRowIsGoneOrNothingIsShown) {
  auto& page = build();
  sa::create_sample_project(service_);
  auto all = service_.get_stakeholders();
  page.show(all);
  pump();
  // Nothing selected, rows shown: nothing reported.
  EXPECT_TRUE(reported_.empty());
  page.select(all[0]->id);
  pump();
  reported_.clear();
  // The search leaves the selected stakeholder out.
  page.show({all[1], all[2]});
  pump();
  ASSERT_FALSE(reported_.empty());
  EXPECT_EQ(reported_.back(), nullptr);
  EXPECT_EQ(page.selected_stakeholder(), nullptr);
  // Nothing selected and nothing to show (the project closed).
  reported_.clear();
  page.show({});
  pump();
  ASSERT_FALSE(reported_.empty());
  EXPECT_EQ(reported_.back(), nullptr);
  EXPECT_EQ(count(page), "0 stakeholder");
}

TEST_F(ListViewGui, SelectScrollsToItsRowAndIgnoresHiddenStakeholders) {
  auto& page = build();
  sv::StakeholderList many;
  // Influence runs through 1 to 5 over and over. Two hundred rows are far more than the window can
  // hold, so the target starts out of view.
  for (int i = 0; i < 200; ++i) {
    many.push_back(make({.name = "Orang " + std::to_string(i), .influence = 1 + i % 5}));
  }
  page.show(many);
  pump();
  page.select(many[190]->id);
  pump();
  const std::string row = tk().call(page.tree(), "focus").str();
  EXPECT_EQ(page.selected_stakeholder(), many[190]);
  // The table's "bbox" is empty for a row that isn't visible, which makes it a test of scrolling.
  EXPECT_FALSE(tk().call(page.tree(), "bbox", row).str().empty()) << "scrolled into view";
  ASSERT_EQ(reported_.back(), many[190]);
  // Filtered out (influence 1 only): select() changes nothing.
  choose(page, "quadrant", 4);  // Monitor
  // Drops what the filter choice itself may have reported, so anything found below comes from
  // select().
  reported_.clear();
  page.select(many[191]->id);
  page.select("no such id");
  pump();
  EXPECT_TRUE(reported_.empty());
}

TEST_F(ListViewGui, DoubleClickActivatesOnlyWithASelection) {
  auto& page = build();
  auto first = make({.name = "Adi"});
  auto second = make({.name = "Budi"});
  page.show({first, second});
  pump();
  int activations = 0;
  // The callback gets no argument; whoever handles it asks the page for the selected stakeholder.
  page.on_activate = [&] { ++activations; };
  // Below the two rows, where no row lies.
  const int below = tk().call("winfo", "height", page.tree()).to_int() - 10;
  // Two presses 10 ms apart; pairs far apart in event time, so no third
  // press joins a pair.
  int time = 100000;
  const auto double_click = [&] {
    // The first pair presses at 110005 and 110015 and releases at 110010 and 110020. The jump of
    // 10000 ms before each pair is far beyond the time in which Tk joins presses into a double or
    // triple click.
    time += 10000;
    for (int i = 0; i < 2; ++i) {
      for (const char* event : {"<ButtonPress-1>", "<ButtonRelease-1>"}) {
        tk().call("event", "generate", page.tree(), event, "-x", 30, "-y", below, "-time", time += 5);
      }
    }
    pump();
  };
  double_click();
  EXPECT_EQ(activations, 0);
  page.select(second->id);
  pump();
  // Anywhere in the table: the selected row counts.
  double_click();
  EXPECT_EQ(activations, 1);
  // Clicking the empty area must not clear the selection either.
  EXPECT_EQ(page.selected_stakeholder(), second);
}

TEST_F(ListViewGui, RepeatedBlankAndListSyntaxIdsRenderEveryRow) {
  auto& page = build();
  // A Tk table refuses a second item with the same id, so rows can't simply use the stakeholder's
  // id as their item id.
  auto first = make({.name = "Pertama", .id = "dup"});
  auto second = make({.name = "Kedua", .id = "dup"});
  // The empty id already names the table's root, which makes it another id that can't stand for a
  // row.
  auto blank = make({.name = "Kosong", .id = ""});
  // The blanks and the unmatched brace would break a Tcl list if the id went into one unquoted.
  auto spaced = make({.name = "Berspasi", .id = "a b {c"});
  page.show({first, second, blank, spaced});
  pump();
  EXPECT_EQ(rows(page), (Names{"Pertama", "Kedua", "Kosong", "Berspasi"}));
  page.select("a b {c");
  pump();
  EXPECT_EQ(page.selected_stakeholder(), spaced);
  EXPECT_EQ(reported_.back(), spaced);
  page.select("dup");
  // Swaps the two stakeholders that share an id. The selection is found again by id, so it moves
  // from the first object to the second.
  page.show({second, first, blank, spaced});
  pump();
  // Kept by id, first match.
  EXPECT_EQ(page.selected_stakeholder(), second);
  page.select("");
  pump();
  EXPECT_EQ(page.selected_stakeholder(), blank);
}

TEST_F(ListViewGui, FiltersNarrowCountAndResetClearsThemWithTheSort) {
  auto& page = build();
  sa::create_sample_project(service_);
  const auto all = service_.get_stakeholders();
  page.show(all);
  pump();
  const Names given = rows(page);
  // The count names both numbers as soon as a filter hides rows: 1 shown of 10.
  choose(page, "category", 1);  // Internal
  EXPECT_EQ(rows(page).size(), 1u);
  EXPECT_EQ(count(page), "1 dari 10 stakeholder");
  choose(page, "attitude", 3);  // Penghambat: none internal
  EXPECT_TRUE(rows(page).empty());
  EXPECT_EQ(count(page), "0 dari 10 stakeholder");
  EXPECT_EQ(reported_.back(), nullptr);
  // Lifting one filter leaves the other in force, so the one "Penghambat" comes back, not all ten.
  choose(page, "category", 0);
  EXPECT_EQ(count(page), "1 dari 10 stakeholder");
  click_heading(page, "interest");
  click(page.reset_button());
  // Reset clears the sort as well, which brings back the order given to show(), not the last
  // sorted one.
  EXPECT_EQ(rows(page), given);
  for (const auto& filter : sv::FILTERS) {
    EXPECT_EQ(tk().call(combo(page, filter.name), "get").str(), "Semua");
  }
  EXPECT_EQ(heading(page, "interest"), "Kepentingan");
  EXPECT_EQ(count(page), "10 stakeholder");
}

TEST_F(ListViewGui, TagFilterFallsBackWhenItsTagLeavesAndSemuaIsChoosable) {
  auto& page = build();
  auto air = make({.name = "A", .tags = {"air"}});
  auto semua = make({.name = "S", .tags = {"Semua"}});
  auto other = make({.name = "B", .tags = {"dana"}});
  page.show({air, semua, other});
  pump();
  // "Semua" stands at index 0 for no filter and at index 3 as a real tag, so the page must go by
  // position; the text can't tell them apart.
  EXPECT_EQ(tk().call(combo(page, "tag"), "cget", "-values").to_strings(),
            (Names{"Semua", "air", "dana", "Semua"}));
  choose(page, "tag", 3);  // the tag called "Semua"
  EXPECT_EQ(rows(page), Names{"S"});
  choose(page, "tag", 1);  // air
  EXPECT_EQ(rows(page), Names{"A"});
  page.show({semua, other});
  pump();
  EXPECT_EQ(tk().call(combo(page, "tag"), "get").str(), "Semua");
  // The entries are now "Semua", "dana" and "Semua" again, so the text alone would not prove that
  // the filter is off. The index does.
  EXPECT_EQ(tk().call(combo(page, "tag"), "current").to_int(), 0);
  EXPECT_EQ(rows(page), (Names{"S", "B"}));
}

// Shows the sample in both themes, sorted and with a row selected; with
// SANDIKAR_SHOTS set, saves each as a PNG there to look at.
TEST_F(ListViewGui, SampleInBothThemes) {
  const char* folder = std::getenv("SANDIKAR_SHOTS");
  sa::create_sample_project(service_);
  for (const std::string theme_name : {"terang", "gelap"}) {
    auto& page = build(theme_name);
    page.show(service_.get_stakeholders());
    // Two clicks sort by influence from high to low.
    click_heading(page, "influence");
    click_heading(page, "influence");
    page.select(service_.get_stakeholders()[1]->id);
    pump();
    EXPECT_EQ(count(page), "10 stakeholder");
    if (folder) screenshot(std::string(folder) + "/list_" + theme_name + ".png");
    // Both pages are packed into the same window, so the first has to go before the next is built.
    tk().call("destroy", page.path());
  }
}

}  // namespace

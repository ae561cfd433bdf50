/*
 * Checks the data and lookups behind the themes as plain values, without a Tk interpreter. It
 * begins with the palettes and their keys, goes on to the colours and fonts derived from them, and
 * ends with the list of style settings that a palette produces. That list is tested twice: by
 * samples with literal colours, then in full against a table written in palette keys, which
 * resolved() turns into the colours of each theme. The samples guard the literal values, the full
 * table guards which key each setting reads.
 */
#include "stakeholder_map/presentation/theme.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace stakeholder_map::presentation;
using stakeholder_map::domain::Quadrant;

// Both return references to entries of PALETTES and not copies, as the name test below confirms by
// address.
const Palette& light() { return palette_or_default("terang").colors; }
const Palette& dark() { return palette_or_default("gelap").colors; }

// The order is asserted because other tests use index 0 for light and index 1 for dark.
TEST(Palettes, TwoThemesInOrderWithEveryKeyAColourText) {
  ASSERT_EQ(PALETTES[0].name, "terang");
  ASSERT_EQ(PALETTES[1].name, "gelap");
  // Lower-case digits only, and regex_match must cover the whole text, so "#FFF" or a trailing
  // blank would fail.
  const std::regex colour("#[0-9a-f]{6}");
  for (const auto& [name, colors] : PALETTES) {
    // COLOR_KEYS pairs each key with a pointer to a member of Palette; colors.*field reads that
    // member from the palette at hand.
    for (const auto& [key, field] : COLOR_KEYS) {
      EXPECT_TRUE(std::regex_match(std::string(colors.*field), colour)) << name << "." << key;
    }
  }
}

// The names are spelled out a second time here, so adding, removing or moving a key means changing
// this list too.
TEST(Palettes, KeysInTheirFixedOrder) {
  const char* expected[] = {"bg",          "surface",         "surface_alt",       "surface_hover",
                            "surface_pressed", "text",      "muted",             "border",
                            "shadow",      "primary",         "primary_active",    "primary_soft",
                            "sidebar_bg",  "sidebar_fg",      "sidebar_hover",     "sidebar_active_bg",
                            "sidebar_active_fg", "sidebar_accent", "toolbar_bg",   "status_bg",
                            "danger",      "danger_active",   "success",           "warning",
                            "grid_line",   "selection"};
  // Must stop the test on a mismatch, since the loop below indexes both arrays with the same i.
  ASSERT_EQ(std::size(expected), COLOR_KEYS.size());
  for (std::size_t i = 0; i < COLOR_KEYS.size(); ++i) EXPECT_EQ(COLOR_KEYS[i].first, expected[i]);
  // Every field appears once, so the walk covers the whole palette.
  for (std::size_t i = 0; i < COLOR_KEYS.size(); ++i) {
    // Compares each of the 26 entries with those after it, 325 pairs in all. Pointers to members
    // can be tested for equality but not ordered, so sorting them or putting them in a set is no
    // option. A key tied to its neighbour's field would pass the name check above and fail here.
    for (std::size_t j = i + 1; j < COLOR_KEYS.size(); ++j) EXPECT_NE(COLOR_KEYS[i].second, COLOR_KEYS[j].second);
  }
}

// A few literals per theme, enough to notice two palettes swapped or a value changed by accident.
TEST(Palettes, SampleValuesOfBothThemes) {
  EXPECT_EQ(light().bg, "#f5f5fa");
  EXPECT_EQ(light().primary, "#86198f");
  EXPECT_EQ(light().selection, "#f3d9f7");
  EXPECT_EQ(dark().bg, "#160d28");
  EXPECT_EQ(dark().surface, "#1f1435");
  EXPECT_EQ(dark().sidebar_active_bg, "#4c1d95");
  // In the dark theme the two keys share one colour; changing only one of them breaks this.
  EXPECT_EQ(dark().grid_line, dark().border);
}

// Keys are case-sensitive, and unlike an unknown theme name an unknown key throws instead of
// falling back. The cast to void drops the result, as only the exception matters.
TEST(Palettes, ColourByKeyName) {
  EXPECT_EQ(light().at("toolbar_bg"), "#ffffff");
  EXPECT_EQ(dark().at("warning"), "#fbbf24");
  EXPECT_THROW((void)light().at("Primary"), std::out_of_range);
  EXPECT_THROW((void)light().at(""), std::out_of_range);
}

// Compares addresses, so the fallback has to be the light entry itself. " gelap" with its leading
// blank shows that names are not trimmed.
TEST(Palettes, UnknownOrDifferentlyCasedNameGivesTheLightTheme) {
  EXPECT_EQ(&palette_or_default("gelap"), &PALETTES[1]);
  for (const char* name : {"terang", "Gelap", "GELAP", "", "biru", " gelap"}) {
    EXPECT_EQ(&palette_or_default(name), &PALETTES[0]) << name;
  }
}

// quadrant_color takes no palette, so these colours are the same in both themes. The first and
// last entries pin the order of the array, the calls below pin each value.
TEST(QuadrantColors, SameFourColoursInQuadrantOrder) {
  ASSERT_EQ(QUADRANT_COLORS.size(), 4u);
  EXPECT_EQ(QUADRANT_COLORS[0].first, Quadrant::KEY_PLAYER);
  EXPECT_EQ(QUADRANT_COLORS[3].first, Quadrant::MONITOR);
  EXPECT_EQ(quadrant_color(Quadrant::KEY_PLAYER), "#e11d48");
  EXPECT_EQ(quadrant_color(Quadrant::KEEP_SATISFIED), "#f59e0b");
  EXPECT_EQ(quadrant_color(Quadrant::KEEP_INFORMED), "#3b82f6");
  EXPECT_EQ(quadrant_color(Quadrant::MONITOR), "#10b981");
}

// An empty kind, an unknown one and "Primary" with a capital all give the same four colours as
// "default": kinds are matched exactly and nothing throws.
TEST(ButtonColors, EachKindInTheLightTheme) {
  struct Case {
    const char* kind;
    ButtonColors expected;
  };
  const Case cases[] = {
      {"primary", {"#86198f", "#ffffff", "#701a75", "#ffffff"}},
      {"danger", {"#dc2626", "#ffffff", "#b91c1c", "#ffffff"}},
      {"ghost", {"#ffffff", "#1a1a2e", "#e8e8ee", "#1a1a2e"}},
      {"nav", {"#1a1a2e", "#a8a8b8", "#2a2a3e", "#ffffff"}},
      {"default", {"#f0f0f5", "#1a1a2e", "#e8e8ee", "#1a1a2e"}},
      {"", {"#f0f0f5", "#1a1a2e", "#e8e8ee", "#1a1a2e"}},
      {"Primary", {"#f0f0f5", "#1a1a2e", "#e8e8ee", "#1a1a2e"}},
  };
  for (const auto& [kind, expected] : cases) EXPECT_EQ(button_colors(light(), kind), expected) << kind;
}

// The same kinds with the other palette: a light colour written into button_colors would pass the
// test above but not this one.
TEST(ButtonColors, ReadTheGivenPalette) {
  // The outer parentheses are needed because the preprocessor does not see braces as grouping, and
  // would split the macro's arguments at the commas inside them.
  EXPECT_EQ(button_colors(dark(), "primary"), (ButtonColors{"#a855f7", "#ffffff", "#9333ea", "#ffffff"}));
  EXPECT_EQ(button_colors(dark(), "nav"), (ButtonColors{"#0f0820", "#9d8ec4", "#1a1030", "#ffffff"}));
}

// The size travels as decimal text and the family stays one word despite its blank. Without a
// style there is no third word, not even an empty one.
TEST(UiFont, FamilySizeAndOptionalStyle) {
  EXPECT_EQ(ui_font(10), (std::vector<std::string>{"Segoe UI", "10"}));
  EXPECT_EQ(ui_font(14, "bold"), (std::vector<std::string>{"Segoe UI", "14", "bold"}));
}

// Matches on call and style together, because a style such as "Treeview" has both a configure and
// a map row. The result refers into the table, so callers keep the table in a variable and do not
// pass a temporary.
const StyleSetting& find(const std::vector<StyleSetting>& table, StyleCall call, const std::string& style) {
  const auto it = std::find_if(table.begin(), table.end(),
                               [&](const StyleSetting& s) { return s.call == call && s.style == style; });
  // Throwing makes a missing row fail the test, where dereferencing end() would be undefined.
  if (it == table.end()) throw std::out_of_range(style);
  return *it;
}

// Like find, it throws when nothing matches, so a missing option is not mistaken for an empty
// value.
std::vector<std::string> value_of(const StyleSetting& setting, const std::string& option) {
  for (const auto& o : setting.options) {
    if (o.option == option) return o.value;
  }
  throw std::out_of_range(option);
}

TEST(StyleSettings, ThirtyFiveSettingsInOrder) {
  const auto table = style_settings(light());
  // Asserted first, since the checks below index into the table up to 25.
  ASSERT_EQ(table.size(), 35u);
  EXPECT_EQ(table.front().style, ".");
  EXPECT_EQ(table[1].call, StyleCall::map);
  EXPECT_EQ(table[1].style, ".");
  // The map row of "Treeview" is a separate entry, two places after its configure row at index 18.
  EXPECT_EQ(table[20].call, StyleCall::map);
  EXPECT_EQ(table[20].style, "Treeview");
  EXPECT_EQ(table[25].style, "TSpinbox");
  EXPECT_EQ(table.back().style, "TPanedwindow");
}

// Read from the dark palette, with the colours written out, so this does not depend on the key
// table below.
TEST(StyleSettings, ValuesFollowThePalette) {
  const auto table = style_settings(dark());
  using V = std::vector<std::string>;
  EXPECT_EQ(value_of(find(table, StyleCall::configure, "TEntry"), "-fieldbackground"), V{"#1f1435"});
  EXPECT_EQ(value_of(find(table, StyleCall::configure, "TEntry"), "-padding"), (V{"8", "5"}));
  EXPECT_EQ(value_of(find(table, StyleCall::configure, "Treeview"), "-rowheight"), V{"34"});
  EXPECT_EQ(value_of(find(table, StyleCall::configure, "Title.TLabel"), "-font"), (V{"Segoe UI", "14", "bold"}));
  // A map value is one flat list of alternating states and values.
  EXPECT_EQ(value_of(find(table, StyleCall::map, "Treeview"), "-background"), (V{"selected", "#3b1d6e"}));
  EXPECT_EQ(value_of(find(table, StyleCall::map, "TNotebook.Tab"), "-foreground"), (V{"selected", "#a855f7"}));
  EXPECT_EQ(value_of(find(table, StyleCall::configure, "TNotebook"), "-tabmargins"), (V{"2", "6", "2", "0"}));
  EXPECT_EQ(value_of(find(table, StyleCall::configure, "Status.TLabel"), "-background"), V{"#120a22"});
}

// The whole style table, each colour written as its palette key ("@key"), so
// that one table checks both themes and a setting reading the wrong key shows.
struct ExpectedSetting {
  StyleCall call;
  std::string style;
  // A vector of pairs keeps the options in the order written, which the full comparison checks as
  // well. Each value is a list of words; in a map row they alternate between state and value.
  std::vector<std::pair<std::string, std::vector<std::string>>> options;
};

// Built once on the first call and shared afterwards; callers get a reference to it.
const std::vector<ExpectedSetting>& expected_style_table() {
  using enum StyleCall;
  using V = std::vector<std::string>;
  // Comboboxes and spinboxes are configured alike, so both rows use this list. Their map rows
  // differ and are written out separately.
  static const std::vector<std::pair<std::string, V>> arrowed_field{
      {"-fieldbackground", V{"@surface"}}, {"-foreground", V{"@text"}},  {"-padding", V{"6"}},
      {"-background", V{"@surface_alt"}},  {"-arrowcolor", V{"@muted"}}};
  // Order counts inside a map, as ttk takes the first entry that matches: with "disabled" before
  // "active" in the "." row, a disabled widget under the pointer stays "bg". The tab's mapped
  // padding is the one word "16 8", because as two words the "8" would be taken for the next
  // state.
  static const std::vector<ExpectedSetting> table{
      {configure,
       ".",
       {{"-background", V{"@bg"}}, {"-foreground", V{"@text"}}, {"-font", V{"Segoe UI", "10"}},
        {"-bordercolor", V{"@border"}}, {"-lightcolor", V{"@surface_alt"}}, {"-darkcolor", V{"@surface_alt"}},
        {"-troughcolor", V{"@bg"}}, {"-selectbackground", V{"@selection"}}, {"-selectforeground", V{"@text"}}}},
      {map,
       ".",
       {{"-background", V{"disabled", "@bg", "active", "@surface_hover"}},
        {"-selectbackground", V{"!focus", "@selection"}},
        {"-selectforeground", V{"!focus", "@text"}}}},
      {configure, "TFrame", {{"-background", V{"@bg"}}}},
      {configure, "Surface.TFrame", {{"-background", V{"@surface"}}}},
      {configure, "Toolbar.TFrame", {{"-background", V{"@toolbar_bg"}}}},
      {configure, "Sidebar.TFrame", {{"-background", V{"@sidebar_bg"}}}},
      {configure, "StatusBar.TFrame", {{"-background", V{"@status_bg"}}}},
      {configure, "TLabel", {{"-background", V{"@bg"}}, {"-foreground", V{"@text"}}}},
      {configure, "Surface.TLabel", {{"-background", V{"@surface"}}, {"-foreground", V{"@text"}}}},
      {configure,
       "Title.TLabel",
       {{"-background", V{"@bg"}}, {"-foreground", V{"@text"}}, {"-font", V{"Segoe UI", "14", "bold"}}}},
      {configure,
       "Subtitle.TLabel",
       {{"-background", V{"@bg"}}, {"-foreground", V{"@muted"}}, {"-font", V{"Segoe UI", "10"}}}},
      {configure, "Muted.TLabel", {{"-background", V{"@bg"}}, {"-foreground", V{"@muted"}}}},
      {configure, "Card.TLabel", {{"-background", V{"@surface"}}, {"-foreground", V{"@text"}}}},
      {configure, "CardMuted.TLabel", {{"-background", V{"@surface"}}, {"-foreground", V{"@muted"}}}},
      {configure,
       "Status.TLabel",
       {{"-background", V{"@status_bg"}}, {"-foreground", V{"@muted"}}, {"-font", V{"Segoe UI", "9"}}}},
      {configure,
       "TLabelframe",
       {{"-background", V{"@bg"}}, {"-bordercolor", V{"@border"}}, {"-relief", V{"solid"}},
        {"-borderwidth", V{"1"}}}},
      {configure,
       "TLabelframe.Label",
       {{"-background", V{"@bg"}}, {"-foreground", V{"@text"}}, {"-font", V{"Segoe UI", "10", "bold"}}}},
      {configure, "TSeparator", {{"-background", V{"@border"}}}},
      {configure,
       "Treeview",
       {{"-background", V{"@surface"}}, {"-fieldbackground", V{"@surface"}}, {"-foreground", V{"@text"}},
        {"-bordercolor", V{"@border"}}, {"-rowheight", V{"34"}}}},
      {configure,
       "Treeview.Heading",
       {{"-background", V{"@surface_alt"}}, {"-foreground", V{"@muted"}}, {"-relief", V{"flat"}},
        {"-font", V{"Segoe UI", "9", "bold"}}, {"-padding", V{"10", "9"}}}},
      {map, "Treeview", {{"-background", V{"selected", "@selection"}}, {"-foreground", V{"selected", "@text"}}}},
      {map, "Treeview.Heading", {{"-background", V{"active", "@surface_hover"}}}},
      {configure,
       "TEntry",
       {{"-fieldbackground", V{"@surface"}}, {"-foreground", V{"@text"}}, {"-bordercolor", V{"@border"}},
        {"-insertcolor", V{"@text"}}, {"-padding", V{"8", "5"}}}},
      {map,
       "TEntry",
       {{"-bordercolor", V{"focus", "@primary"}}, {"-lightcolor", V{"focus", "@primary"}},
        {"-darkcolor", V{"focus", "@primary"}}}},
      {configure, "TCombobox", arrowed_field},
      {configure, "TSpinbox", arrowed_field},
      {map,
       "TCombobox",
       {{"-fieldbackground", V{"readonly", "@surface"}}, {"-foreground", V{"readonly", "@text"}},
        {"-background", V{"active", "@surface_hover"}}}},
      {map, "TSpinbox", {{"-background", V{"active", "@surface_hover"}}}},
      {configure, "TCheckbutton", {{"-background", V{"@bg"}}, {"-foreground", V{"@text"}}}},
      {configure, "TRadiobutton", {{"-background", V{"@bg"}}, {"-foreground", V{"@text"}}}},
      {configure,
       "TNotebook",
       {{"-background", V{"@bg"}}, {"-bordercolor", V{"@border"}}, {"-tabmargins", V{"2", "6", "2", "0"}}}},
      {configure,
       "TNotebook.Tab",
       {{"-background", V{"@surface_alt"}}, {"-foreground", V{"@muted"}}, {"-padding", V{"16", "8"}},
        {"-font", V{"Segoe UI", "9", "bold"}}}},
      {map,
       "TNotebook.Tab",
       {{"-background", V{"selected", "@surface"}}, {"-foreground", V{"selected", "@primary"}},
        {"-lightcolor", V{"selected", "@surface"}}, {"-padding", V{"selected", "16 8"}}}},
      {configure,
       "TScrollbar",
       {{"-background", V{"@surface_alt"}}, {"-troughcolor", V{"@bg"}}, {"-bordercolor", V{"@bg"}},
        {"-arrowcolor", V{"@muted"}}}},
      {configure, "TPanedwindow", {{"-background", V{"@bg"}}}},
  };
  return table;
}

// Words starting with "@" are replaced, the others pass unchanged: with the dark palette
// {"selected", "@selection"} becomes {"selected", "#3b1d6e"}.
std::vector<std::string> resolved(const std::vector<std::string>& value, const Palette& colors) {
  std::vector<std::string> words;
  for (const std::string& word : value) {
    // The key follows the "@". A misspelled one makes at() throw, so an error in the expected
    // table cannot pass unnoticed.
    words.push_back(word.starts_with('@') ? std::string(colors.at(word.substr(1))) : word);
  }
  return words;
}

// Compares position by position, so a moved row fails as well as a changed one.
TEST(StyleSettings, EverySettingOfBothThemes) {
  for (const auto& [name, colors] : PALETTES) {
    const auto table = style_settings(colors);
    const auto& expected = expected_style_table();
    // The size checks here and in the loop are assertions because the code after them indexes both
    // sides together.
    ASSERT_EQ(table.size(), expected.size()) << name;
    for (std::size_t i = 0; i < table.size(); ++i) {
      // Counts from 1, so the map row of "Treeview" at index 20 is reported as "#21 Treeview"
      // after the theme name.
      const std::string where = std::string(name) + " #" + std::to_string(i + 1) + " " + expected[i].style;
      EXPECT_EQ(table[i].call, expected[i].call) << where;
      EXPECT_EQ(table[i].style, expected[i].style) << where;
      ASSERT_EQ(table[i].options.size(), expected[i].options.size()) << where;
      for (std::size_t j = 0; j < table[i].options.size(); ++j) {
        EXPECT_EQ(table[i].options[j].option, expected[i].options[j].first) << where;
        EXPECT_EQ(table[i].options[j].value, resolved(expected[i].options[j].second, colors))
            << where << " " << expected[i].options[j].first;
      }
    }
  }
}

}  // namespace

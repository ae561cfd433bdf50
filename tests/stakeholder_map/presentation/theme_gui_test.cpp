/*
 * Drives a ThemeManager against a live Tk interpreter and reads the result back through ttk::style
 * and cget, so the checks see what Tk holds and not only what the manager answers. The expected
 * values come from PALETTES and style_settings, with some literal colours beside them. A theme is
 * applied first; then a test asks for configured values, for state maps, or for the lookup result
 * a widget in a given state would get. Later tests open a real combobox list and make Tk fail in
 * two ways, one that apply must survive and one that it must pass on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/theme.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

// Both helpers turn one row of style_settings into a question to Tk, so a test only has to name
// the palette it expects.
class ThemeManagerTest : public sandikar_test::TkTest {
 protected:
  // What ttk reports for a style option: configured values, or the state map.
  std::vector<std::string> read_back(const StyleSetting& setting, const std::string& option) {
    // With an option but no value, both subcommands query instead of set, so reading back changes
    // nothing.
    const char* verb = setting.call == StyleCall::configure ? "configure" : "map";
    return tk().call("ttk::style", verb, setting.style, option).to_strings();
  }

  // Compares option by option after all settings have been applied. Two rows with the same call,
  // style and option but different values would fail here, because Tk keeps only the later one.
  void expect_styles_of(const Palette& colors) {
    for (const StyleSetting& setting : style_settings(colors)) {
      for (const auto& [option, value] : setting.options) {
        // A state map comes back as a flat list of states and values, such as "selected" then a
        // colour, which is the form the table itself uses.
        EXPECT_EQ(read_back(setting, option), value) << setting.style << " " << option;
      }
    }
  }
};

// The background is read before the manager exists, so an equal value afterwards shows that
// construction alone leaves the window as it was.
TEST_F(ThemeManagerTest, StartsLightAndConfiguresNothing) {
  const std::string background = cget(".", "-background");
  ThemeManager theme(tk());
  EXPECT_EQ(theme.name(), "terang");
  // Addresses are compared, not colours: the manager must hand out the entry of PALETTES itself.
  EXPECT_EQ(&theme.colors(), &PALETTES[0].colors);
  EXPECT_EQ(cget(".", "-background"), background);
  EXPECT_TRUE(tk().call("ttk::style", "configure", "Title.TLabel").to_strings().empty());
}

// Also applies the same theme twice: the second call must return the same palette and leave every
// style as it was.
TEST_F(ThemeManagerTest, DarkThemeReadsBackFromTk) {
  ThemeManager theme(tk());
  const Palette& returned = theme.apply("gelap");
  EXPECT_EQ(theme.name(), "gelap");
  EXPECT_EQ(&returned, &theme.colors());
  EXPECT_EQ(&returned, &PALETTES[1].colors);
  EXPECT_EQ(cget(".", "-background"), "#160d28");
  // Without a theme name this returns the current theme. ttk stores style settings per theme, so
  // "clam" has to be current before the settings are made, or they would land in another theme.
  EXPECT_EQ(tk().call("ttk::style", "theme", "use").str(), "clam");
  expect_styles_of(PALETTES[1].colors);
  EXPECT_EQ(&theme.apply("gelap"), &PALETTES[1].colors);
  expect_styles_of(PALETTES[1].colors);
}

// Goes from light to dark in one interpreter, so a style that the second apply left out would
// still show its light colour.
TEST_F(ThemeManagerTest, SwitchingThemesReappliesEveryStyle) {
  ThemeManager theme(tk());
  theme.apply("terang");
  expect_styles_of(PALETTES[0].colors);
  theme.apply("gelap");
  expect_styles_of(PALETTES[1].colors);
  // Literals from here on, so that an error shared by the style table and the manager would still
  // show.
  EXPECT_EQ(tk().call("ttk::style", "lookup", "TEntry", "-fieldbackground").str(), "#1f1435");
  EXPECT_EQ(tk().call("ttk::style", "lookup", "Treeview", "-rowheight").str(), "34");
  EXPECT_EQ(tk().call("ttk::style", "lookup", "Title.TLabel", "-font").to_strings(),
            (std::vector<std::string>{"Segoe UI", "14", "bold"}));
}

// Theme names are matched exactly, case included, and anything else falls back to the light theme.
TEST_F(ThemeManagerTest, UnknownOrDifferentlyCasedNamesGiveLight) {
  ThemeManager theme(tk());
  for (const char* name : {"Gelap", "", "biru"}) {
    // Goes dark again in each round. Otherwise the second and third names would find the light
    // theme already in place, and an apply that did nothing would pass.
    theme.apply("gelap");
    EXPECT_EQ(&theme.apply(name), &PALETTES[0].colors) << name;
    EXPECT_EQ(theme.name(), "terang");
    EXPECT_EQ(cget(".", "-background"), "#f5f5fa");
  }
}

TEST_F(ThemeManagerTest, ThemedWidgetsFollowTheStyles) {
  ThemeManager theme(tk());
  theme.apply("gelap");
  // "Title.TLabel" needs no layout of its own: ttk drops the part before the dot and uses the one
  // of TLabel.
  tk().call("ttk::label", ".title", "-text", "Judul", "-style", "Title.TLabel");
  tk().call("pack", ".title");
  pump();
  // The interface font resolves to the installed look-alike of Segoe UI.
  EXPECT_EQ(tk().call("font", "actual", tk::list("Segoe UI", 14, "bold"), "-family").str(), "Open Sans");
  EXPECT_EQ(tk().call("ttk::style", "lookup", "Title.TLabel", "-background").str(), "#160d28");
}

// Relative luminance of a "#rrggbb" colour (WCAG 2), for contrast ratios.
double luminance(const std::string& color) {
  // The weights add up to 1, so black gives 0 and white gives 1.
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    // Skips the "#" and takes two hex digits per channel: for "#f5f5fa" and i = 2 it reads "fa"
    // from index 5, which is 250, or about 0.98 after the division.
    const double channel = std::stoi(color.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    // Undoes the sRGB gamma, which is a straight line close to black and a power curve above it.
    sum += weights[i] * (channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// The order of the arguments does not matter. Equal colours give 1, black on white gives 1.05 /
// 0.05 = 21.
double contrast(const std::string& a, const std::string& b) {
  const double first = luminance(a), second = luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The read-only comboboxes of the filter bar and the form, and the form's
// spinboxes: arrows that stand out from their buttons in both themes, a frame
// and hover colour of the palette instead of "clam"'s light greys, and
// readable text in a focused read-only combobox without a selection.
TEST_F(ThemeManagerTest, ComboboxAndSpinboxArrowsAndFramesFollowThePalette) {
  ThemeManager theme(tk());
  // The state is a list of state words that hold together. With an empty one, a lookup gives the
  // configured value unless a map entry matches a widget with no state set.
  const auto lookup = [&](const char* style, const char* option, const char* state = "") {
    return tk().call("ttk::style", "lookup", style, option, state).str();
  };
  for (const auto& [name, colors] : PALETTES) {
    theme.apply(name);
    for (const char* style : {"TCombobox", "TSpinbox"}) {
      const std::string where = std::string(name) + " " + style;
      EXPECT_EQ(lookup(style, "-arrowcolor"), colors.muted) << where;
      EXPECT_EQ(lookup(style, "-background"), colors.surface_alt) << where;
      EXPECT_EQ(lookup(style, "-background", "active"), colors.surface_hover) << where;
      EXPECT_EQ(lookup(style, "-bordercolor"), colors.border) << where;
      EXPECT_EQ(lookup(style, "-lightcolor"), colors.surface_alt) << where;
      EXPECT_EQ(lookup(style, "-darkcolor"), colors.surface_alt) << where;
      // 3:1 is the WCAG minimum for parts of a control that are not text. The arrow has to reach
      // it both at rest and under the pointer, as the button changes colour and the arrow does
      // not.
      EXPECT_GE(contrast(lookup(style, "-arrowcolor"), lookup(style, "-background")), 3.0) << where;
      EXPECT_GE(contrast(lookup(style, "-arrowcolor"), lookup(style, "-background", "active")), 3.0) << where;
    }
    EXPECT_EQ(lookup("TCombobox", "-fieldbackground", "readonly focus"), colors.surface) << name;
    EXPECT_EQ(lookup("TCombobox", "-foreground", "readonly focus"), colors.text) << name;
    EXPECT_EQ(lookup("TEntry", "-lightcolor"), colors.surface_alt) << name;
  }
}

// Where "clam" would draw its own light greys (frames, the inner lines of
// fields, tabs and scrollbars, hover and disabled colours) or its blue (the
// focus ring, selected text), both themes show a palette colour instead.
TEST_F(ThemeManagerTest, NoFrameTabOrScrollbarKeepsTheColoursOfClam) {
  // The expected colour is given as a palette key and looked up per theme, so one row serves both
  // themes.
  struct Case {
    const char* style;
    const char* option;
    const char* state;
    const char* key;
  };
  // Many rows are inherited: lookup goes from the full name to its suffix and on to ".".
  // "Vertical.TScrollbar" when disabled gets "bg" from the map of ".". The nearest map for an
  // option hides those further up, which is why an active tab that is not selected shows its
  // configured "surface_alt" and not the "surface_hover" of ".".
  const Case cases[] = {
      {"Treeview", "-bordercolor", "", "border"},
      {"Treeview", "-lightcolor", "", "surface_alt"},
      {"Treeview", "-darkcolor", "", "surface_alt"},
      {"TNotebook", "-bordercolor", "", "border"},
      {"TNotebook", "-lightcolor", "", "surface_alt"},
      {"TNotebook", "-darkcolor", "", "surface_alt"},
      {"TNotebook.Tab", "-bordercolor", "", "border"},
      {"TNotebook.Tab", "-lightcolor", "", "surface_alt"},
      {"TNotebook.Tab", "-lightcolor", "selected", "surface"},
      {"TNotebook.Tab", "-darkcolor", "selected", "surface_alt"},
      {"TNotebook.Tab", "-background", "active", "surface_alt"},
      {"TNotebook.Tab", "-background", "selected active", "surface"},
      {"Vertical.TScrollbar", "-background", "", "surface_alt"},
      {"Vertical.TScrollbar", "-background", "active", "surface_hover"},
      {"Vertical.TScrollbar", "-background", "disabled", "bg"},
      {"Horizontal.TScrollbar", "-lightcolor", "", "surface_alt"},
      {"Horizontal.TScrollbar", "-darkcolor", "", "surface_alt"},
      {"Horizontal.TScrollbar", "-troughcolor", "", "bg"},
      {"ComboboxPopdownFrame", "-bordercolor", "", "border"},
      {"TEntry", "-lightcolor", "focus", "primary"},
      {"TEntry", "-darkcolor", "focus", "primary"},
      {"TEntry", "-selectbackground", "focus", "selection"},
      {"TEntry", "-selectforeground", "focus", "text"},
      {"TCombobox", "-selectbackground", "readonly focus", "selection"},
      {"TCombobox", "-selectforeground", "readonly focus", "text"},
      {"TCombobox", "-selectbackground", "readonly", "selection"},
      {"TCombobox", "-selectforeground", "readonly", "text"},
  };
  ThemeManager theme(tk());
  for (const auto& [name, colors] : PALETTES) {
    theme.apply(name);
    for (const auto& [style, option, state, key] : cases) {
      EXPECT_EQ(tk().call("ttk::style", "lookup", style, option, state).str(), colors.at(key))
          << name << " " << style << " " << option << " {" << state << "}";
    }
    // The selected tab keeps the padding of the others.
    EXPECT_EQ(tk().call("ttk::style", "lookup", "TNotebook.Tab", "-padding", "selected").to_strings(),
              (std::vector<std::string>{"16", "8"}))
        << name;
  }
}

// The drop-down list of a combobox is a plain listbox: it takes the
// palette's surface, text and selection colours when it first opens, in
// either theme, and shows them once mapped.
TEST_F(ThemeManagerTest, ComboboxDropDownListTakesThePalette) {
  ThemeManager theme(tk());
  for (const auto& [name, colors] : PALETTES) {
    theme.apply(name);
    // Each theme gets a new combobox, because a listbox reads its default colours from the option
    // database only when it is created.
    const std::string combo = ".combo_" + std::string(name);
    tk().call("ttk::combobox", combo, "-values", tk::list("Semua", "Internal", "Eksternal"), "-state",
              "readonly");
    tk().call("pack", combo);
    pump();
    tk().call("ttk::combobox::Post", combo);
    const std::string list = combo + ".popdown.f.l";
    // Mapping happens through the event loop, hence the polling. A list that never opens ends the
    // test here, before its colours are read.
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "ismapped", list).to_int() == 1; })) << name;
    EXPECT_EQ(cget(list, "-background"), colors.surface) << name;
    EXPECT_EQ(cget(list, "-foreground"), colors.text) << name;
    EXPECT_EQ(cget(list, "-selectbackground"), colors.selection) << name;
    EXPECT_EQ(cget(list, "-selectforeground"), colors.text) << name;
    // Asks the option database directly, the source that a list created under this theme draws on.
    EXPECT_EQ(tk().call("option", "get", list, "background", "Background").str(), colors.surface) << name;
    tk().call("ttk::combobox::Unpost", combo);
    tk().call("destroy", combo);
  }
}

// A Tk without the "clam" theme: the palette is applied all the same.
TEST_F(ThemeManagerTest, MissingClamThemeIsIgnored) {
  // Puts a wrapper in front of the real command. Only "theme use" fails; all other calls are
  // handed on word for word by {*}$args, so configure, map and the read-back still work.
  tk().call("rename", "::ttk::style", "::real_ttk_style");
  tk().call("proc", "::ttk::style", "args",
            "if {[lrange $args 0 1] eq {theme use}} { error {no such theme} }\n"
            "::real_ttk_style {*}$args");
  ThemeManager theme(tk());
  EXPECT_EQ(&theme.apply("gelap"), &PALETTES[1].colors);
  EXPECT_EQ(cget(".", "-background"), "#160d28");
  expect_styles_of(PALETTES[1].colors);
}

TEST_F(ThemeManagerTest, OtherTkErrorsPropagate) {
  // This window path does not exist. Unlike a missing "clam", that error must reach the caller.
  ThemeManager theme(tk(), ".missing");
  EXPECT_THROW(theme.apply("gelap"), tk::Error);
  // The new name is already recorded when the error is thrown and is not rolled back.
  EXPECT_EQ(theme.name(), "gelap");
}

}  // namespace

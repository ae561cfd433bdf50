#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stakeholder_map/presentation/theme.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

class ThemeManagerTest : public sandikar_test::TkTest {
 protected:
  // What ttk reports for a style option: configured values, or the state map.
  std::vector<std::string> read_back(const StyleSetting& setting, const std::string& option) {
    const char* verb = setting.call == StyleCall::configure ? "configure" : "map";
    return tk().call("ttk::style", verb, setting.style, option).to_strings();
  }

  void expect_styles_of(const Palette& colors) {
    for (const StyleSetting& setting : style_settings(colors)) {
      for (const auto& [option, value] : setting.options) {
        EXPECT_EQ(read_back(setting, option), value) << setting.style << " " << option;
      }
    }
  }
};

TEST_F(ThemeManagerTest, StartsLightAndConfiguresNothing) {
  const std::string background = cget(".", "-background");
  ThemeManager theme(tk());
  EXPECT_EQ(theme.name(), "terang");
  EXPECT_EQ(&theme.colors(), &PALETTES[0].colors);
  EXPECT_EQ(cget(".", "-background"), background);
  EXPECT_TRUE(tk().call("ttk::style", "configure", "Title.TLabel").to_strings().empty());
}

TEST_F(ThemeManagerTest, DarkThemeReadsBackFromTk) {
  ThemeManager theme(tk());
  const Palette& returned = theme.apply("gelap");
  EXPECT_EQ(theme.name(), "gelap");
  EXPECT_EQ(&returned, &theme.colors());
  EXPECT_EQ(&returned, &PALETTES[1].colors);
  EXPECT_EQ(cget(".", "-background"), "#160d28");
  EXPECT_EQ(tk().call("ttk::style", "theme", "use").str(), "clam");
  expect_styles_of(PALETTES[1].colors);
  EXPECT_EQ(&theme.apply("gelap"), &PALETTES[1].colors);
  expect_styles_of(PALETTES[1].colors);
}

TEST_F(ThemeManagerTest, SwitchingThemesReappliesEveryStyle) {
  ThemeManager theme(tk());
  theme.apply("terang");
  expect_styles_of(PALETTES[0].colors);
  theme.apply("gelap");
  expect_styles_of(PALETTES[1].colors);
  EXPECT_EQ(tk().call("ttk::style", "lookup", "TEntry", "-fieldbackground").str(), "#1f1435");
  EXPECT_EQ(tk().call("ttk::style", "lookup", "Treeview", "-rowheight").str(), "34");
  EXPECT_EQ(tk().call("ttk::style", "lookup", "Title.TLabel", "-font").to_strings(),
            (std::vector<std::string>{"Segoe UI", "14", "bold"}));
}

TEST_F(ThemeManagerTest, UnknownOrDifferentlyCasedNamesGiveLight) {
  ThemeManager theme(tk());
  for (const char* name : {"Gelap", "", "biru"}) {
    theme.apply("gelap");
    EXPECT_EQ(&theme.apply(name), &PALETTES[0].colors) << name;
    EXPECT_EQ(theme.name(), "terang");
    EXPECT_EQ(cget(".", "-background"), "#f5f5fa");
  }
}

TEST_F(ThemeManagerTest, ThemedWidgetsFollowTheStyles) {
  ThemeManager theme(tk());
  theme.apply("gelap");
  tk().call("ttk::label", ".title", "-text", "Judul", "-style", "Title.TLabel");
  tk().call("pack", ".title");
  pump();
  // The interface font resolves to the installed look-alike of Segoe UI.
  EXPECT_EQ(tk().call("font", "actual", tk::list("Segoe UI", 14, "bold"), "-family").str(), "Open Sans");
  EXPECT_EQ(tk().call("ttk::style", "lookup", "Title.TLabel", "-background").str(), "#160d28");
}

// A Tk without the "clam" theme: the palette is applied all the same.
TEST_F(ThemeManagerTest, MissingClamThemeIsIgnored) {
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
  ThemeManager theme(tk(), ".missing");
  EXPECT_THROW(theme.apply("gelap"), tk::Error);
  EXPECT_EQ(theme.name(), "gelap");
}

}  // namespace

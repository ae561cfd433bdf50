#include "stakeholder_map/presentation/status_bar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stakeholder_map/presentation/theme.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;

class StatusBarTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "600x200+0+0");
  }

  StatusBar& make() {
    auto& bar = StatusBar::create(tk(), ".");
    tk().call("pack", bar.path(), "-side", "bottom", "-fill", "x");
    pump();
    return bar;
  }
  std::string message(const StatusBar& bar) { return cget(bar.message_label(), "-text"); }
  std::string summary(const StatusBar& bar) { return cget(bar.summary_label(), "-text"); }

  ThemeManager theme_{tk()};
};

TEST_F(StatusBarTest, StartsReadyWithAnEmptySummary) {
  auto& bar = make();
  EXPECT_EQ(message(bar), "Siap.");
  EXPECT_EQ(summary(bar), "");
  EXPECT_EQ(cget(bar.path(), "-style"), "StatusBar.TFrame");
  EXPECT_EQ(tk().call("pack", "slaves", bar.path()).to_strings(),
            (std::vector<std::string>{bar.message_label(), bar.summary_label()}));
  for (const auto& label : {bar.message_label(), bar.summary_label()}) {
    EXPECT_EQ(cget(label, "-style"), "Status.TLabel");
  }
  EXPECT_EQ(cget(bar.message_label(), "-anchor"), "w");
  EXPECT_EQ(cget(bar.summary_label(), "-anchor"), "e");
}

TEST_F(StatusBarTest, FlashFallsBackToReady) {
  auto& bar = make();
  bar.flash("Tersimpan di /tmp/a.smap.json", 30);
  EXPECT_EQ(message(bar), "Tersimpan di /tmp/a.smap.json");
  EXPECT_TRUE(pump_until([&] { return message(bar) == "Siap."; }));
}

// Only the latest flash or message decides what is shown: every earlier
// restore is cancelled.
TEST_F(StatusBarTest, ALaterFlashOrMessageCancelsThePendingRestore) {
  auto& bar = make();
  bar.flash("pertama", 20);
  bar.flash("kedua", 60000);
  pump_for(200);
  EXPECT_EQ(message(bar), "kedua");
  bar.flash("ketiga", 20);
  bar.set_message("Halaman: Dasbor");
  pump_for(200);
  EXPECT_EQ(message(bar), "Halaman: Dasbor");
}

TEST_F(StatusBarTest, SummaryChangesAtOnceAndNoRestoreTouchesIt) {
  auto& bar = make();
  bar.flash("Proyek dibuka.", 30);
  bar.set_summary("10 stakeholder \u00b7 tersimpan");
  EXPECT_EQ(summary(bar), "10 stakeholder \u00b7 tersimpan");
  EXPECT_EQ(message(bar), "Proyek dibuka.");
  EXPECT_TRUE(pump_until([&] { return message(bar) == "Siap."; }));
  EXPECT_EQ(summary(bar), "10 stakeholder \u00b7 tersimpan");
}

TEST_F(StatusBarTest, CancellingASpentRestoreIsHarmless) {
  auto& bar = make();
  bar.flash("a", 1);
  ASSERT_TRUE(pump_until([&] { return message(bar) == "Siap."; }));
  bar.set_message("b");
  EXPECT_EQ(message(bar), "b");
  bar.flash("c", 1);
  EXPECT_TRUE(pump_until([&] { return message(bar) == "Siap."; }));
}

// A theme change destroys the bar with a flash pending and builds a new one:
// the old restore never runs (it would touch a freed bar, which the address
// sanitizer reports) and never changes the new bar.
TEST_F(StatusBarTest, DestroyingTheBarDropsItsPendingRestore) {
  auto& old_bar = make();
  old_bar.flash("Tema: Gelap", 20);
  tk().call("destroy", old_bar.path());
  auto& new_bar = make();
  new_bar.set_message("Halaman: Dasbor");
  pump_for(200);
  EXPECT_EQ(message(new_bar), "Halaman: Dasbor");
}

TEST_F(StatusBarTest, TextsAreShownAsGiven) {
  auto& bar = make();
  const std::string hostile = "Proyek '[exec rm -rf ~] $x \U0001F600' dibuat.";
  bar.set_message(hostile);
  EXPECT_EQ(message(bar), hostile);
  bar.set_summary(hostile);
  EXPECT_EQ(summary(bar), hostile);
}

// The message is packed first: a message wider than the bar keeps its start
// and takes the room from the summary.
TEST_F(StatusBarTest, ALongMessageCrowdsOutTheSummary) {
  auto& bar = make();
  bar.set_summary("3 stakeholder \u00b7 belum disimpan*");
  bar.set_message(std::string(300, 'x'));
  pump();
  EXPECT_EQ(tk().call("winfo", "x", bar.message_label()).to_int(), 12);
  EXPECT_LT(tk().call("winfo", "width", bar.summary_label()).to_int(),
            tk().call("winfo", "reqwidth", bar.summary_label()).to_int());
}

}  // namespace

/*
 * Checks the plain values a detail card is drawn from: texts, pill colours, lit score bars and
 * wheel steps. No window is opened. Most tests build a Stakeholder from a few named fields, pass
 * it with a palette to card_look() and compare the parts of the result, while smaller helpers such
 * as card_subtitle() and metric_bar_colors() get tables of cases of their own. empty_card_look()
 * covers the card with nobody selected, whose colours differ in places from those of a filled
 * card.
 */
#include "stakeholder_map/presentation/views/detail_panel.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sd = stakeholder_map::domain;
namespace sp = stakeholder_map::presentation;
namespace sv = stakeholder_map::presentation::views;

namespace {

// Expected colours that belong to the theme are read from this same palette, so they follow its
// shades. The quadrant and attitude colours are written out as literals instead, and must be
// edited here if they change.
const sp::Palette& light() { return sp::palette_or_default("terang").colors; }

// Designated initialisers let a test name just the fields it is about. C++ wants them in the
// declaration order of StakeholderFields, so a field added to a call has to go in its place.
sd::Stakeholder make(sd::StakeholderFields fields) { return sd::Stakeholder(std::move(fields)); }

// A fixed number, not a sum worked out again, so that a change to the card's total height shows up
// here.
TEST(DetailCardLayout, CardHeightIsTheSumOfItsSections) { EXPECT_EQ(sv::H_CARD, 457); }

struct SubtitleCase {
  const char* role;
  const char* organization;
  // Matters only in the rows where role and organisation are both empty.
  sd::StakeholderType type;
  const char* expected;
};

class DetailSubtitle : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(DetailSubtitle, RoleAndOrganisationElseTheType) {
  const auto& c = GetParam();
  const auto s = make({.name = "X", .stakeholder_type = c.type, .organization = c.organization,
                       .role = c.role});
  EXPECT_EQ(sv::card_subtitle(s), c.expected);
}

// The bullet appears only between two present texts; one text alone stands without it. With both
// empty the label of the type takes over, so INDIVIDUAL gives "Individu" and ORGANIZATION gives
// "Organisasi".
INSTANTIATE_TEST_SUITE_P(
    Forms, DetailSubtitle,
    ::testing::Values(
        SubtitleCase{"Kepala Dinas", "Dinas PU", sd::StakeholderType::INDIVIDUAL,
                     "Kepala Dinas \u2022 Dinas PU"},
        SubtitleCase{"Kepala Dinas", "", sd::StakeholderType::INDIVIDUAL, "Kepala Dinas"},
        SubtitleCase{"", "Dinas PU", sd::StakeholderType::INDIVIDUAL, "Dinas PU"},
        SubtitleCase{"", "", sd::StakeholderType::INDIVIDUAL, "Individu"},
        SubtitleCase{"", "", sd::StakeholderType::ORGANIZATION, "Organisasi"},
        // Blanks are text: only a text of length zero counts as empty.
        SubtitleCase{" ", "", sd::StakeholderType::GROUP, " "}));

struct BarCase {
  int value;
  // How many of the five bars are expected in the "on" colour.
  int lit;
};

class DetailBars : public ::testing::TestWithParam<BarCase> {};

TEST_P(DetailBars, LightTheFirstBarsFromTheLeft) {
  // The two colours are mere markers, so the function has to hand back whatever text it is given.
  const auto bars = sv::metric_bar_colors(GetParam().value, "#on", "#off");
  for (int i = 0; i < 5; ++i) {
    // With lit = 3, indexes 0, 1 and 2 must be "#on" and 3 and 4 "#off".
    EXPECT_EQ(bars[static_cast<std::size_t>(i)], i < GetParam().lit ? "#on" : "#off") << i;
  }
}

// The last two rows lie outside the scale: 7 lights all five bars and -2 lights none, so a stray
// value can't index past the array.
INSTANTIATE_TEST_SUITE_P(Values, DetailBars,
                         ::testing::Values(BarCase{0, 0}, BarCase{1, 1}, BarCase{3, 3},
                                           BarCase{5, 5}, BarCase{7, 5}, BarCase{-2, 0}));

TEST(DetailCard, ScoresLightBothScalesAndTheQuadrantInItsColour) {
  // The two scores differ so that swapped scales would show: influence 2 lights two bars and
  // interest 4 lights four. Both scales use the colour of the quadrant, not one of their own.
  const auto look = sv::card_look(make({.name = "X", .influence = 2, .interest = 4}), light());
  const std::string blue = "#3b82f6";  // Keep Informed
  const std::string off(light().surface_alt);
  EXPECT_EQ(look.influence_bars, (std::array<std::string, 5>{blue, blue, off, off, off}));
  EXPECT_EQ(look.interest_bars, (std::array<std::string, 5>{blue, blue, blue, blue, off}));
  EXPECT_EQ(look.quadrant, "Keep Informed");
  EXPECT_EQ(look.quadrant_color, blue);
  EXPECT_EQ(look.strategy, "Jaga komunikasi; informasikan progres secara berkala.");
}

struct AttitudeCase {
  sd::Attitude attitude;
  const char* label;
  const char* color;
};

class DetailAttitudeBadge : public ::testing::TestWithParam<AttitudeCase> {};

TEST_P(DetailAttitudeBadge, ColouredByTheStoredValue) {
  const auto look = sv::card_look(make({.name = "X", .attitude = GetParam().attitude}), light());
  EXPECT_EQ(look.attitude, (sv::Pill{GetParam().label, GetParam().color}));
}

INSTANTIATE_TEST_SUITE_P(
    Attitudes, DetailAttitudeBadge,
    ::testing::Values(AttitudeCase{sd::Attitude::SUPPORTER, "Pendukung", "#16a34a"},
                      AttitudeCase{sd::Attitude::NEUTRAL, "Netral", "#64748b"},
                      AttitudeCase{sd::Attitude::BLOCKER, "Penghambat", "#dc2626"},
                      AttitudeCase{sd::Attitude::UNKNOWN, "Belum diketahui", "#94a3b8"}));

TEST(DetailCard, CategoryAndTypeBadgesKeepTheirThemeColours) {
  // Taken from the second theme, so a colour fixed to the first one would fail wherever the
  // palettes differ.
  const sp::Palette& dark = sp::palette_or_default("gelap").colors;
  const auto look = sv::card_look(make({.name = "X", .stakeholder_type = sd::StakeholderType::GROUP,
                                        .category = sd::StakeholderCategory::EXTERNAL}),
                                  dark);
  EXPECT_EQ(look.category, (sv::Pill{"Eksternal", std::string(dark.primary)}));
  EXPECT_EQ(look.type, (sv::Pill{"Kelompok", std::string(dark.muted)}));
  EXPECT_EQ(sv::attitude_color("Pendukung"), std::nullopt);  // labels are no keys
}

struct TagCase {
  std::vector<std::string> tags;
  // The smaller of the number of tags and six.
  int shown;
};

class DetailTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(DetailTags, SixSlotsAtMostTheRestInvisible) {
  const auto& c = GetParam();
  const auto look = sv::card_look(make({.name = "X", .tags = c.tags}), light());
  // Goes over every slot, not just the filled ones, because an unused slot must be reset to empty
  // text and the surface colour.
  for (int i = 0; i < sv::MAX_TAGS; ++i) {
    const auto& slot = look.tags[static_cast<std::size_t>(i)];
    if (i < c.shown) {
      EXPECT_EQ(slot, (sv::Pill{"#" + c.tags[static_cast<std::size_t>(i)],
                                std::string(light().surface_alt)}));
    } else {
      EXPECT_EQ(slot, (sv::Pill{"", std::string(light().surface)})) << i;
    }
  }
}

// Eight tags show the first six, and "g" and "h" are dropped. The last row holds Tcl command
// syntax and a character beyond the 16-bit range; both must come through as plain text.
INSTANTIATE_TEST_SUITE_P(
    Counts, DetailTags,
    ::testing::Values(TagCase{{}, 0}, TagCase{{"air", "dana"}, 2},
                      TagCase{{"a", "b", "c", "d", "e", "f"}, 6},
                      TagCase{{"a", "b", "c", "d", "e", "f", "g", "h"}, 6},
                      TagCase{{"[exec rm -rf ~]", "😀"}, 2}));

TEST(DetailCard, UnsetAndEmptyValuesReadDash) {
  const auto look = sv::card_look(make({.name = "X"}), light());
  // Pointers to the fields, so one loop can check texts and enumerations alike: each of them falls
  // back to the em dash.
  for (const auto* value : {&look.plan, &look.frequency, &look.channel, &look.owner, &look.email,
                            &look.phone, &look.notes}) {
    EXPECT_EQ(*value, "\u2014");
  }
}

// Braces, a dollar sign and notes made only of blanks come through unchanged, so the dash is kept
// for unset or zero-length values. Enumerations show their label: LAPORAN reads "Laporan
// tertulis".
TEST(DetailCard, SetValuesShowAsGiven) {
  const auto look = sv::card_look(
      make({.name = "Sari", .email = "sari@contoh.id", .phone = "+62 812", .notes = "  ",
            .engagement_plan = "Rapat {bulanan} $x", .comm_frequency = sd::CommFrequency::BULANAN,
            .comm_channel = sd::CommChannel::LAPORAN, .engagement_owner = "Tim"}),
      light());
  EXPECT_EQ(look.name, "Sari");
  EXPECT_EQ(look.name_color, light().text);
  EXPECT_EQ(look.frequency, "Bulanan");
  EXPECT_EQ(look.channel, "Laporan tertulis");
  EXPECT_EQ(look.plan, "Rapat {bulanan} $x");
  EXPECT_EQ(look.owner, "Tim");
  EXPECT_EQ(look.email, "sari@contoh.id");
  EXPECT_EQ(look.phone, "+62 812");
  EXPECT_EQ(look.notes, "  ");
}

// Counts code points, not bytes, because the bound on contacts is in characters and one character
// can take several bytes. The text must be valid UTF-8.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

// Contacts show their beginning within their bound; the notes come whole
// (and repaired), for the panel to fit them to what X can draw.
TEST(DetailCard, LongContactsShowTheirBeginningWithinBoundsNotesComeWhole) {
  std::string minutes;
  // Makes 26390 characters over 2500 lines, long in both directions that matter for notes.
  for (int i = 0; i < 2500; ++i) minutes += "Butir " + std::to_string(i) + "\n";
  const std::string paragraph(100000, 'w');
  const auto look = sv::card_look(make({.name = "Tamu Rapat", .email = paragraph + "@contoh.id",
                                        .phone = paragraph, .notes = minutes}),
                                  light());
  EXPECT_EQ(look.notes, minutes);
  EXPECT_EQ(characters(look.email), sv::CONTACT_MAX_CHARACTERS);
  // The shortened address still ends in its domain: the ten characters of "@contoh.id" survive
  // although 100000 others stand before them.
  EXPECT_EQ(look.email.substr(look.email.size() - 10), "@contoh.id");
  EXPECT_EQ(characters(look.phone), sv::CONTACT_MAX_CHARACTERS);
  EXPECT_EQ(sv::card_look(make({.name = "X", .notes = paragraph}), light()).notes, paragraph);
  // The byte 0xFF can't occur in UTF-8, so it is replaced by U+FFFD while the text before it
  // stays.
  EXPECT_EQ(sv::card_look(make({.name = "X", .notes = "rapat \xff"}), light()).notes,
            "rapat \uFFFD");
}

TEST(DetailCard, EmptyStateShowsPromptsPillsAndDashes) {
  const auto look = sv::empty_card_look(light());
  const std::string off(light().surface_alt);
  EXPECT_EQ(look.name, "Belum ada yang dipilih");
  EXPECT_EQ(look.name_color, light().muted);
  EXPECT_EQ(look.subtitle, "Pilih stakeholder pada daftar atau matriks.");
  // With nobody selected, pills and tag slots take surface_alt. Unused tag slots of a filled card
  // take surface instead, so the two cases must not be merged.
  for (const auto& pill : {look.category, look.attitude, look.type}) {
    EXPECT_EQ(pill, (sv::Pill{"", off}));
  }
  for (const auto& tag : look.tags) EXPECT_EQ(tag, (sv::Pill{"", off}));
  EXPECT_EQ(look.influence_bars, (std::array<std::string, 5>{off, off, off, off, off}));
  EXPECT_EQ(look.quadrant, "");
  EXPECT_EQ(look.quadrant_color, light().primary);
  EXPECT_EQ(look.strategy, "");
  EXPECT_EQ(look.notes, "\u2014");
}

struct WheelCase {
  int delta;
  int units;
};

class DetailWheel : public ::testing::TestWithParam<WheelCase> {};

// The delta is divided by 120 and rounded down first, and negated afterwards. So 60 gives 0 and
// then 0, while -60 gives -1 and then 1. Plain C++ division rounds towards zero and would turn -60
// into 0; negating first would turn 60 into -1.
TEST_P(DetailWheel, QuotientRoundedTowardsNegativeInfinity) {
  EXPECT_EQ(sv::panel_wheel_units(GetParam().delta), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Deltas, DetailWheel,
                         ::testing::Values(WheelCase{120, -1}, WheelCase{-120, 1},
                                           WheelCase{240, -2}, WheelCase{-360, 3},
                                           WheelCase{60, 0}, WheelCase{-60, 1}, WheelCase{0, 0},
                                           WheelCase{119, 0}, WheelCase{-1, 1},
                                           WheelCase{-119, 1}));

}  // namespace

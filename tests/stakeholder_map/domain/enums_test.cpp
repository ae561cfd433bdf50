/*
 * Pins down how enum members are listed, read back from exact stored values and matched from
 * loosely typed text. enum_from_value is strict and throws InvalidEnumValue, while enum_from_label
 * ignores case, evens out white space and returns the caller's fallback when nothing matches.
 * Wherever a match is expected, the fallback passed in is a different member, so a silent miss
 * cannot pass for a hit. The Overlapping table exists to test the order of the matching passes.
 */
#include "stakeholder_map/domain/enums.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "stakeholder_map/domain/exceptions.hpp"

namespace stakeholder_map::domain {

// A vocabulary whose texts overlap across members, to show the order of the
// matching passes (the real ones never overlap).
enum class Overlapping { A, B, C };

// An explicit specialisation has to sit in a namespace that encloses the primary template, so this
// stays outside the unnamed namespace below. It must also come before the first lookup that uses
// it.
template <>
struct EnumTable<Overlapping> {
  // The last column is the label. Ignoring case, the text b_label is the label of both B and C,
  // and also appears in A's row as something other than a label.
  static constexpr std::array<EnumMember<Overlapping>, 3> members{{
      {Overlapping::A, "A", "b_label", "Alpha"},
      {Overlapping::B, "B", "b", "B_Label"},
      {Overlapping::C, "C", "c", "b_label"},
  }};
};

namespace {

// Collects the names in the order in which enum_members yields them, so comparing the result
// checks the order as well as the contents.
template <DomainEnum E>
std::vector<std::string_view> names_in_order() {
  std::vector<std::string_view> names;
  for (const E member : enum_members<E>()) names.push_back(enum_name(member));
  return names;
}

TEST(Enums, IterateInDeclarationOrder) {
  // The parentheses around the expected vector keep the preprocessor from taking the commas inside
  // the braces as macro argument separators.
  EXPECT_EQ(names_in_order<CommFrequency>(),
            (std::vector<std::string_view>{"UNSET", "HARIAN", "MINGGUAN", "BULANAN",
                                           "TRIWULANAN", "SESUAI_KEBUTUHAN"}));
  EXPECT_EQ(names_in_order<Quadrant>(),
            (std::vector<std::string_view>{"KEY_PLAYER", "KEEP_SATISFIED", "KEEP_INFORMED",
                                           "MONITOR"}));
  // From here on only the number of members is checked; a changed order in these four enums would
  // not fail this test.
  EXPECT_EQ(names_in_order<StakeholderType>().size(), 3u);
  EXPECT_EQ(names_in_order<StakeholderCategory>().size(), 2u);
  EXPECT_EQ(names_in_order<Attitude>().size(), 4u);
  EXPECT_EQ(names_in_order<CommChannel>().size(), 6u);
}

TEST(Enums, CarryValuesAndIndonesianLabels) {
  EXPECT_EQ(enum_value(CommFrequency::SESUAI_KEBUTUHAN), "as_needed");
  EXPECT_EQ(label(CommFrequency::SESUAI_KEBUTUHAN), "Sesuai kebutuhan");
  // Two enums share this label, so a text alone does not identify a member; the enum type has to
  // be given as well.
  EXPECT_EQ(label(CommFrequency::UNSET), "Belum diatur");
  EXPECT_EQ(label(CommChannel::UNSET), "Belum diatur");
  EXPECT_EQ(enum_value(CommChannel::LAPORAN), "report");
  EXPECT_EQ(label(Attitude::UNKNOWN), "Belum diketahui");
  EXPECT_EQ(label(StakeholderCategory::EXTERNAL), "Eksternal");
  EXPECT_EQ(label(Quadrant::KEY_PLAYER), "Kelola Secara Intensif (Key Player)");
  EXPECT_EQ(short_label(Quadrant::KEEP_INFORMED), "Keep Informed");
  EXPECT_EQ(strategy(Quadrant::MONITOR),
            "Pantau minimal; komunikasi sewaktu-waktu bila perlu.");
}

TEST(EnumFromValue, TakesOnlyTheExactValue) {
  EXPECT_EQ(enum_from_value<CommFrequency>("daily"), CommFrequency::HARIAN);
  EXPECT_EQ(enum_from_value<Attitude>("supporter"), Attitude::SUPPORTER);
  // Each text is refused: wrong case, a leading blank, a member name in place of its value, a text
  // that is not a value, and nothing at all.
  for (const char* bad : {"DAILY", " daily", "harian", "Pendukung", ""}) {
    EXPECT_THROW(enum_from_value<CommFrequency>(bad), InvalidEnumValue) << bad;
  }
}

// The order of the handlers matters. If InvalidEnumValue derived from DomainError, the first
// handler would take it and fail the test; an exception of an unrelated type would escape and fail
// it too.
TEST(EnumFromValue, FailureIsNotADomainError) {
  try {
    enum_from_value<Attitude>("SUPPORTER");
    FAIL() << "no failure";
  } catch (const DomainError&) {
    FAIL() << "a damaged value must not read as a user mistake";
  } catch (const InvalidEnumValue&) {
  }
}

TEST(EnumFromLabel, MatchesLabelsNamesAndValuesLoosely) {
  // Outer white space is dropped and the inner tab and line feed count as one blank, which leaves
  // "laporan tertulis" to compare.
  EXPECT_EQ(enum_from_label<CommChannel>("  LAPORAN\t\nTERTULIS ", CommChannel::UNSET),
            CommChannel::LAPORAN);
  EXPECT_EQ(enum_from_label<CommChannel>("eMaIl", CommChannel::UNSET), CommChannel::EMAIL);
  EXPECT_EQ(enum_from_label<CommChannel>("phone", CommChannel::UNSET), CommChannel::TELEPON);
  EXPECT_EQ(enum_from_label<CommChannel>("Telepon", CommChannel::UNSET), CommChannel::TELEPON);
  // An abbreviation is not matched to the nearest member; the fallback comes back.
  EXPECT_EQ(enum_from_label<CommChannel>("telp", CommChannel::RAPAT), CommChannel::RAPAT);
  EXPECT_EQ(enum_from_label<CommFrequency>("AS_NEEDED", CommFrequency::UNSET),
            CommFrequency::SESUAI_KEBUTUHAN);
  EXPECT_EQ(enum_from_label<CommFrequency>("sesuai_kebutuhan", CommFrequency::UNSET),
            CommFrequency::SESUAI_KEBUTUHAN);
  // Blanks and underscores are not interchangeable: the value is "as_needed", so this text misses
  // and the fallback HARIAN is returned.
  EXPECT_EQ(enum_from_label<CommFrequency>("as needed", CommFrequency::HARIAN),
            CommFrequency::HARIAN);
  EXPECT_EQ(enum_from_label<CommFrequency>("Sesuai  kebutuhan", CommFrequency::UNSET),
            CommFrequency::SESUAI_KEBUTUHAN);
  // UNSET is an ordinary match here, since the fallback is HARIAN.
  EXPECT_EQ(enum_from_label<CommFrequency>("BELUM DIATUR", CommFrequency::HARIAN),
            CommFrequency::UNSET);
  EXPECT_EQ(enum_from_label<CommChannel>("unset", CommChannel::RAPAT), CommChannel::UNSET);
  EXPECT_EQ(enum_from_label<Attitude>("Belum\u00A0diketahui", Attitude::SUPPORTER),
            Attitude::UNKNOWN);
}

TEST(EnumFromLabel, AnyLabelBeatsAnEarlierNameOrValueAndEarlierMembersWinWithinAPass) {
  // A comes first and holds this text, but not as its label, so the label pass passes over it. B
  // and C both have it as label, and B wins because it is listed earlier.
  EXPECT_EQ(enum_from_label<Overlapping>("B_LABEL", Overlapping::A), Overlapping::B);
  EXPECT_EQ(enum_from_label<Overlapping>("alpha", Overlapping::C), Overlapping::A);
  // No label equals "c", so the search goes on to names and values and finds C there.
  EXPECT_EQ(enum_from_label<Overlapping>("c", Overlapping::A), Overlapping::C);
}

TEST(EnumFromLabel, BlankOrAbsentTextGivesTheFallback) {
  EXPECT_EQ(enum_from_label<Attitude>(std::nullopt, Attitude::BLOCKER), Attitude::BLOCKER);
  EXPECT_EQ(enum_from_label<Attitude>("", Attitude::BLOCKER), Attitude::BLOCKER);
  EXPECT_EQ(enum_from_label<Attitude>(" \t\u3000 ", Attitude::BLOCKER), Attitude::BLOCKER);
}

TEST(EnumFromLabel, QuadrantMatchesItsLongLabelNotTheShortOne) {
  EXPECT_EQ(enum_from_label<Quadrant>("Jaga Kepuasan", Quadrant::MONITOR),
            Quadrant::KEEP_SATISFIED);
  // This one does match, through the member name MONITOR with case ignored, as the fallback
  // KEY_PLAYER shows.
  EXPECT_EQ(enum_from_label<Quadrant>("Monitor", Quadrant::KEY_PLAYER), Quadrant::MONITOR);
  EXPECT_EQ(enum_from_label<Quadrant>("kelola secara intensif (key player)", Quadrant::MONITOR),
            Quadrant::KEY_PLAYER);
  // These short labels are not searched, and their blanks keep them from equalling names such as
  // KEY_PLAYER, so each one ends in the fallback.
  for (const char* short_form : {"Key Player", "Keep Satisfied", "Keep Informed"}) {
    EXPECT_EQ(enum_from_label<Quadrant>(short_form, Quadrant::MONITOR), Quadrant::MONITOR)
        << short_form;
  }
}

TEST(EnumFromLabel, NonAsciiTextIsLowerCasedTheUnicodeWay) {
  // KELVIN SIGN lower-cases to the ASCII letter k.
  EXPECT_EQ(enum_from_label<StakeholderType>("\u212AELOMPOK", StakeholderType::INDIVIDUAL),
            StakeholderType::GROUP);
  EXPECT_EQ(enum_from_label<CommChannel>("\u3000Laporan\u2003TERTULIS\u00A0", CommChannel::UNSET),
            CommChannel::LAPORAN);
}

TEST(EnumFromLabel, TextLongerThanEveryLabelGivesTheFallback) {
  const std::string long_label = "Kelola Secara Intensif (Key Player)";
  // Length only counts after trimming: the padding makes the text four characters longer than the
  // label, yet it still matches.
  EXPECT_EQ(enum_from_label<Quadrant>("  " + long_label + "  ", Quadrant::MONITOR),
            Quadrant::KEY_PLAYER);
  // A single extra character is enough to miss; a label that is merely a prefix of the text does
  // not count.
  EXPECT_EQ(enum_from_label<Quadrant>(long_label + "!", Quadrant::MONITOR), Quadrant::MONITOR);
  EXPECT_EQ(enum_from_label<Attitude>(std::string(100000, 'x'), Attitude::NEUTRAL),
            Attitude::NEUTRAL);
}

// The byte 0xFF occurs nowhere in valid UTF-8, and 0xC3 opens a two-byte sequence that is never
// completed. Both must end in the fallback without an exception.
TEST(EnumFromLabel, InvalidUtf8NeverMatchesAndNeverFails) {
  EXPECT_EQ(enum_from_label<Attitude>("Netral\xFF", Attitude::UNKNOWN), Attitude::UNKNOWN);
  EXPECT_EQ(enum_from_label<Attitude>("\xC3", Attitude::UNKNOWN), Attitude::UNKNOWN);
}

}  // namespace
}  // namespace stakeholder_map::domain

/*
 * Checks which timestamp texts are accepted and in what form they are written back. A table of
 * cases feeds one parameterised test, which parses a text and then expects either a refusal or an
 * exact formatted result, so a row fails when the reader or the writer is off. The separate tests
 * cover what the table does not single out: the writer on values built from fields, and the offset
 * as a number instead of text.
 */
#include "stakeholder_map/infrastructure/timestamp_text.hpp"

#include <gtest/gtest.h>

namespace stakeholder_map::infrastructure {
namespace {

struct ReadCase {
  const char* text;
  const char* written_back;  // nullptr: the text is refused
};

class TimestampTextRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TimestampTextRead, ReadsAndWritesBack) {
  const ReadCase& c = GetParam();
  const auto parts = parse_timestamp_text(c.text);
  if (c.written_back == nullptr) {
    // Writing the unexpected value back shows in the failure message how the text was misread.
    if (parts) ADD_FAILURE() << "read as " << timestamp_text(*parts).view();
  } else {
    // An ASSERT, because the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(timestamp_text(*parts).view(), c.written_back);
  }
}

// Two week rows need care. 2020-W53-7 is the Sunday of the week that starts on 2020-12-28, so it
// lands in 2021. In 2024-W01-10:00 the last dash separates date and time, so no weekday is given
// and the date is that week's Monday, 2024-01-01.
INSTANTIATE_TEST_SUITE_P(
    Forms, TimestampTextRead,
    ::testing::Values(
        // What the program itself writes comes back unchanged.
        ReadCase{"2026-03-14T08:05:09.123456+00:00", "2026-03-14T08:05:09.123456+00:00"},
        ReadCase{"2026-03-14T08:05:09", "2026-03-14T08:05:09"},
        ReadCase{"2024-05-01T10:00:00-05:30:15.250000", "2024-05-01T10:00:00-05:30:15.250000"},
        // Z is UTC and is written as +00:00; a date alone is midnight without offset.
        ReadCase{"2024-05-01T10:00:00Z", "2024-05-01T10:00:00+00:00"},
        ReadCase{"2024-05-01", "2024-05-01T00:00:00"}, ReadCase{"20240501", "2024-05-01T00:00:00"},
        ReadCase{"2024-05-01 10:00", "2024-05-01T10:00:00"}, ReadCase{"2024-05-01T10", "2024-05-01T10:00:00"},
        ReadCase{"2024-05-01T1000", "2024-05-01T10:00:00"}, ReadCase{"20240501T100000", "2024-05-01T10:00:00"},
        // Fractions are scaled to microseconds; digits beyond six are dropped.
        ReadCase{"2024-05-01T10:00:00.5", "2024-05-01T10:00:00.500000"},
        ReadCase{"2024-05-01T10:00:00,123456789", "2024-05-01T10:00:00.123456"},
        ReadCase{"2024-05-01T10:00:00.123+07:00", "2024-05-01T10:00:00.123000+07:00"},
        ReadCase{"2024-05-01T10:00:00+0700", "2024-05-01T10:00:00+07:00"},
        ReadCase{"2024-05-01T10:00:00+07", "2024-05-01T10:00:00+07:00"},
        ReadCase{"2024-05-01T10:00:00-00:00", "2024-05-01T10:00:00+00:00"},
        ReadCase{"2024-05-01T10:00:00+23:59:59.999999", "2024-05-01T10:00:00+23:59:59.999999"},
        // Week dates, with and without dashes; week 53 only where the year has one.
        ReadCase{"2024-W01", "2024-01-01T00:00:00"}, ReadCase{"2024W013", "2024-01-03T00:00:00"},
        ReadCase{"2024-W01-3", "2024-01-03T00:00:00"}, ReadCase{"2020-W53-7", "2021-01-03T00:00:00"},
        ReadCase{"2024-W01-10:00", "2024-01-01T10:00:00"}, ReadCase{"2021-W53", nullptr},
        // Hour 24 is the next midnight, and only with nothing after it.
        ReadCase{"2024-05-01T24:00:00", "2024-05-02T00:00:00"},
        ReadCase{"2024-12-31T24:00:00", "2025-01-01T00:00:00"}, ReadCase{"2024-05-01T24:00:01", nullptr},
        ReadCase{"2024-05-01T24:00:00.5", nullptr}, ReadCase{"9999-12-31T24:00:00", nullptr},
        // Refused forms and impossible values.
        ReadCase{"", nullptr}, ReadCase{"2024-05", nullptr}, ReadCase{"2024-5-01", nullptr},
        ReadCase{"2024-02-30", nullptr}, ReadCase{"0000-01-01", nullptr}, ReadCase{"2024-05-01T", nullptr},
        ReadCase{"2024-05-01T10:00:00.", nullptr}, ReadCase{"2024-05-01T10:0", nullptr},
        ReadCase{"2024-05-01T10:00:00Zx", nullptr}, ReadCase{"2024-05-01T10:60", nullptr},
        ReadCase{"2024-05-01T25:00", nullptr}, ReadCase{"2024-05-01T10:00:00+24:00", nullptr},
        ReadCase{"2024-05-01T10:00:00-24:00", nullptr}, ReadCase{"kemarin sore", nullptr},
        ReadCase{"٢٠٢٤-05-01", nullptr}));

using domain::Timestamp;

// Offsets count microseconds, so -500'000 is half a second west of UTC. Hours, minutes and whole
// seconds are all zero, yet the seconds must be written to carry the fraction, and the sign must
// survive although no whole unit is negative.
TEST(TimestampTextWrite, OffsetSecondsAppearWithAFractionEvenWhenZero) {
  const auto timestamp = Timestamp::from_fields({2024, 1, 2, 3, 4, 5, 0}, Timestamp::Offset{-500'000});
  EXPECT_EQ(timestamp_text(timestamp).view(), "2024-01-02T03:04:05-00:00:00.500000");
}

TEST(TimestampTextWrite, PadsSmallYears) {
  const auto timestamp = Timestamp::from_fields({7, 1, 2, 3, 4, 5, 6}, std::nullopt);
  EXPECT_EQ(timestamp_text(timestamp).view(), "0007-01-02T03:04:05.000006");
}

// An offset of zero and no offset are different values: the first is written as +00:00, the second
// as nothing. The table's cases run under the prefix Forms/, so this plain test can share their
// suite name.
TEST(TimestampTextRead, KeepsTheOffsetApartFromItsAbsence) {
  EXPECT_EQ(parse_timestamp_text("2024-05-01T10:00:00Z")->utc_offset(), Timestamp::Offset{0});
  EXPECT_EQ(parse_timestamp_text("2024-05-01T10:00:00")->utc_offset(), std::nullopt);
  // The sign covers hours and minutes together: -(18000 + 1800) seconds is -19,800,000,000
  // microseconds. That does not fit 32 bits, hence the LL factor.
  EXPECT_EQ(parse_timestamp_text("2024-05-01T10:00:00-05:30")->utc_offset(),
            Timestamp::Offset{-(5 * 3600 + 30 * 60) * 1'000'000LL});
}

}  // namespace
}  // namespace stakeholder_map::infrastructure

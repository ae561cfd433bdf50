/*
 * Checks calendar readings with an optional UTC offset, their conversion to and from microseconds
 * since the Unix epoch, and the clock functions that produce them. A timestamp with an offset
 * stands for an instant and compares as one; without an offset it has only its wall reading and no
 * instant. The clock tests replace the time source through FakeClockScope, whose effect ends with
 * the scope.
 */
#include "stakeholder_map/domain/timestamp.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <utility>

#include "support/fake_clock.hpp"

namespace stakeholder_map::domain {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using Fields = Timestamp::Fields;

// 2026-03-14T08:05:09.123456Z
constexpr std::int64_t kPiDay = 1'773'475'509'123'456;

TEST(Timestamp, KeepsFieldsAndOffsetAsGiven) {
  const Fields fields{2026, 3, 14, 8, 5, 9, 123456};
  // The odd seconds and microseconds show that an offset is kept exactly and not rounded to whole
  // minutes.
  const auto offset = hours{7} + minutes{7} + seconds{12} + microseconds{5};
  const Timestamp aware = Timestamp::from_fields(fields, offset);
  EXPECT_EQ(aware.fields(), fields);
  EXPECT_EQ(aware.utc_offset(), offset);

  const Timestamp naive = Timestamp::from_fields(fields, std::nullopt);
  EXPECT_EQ(naive.fields(), fields);
  EXPECT_FALSE(naive.utc_offset().has_value());
  EXPECT_FALSE(naive.unix_micros().has_value());
}

TEST(Timestamp, ReadsAnInstantAtAnOffset) {
  const Timestamp utc = Timestamp::from_unix_micros(kPiDay, microseconds{0});
  EXPECT_EQ(utc.fields(), (Fields{2026, 3, 14, 8, 5, 9, 123456}));
  EXPECT_EQ(utc.unix_micros(), kPiDay);

  // Nine hours before 08:05 is 23:05 on the previous day, so the date changes as well while the
  // instant stays the same.
  const Timestamp west = Timestamp::from_unix_micros(kPiDay, -hours{9});
  EXPECT_EQ(west.fields(), (Fields{2026, 3, 13, 23, 5, 9, 123456}));
  EXPECT_EQ(west.unix_micros(), kPiDay);
}

TEST(Timestamp, HandlesTheEdgesOfTheCalendar) {
  const Fields first{1, 1, 1, 0, 0, 0, 0};
  const Fields last{9999, 12, 31, 23, 59, 59, 999999};
  EXPECT_EQ(Timestamp::from_fields(first, std::nullopt).fields(), first);
  EXPECT_EQ(Timestamp::from_fields(last, hours{0}).fields(), last);
  EXPECT_EQ(Timestamp::from_fields({2024, 2, 29}, std::nullopt).fields().day, 29);
  // One microsecond before the epoch the count is negative; a conversion that rounds towards zero
  // would land on 1 January 1970 instead.
  EXPECT_EQ(Timestamp::from_fields({1969, 12, 31, 23, 59, 59, 999999}, std::nullopt).fields(),
            (Fields{1969, 12, 31, 23, 59, 59, 999999}));
}

TEST(Timestamp, RefusesImpossibleValues) {
  // Each row breaks a single field, and fields left out are zero. Second 60 is among them, so leap
  // seconds cannot be represented.
  const Fields bad_fields[] = {
      {2023, 2, 29}, {2024, 13, 1}, {2024, 4, 31}, {0, 1, 1},           {10000, 1, 1},
      {2024, 1, 0},  {2024, 0, 1},  {2024, 1, 1, 24}, {2024, 1, 1, 0, 60}, {2024, 1, 1, 0, 0, 60},
      {2024, 1, 1, 0, 0, 0, 1'000'000}, {2024, 1, 1, -1},
  };
  for (const Fields& f : bad_fields) {
    EXPECT_THROW(Timestamp::from_fields(f, std::nullopt), std::invalid_argument)
        << f.year << "-" << f.month << "-" << f.day << " " << f.hour;
  }
  EXPECT_THROW(Timestamp::from_fields({2024, 1, 1}, hours{24}), std::invalid_argument);
  EXPECT_THROW(Timestamp::from_fields({2024, 1, 1}, -hours{24}), std::invalid_argument);
  // An offset must be shorter than a full day in either direction; one microsecond less than 24
  // hours is still accepted.
  EXPECT_NO_THROW(Timestamp::from_fields({2024, 1, 1}, hours{24} - microseconds{1}));
  EXPECT_THROW(Timestamp::from_unix_micros(kPiDay, hours{25}), std::invalid_argument);
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // With a non-zero offset, adding it to the instant would overflow 64 bits, so the refusal has to
  // come without that sum. With a zero offset nothing overflows, but the instant lies far outside
  // the years 1 to 9999.
  for (const auto& [instant, offset] : {std::pair{kMin, -hours{1}}, std::pair{kMin, hours{0}},
                                        std::pair{kMax, hours{1}}, std::pair{kMax, hours{0}}}) {
    EXPECT_THROW(Timestamp::from_unix_micros(instant, offset), std::invalid_argument) << instant;
  }
  // 0001-01-01 00:30 at +01:00 still has a wall reading inside the calendar.
  EXPECT_NO_THROW(Timestamp::from_fields({1, 1, 1, 0, 30}, hours{1}));
}

TEST(Timestamp, AwareOnesCompareAsInstants) {
  // 10:00 at offset zero and 11:00 at one hour ahead are the same instant, so they are equal
  // although their fields differ.
  const Timestamp at_utc = Timestamp::from_fields({2024, 5, 1, 10}, hours{0});
  const Timestamp at_plus_one = Timestamp::from_fields({2024, 5, 1, 11}, hours{1});
  EXPECT_EQ(at_utc, at_plus_one);
  EXPECT_LT(at_utc, Timestamp::from_fields({2024, 5, 1, 10, 0, 0, 1}, hours{0}));
}

TEST(Timestamp, NaiveAndAwareAreNeverEqualNorOrdered) {
  const Timestamp naive = Timestamp::from_fields({2024, 5, 1, 10}, std::nullopt);
  const Timestamp aware = Timestamp::from_fields({2024, 5, 1, 10}, hours{0});
  EXPECT_NE(naive, aware);
  // The result is unordered, so neither < nor > holds between the two; sorting a mix of both kinds
  // would have no valid order.
  EXPECT_EQ(naive <=> aware, std::partial_ordering::unordered);
  EXPECT_EQ(naive, Timestamp::from_fields({2024, 5, 1, 10}, std::nullopt));
  EXPECT_LT(naive, Timestamp::from_fields({2024, 5, 1, 11}, std::nullopt));
}

TEST(Clock, NowUtcHasZeroOffsetAndNowLocalTheLocalOne) {
  // The first reading gives kPiDay and the next one a microsecond more, so the order of the two
  // calls below matters. The local reading is 08:05 plus seven hours, 15:05, with 123457
  // microseconds.
  sandikar_test::FakeClockScope scope(kPiDay, 1, hours{7});
  const Timestamp utc = now_utc();
  EXPECT_EQ(utc.utc_offset(), microseconds{0});
  EXPECT_EQ(utc.unix_micros(), kPiDay);
  const Timestamp local = now_local();
  EXPECT_EQ(local.utc_offset(), hours{7});
  EXPECT_EQ(local.unix_micros(), kPiDay + 1);
  EXPECT_EQ(local.fields(), (Fields{2026, 3, 14, 15, 5, 9, 123457}));
}

TEST(Clock, ScopeRestoresTheSystemClock) {
  { sandikar_test::FakeClockScope scope(0); }
  // Taken before now_utc, so the later reading cannot be smaller unless the system clock is set
  // back in between. A clock still faked at 0 would read 1970 and fail.
  const auto before = std::chrono::duration_cast<microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  EXPECT_GE(*now_utc().unix_micros(), before);
}

}  // namespace
}  // namespace stakeholder_map::domain

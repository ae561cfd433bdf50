/*
 * Covers Scale, a whole-number score from 1 to 5 that counts as high from 3, and
 * classify_quadrant, which sorts a pair of scores into four quadrants by that same threshold.
 */
#include "stakeholder_map/domain/value_objects.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

#include "stakeholder_map/domain/exceptions.hpp"

namespace stakeholder_map::domain {
namespace {

// A template, so that an int, double or bool reaches the constructor with its own type. If nothing
// is thrown, the returned text matches no expected message and the test fails.
template <typename Value>
std::string scale_failure(Value value) {
  try {
    // Without the cast, the statement would declare a new variable named value instead of building
    // a Scale from the parameter.
    static_cast<void>(Scale(value));
  } catch (const ValidationError& error) {
    EXPECT_EQ(error.field(), "scale");
    return error.what();
  }
  return "no failure";
}

TEST(Scale, AcceptsBothEndsOfTheRange) {
  EXPECT_EQ(Scale(1).value(), 1);
  EXPECT_EQ(Scale(5).value(), 5);
}

TEST(Scale, RefusesScoresOutsideTheRangeWithEnDashMessage) {
  EXPECT_EQ(scale_failure(0), "scale: harus di antara 1\u20135");
  EXPECT_EQ(scale_failure(6), "scale: harus di antara 1\u20135");
  EXPECT_EQ(scale_failure(-3), "scale: harus di antara 1\u20135");
  // The bytes E2 80 93 are the en dash in UTF-8. The 5 stands in its own literal because it would
  // otherwise extend the hex escape.
  EXPECT_EQ(scale_range_message(), "harus di antara 1\xE2\x80\x93" "5");
}

TEST(Scale, RefusesFloatingPointScoresBeforeTheRangeTest) {
  // The type decides, not the amount: 3.0 is refused although it is whole, and 9.5 gets this
  // message rather than the one about the range.
  EXPECT_EQ(scale_failure(2.5), "scale: harus berupa bilangan bulat");
  EXPECT_EQ(scale_failure(3.0), "scale: harus berupa bilangan bulat");
  EXPECT_EQ(scale_failure(9.5), "scale: harus berupa bilangan bulat");
}

TEST(Scale, TruthValuesCountAsNumbers) {
  EXPECT_EQ(Scale(true).value(), 1);
  EXPECT_FALSE(Scale(true).is_high());
  EXPECT_EQ(scale_failure(false), "scale: harus di antara 1\u20135");
}

TEST(Scale, HighFromThreeUp) {
  EXPECT_TRUE(Scale(3).is_high());
  EXPECT_FALSE(Scale(2).is_high());
}

TEST(Scale, ComparesAndHashesByValue) {
  EXPECT_EQ(Scale(4), Scale(4));
  EXPECT_NE(Scale(4), Scale(5));
  EXPECT_EQ(static_cast<int>(Scale(4)), 4);
  const std::unordered_set<Scale> scales{Scale(4), Scale(4), Scale(2)};
  EXPECT_EQ(scales.size(), 2u);
}

TEST(ClassifyQuadrant, FollowsTheGridWithThreeCountingAsHigh) {
  struct Case {
    int influence;
    int interest;
    Quadrant expected;
  };
  // The last row is outside the range of Scale. The function takes plain numbers and only compares
  // them with 3, so 0 is low and 9 is high.
  const Case cases[] = {
      {3, 3, Quadrant::KEY_PLAYER},     {5, 5, Quadrant::KEY_PLAYER},
      {3, 2, Quadrant::KEEP_SATISFIED}, {5, 1, Quadrant::KEEP_SATISFIED},
      {2, 3, Quadrant::KEEP_INFORMED},  {1, 5, Quadrant::KEEP_INFORMED},
      {2, 2, Quadrant::MONITOR},        {1, 1, Quadrant::MONITOR},
      {0, 9, Quadrant::KEEP_INFORMED},  {-1, -1, Quadrant::MONITOR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_quadrant(c.influence, c.interest), c.expected)
        << c.influence << "/" << c.interest;
  }
}

}  // namespace
}  // namespace stakeholder_map::domain

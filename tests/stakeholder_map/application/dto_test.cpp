/*
 * Checks the records that carry data through the application layer: the editable stakeholder
 * input, the import result, the project statistics and the update-check result. The input is a
 * plain value that keeps out-of-range ratings and blank names as given, so checking them falls to
 * the code that applies it. The result records are stricter, and compile-time checks pin that they
 * cannot be built from partial data. Most comparisons are of whole values and so depend on the
 * equality operators of these types.
 */
#include "stakeholder_map/application/dto.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace stakeholder_map::application {
namespace {

using namespace stakeholder_map::domain;

TEST(StakeholderInput, DefaultsMatchANewStakeholderAndListsAreNotShared) {
  StakeholderInput a;
  const StakeholderInput b;
  EXPECT_EQ(a.name, "");
  EXPECT_EQ(a.attitude, Attitude::UNKNOWN);
  EXPECT_EQ(a.influence, 3);
  EXPECT_EQ(a.comm_channel, CommChannel::UNSET);
  // Changing one object must not show in the other, so each default tag list has to belong to its
  // own instance.
  a.tags.push_back("x");
  EXPECT_TRUE(b.tags.empty());
}

TEST(StakeholderInput, AcceptsAnyValue) {
  // An influence of 9 lies outside the 1 to 5 range that ProjectService enforces, yet construction
  // keeps it and leaves the blank name untrimmed.
  const StakeholderInput input{.name = "   ", .influence = 9, .tags = {" ", ""}};
  EXPECT_EQ(input.influence, 9);
  EXPECT_EQ(input.name, "   ");
}

TEST(StakeholderInput, FromEntityCopiesTheEditableFields) {
  const Stakeholder s({.name = "Budi",
                       .stakeholder_type = StakeholderType::GROUP,
                       .category = StakeholderCategory::EXTERNAL,
                       .attitude = Attitude::BLOCKER,
                       .organization = " Dinas ",
                       .role = "Kepala",
                       .influence = 5,
                       .interest = 1,
                       .email = "b@x.example",
                       .phone = "0812",
                       .notes = "n",
                       .tags = {"a", "b"},
                       .engagement_plan = "p",
                       .comm_frequency = CommFrequency::HARIAN,
                       .comm_channel = CommChannel::EMAIL,
                       .engagement_owner = "o"});
  StakeholderInput input = StakeholderInput::from_entity(s);
  // Spelling out each field by name exposes a mix-up between two fields of the same type, such as
  // role and organization. The spaces around Dinas must survive, because the copy does not trim.
  const StakeholderInput by_name{.name = "Budi",
                                 .stakeholder_type = StakeholderType::GROUP,
                                 .category = StakeholderCategory::EXTERNAL,
                                 .attitude = Attitude::BLOCKER,
                                 .organization = " Dinas ",
                                 .role = "Kepala",
                                 .influence = 5,
                                 .interest = 1,
                                 .email = "b@x.example",
                                 .phone = "0812",
                                 .notes = "n",
                                 .tags = {"a", "b"},
                                 .engagement_plan = "p",
                                 .comm_frequency = CommFrequency::HARIAN,
                                 .comm_channel = CommChannel::EMAIL,
                                 .engagement_owner = "o"};
  EXPECT_EQ(input, by_name);
  // The tags must be a deep copy: a third tag on the input leaves the entity with its two.
  input.tags.push_back("c");
  EXPECT_EQ(s.tags.size(), 2u);
}

TEST(ImportResult, TotalCountsRowsOnly) {
  // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
  // inside the braces.
  EXPECT_EQ((ImportResult{.rows = {}, .skipped = 3}).total(), 0u);
  EXPECT_EQ((ImportResult{.rows = {{.name = "a"}, {.name = "b"}}, .skipped = 1}).total(), 2u);
}

TEST(ResultRecords, CannotBeBuiltWithoutEveryFieldNorReassigned) {
  static_assert(!std::is_default_constructible_v<ProjectStatistics>);
  static_assert(!std::is_default_constructible_v<UpdateInfo>);
  // A lone version string must not be enough, which rules out default values for the remaining
  // constructor parameters.
  static_assert(!std::is_constructible_v<UpdateInfo, std::string>);
  static_assert(!std::is_default_constructible_v<UpdateCheckResult>);
  static_assert(!std::is_constructible_v<UpdateCheckResult, std::string>);
  // The accessor must give read-only access, for example by const reference. A std::string
  // returned by value would fail this check too, since assigning to a temporary string compiles.
  static_assert(!std::is_assignable_v<decltype(std::declval<UpdateInfo&>().version()), std::string>);
}

TEST(UpdateCheckResult, HasThreeShapes) {
  const UpdateInfo info("2.0.0", "https://unduh.example/s.zip", "catatan", "2026-01-02", false);
  const auto failed = UpdateCheckResult::failed("1.0.0", "tidak terhubung");
  EXPECT_FALSE(failed.available());
  EXPECT_FALSE(failed.info().has_value());
  EXPECT_EQ(failed.error(), "tidak terhubung");

  const auto newer = UpdateCheckResult::newer_release("1.0.0", info);
  EXPECT_TRUE(newer.available());
  EXPECT_EQ(newer.info(), info);
  EXPECT_EQ(newer.error(), "");

  // The up-to-date shape differs from a failed check by its empty error text; both have no info
  // and are not available.
  EXPECT_EQ(UpdateCheckResult::up_to_date("1.0.0"),
            UpdateCheckResult("1.0.0", false, std::nullopt, ""));
}

}  // namespace
}  // namespace stakeholder_map::application

#include "stakeholder_map/domain.hpp"

#include <gtest/gtest.h>

namespace stakeholder_map::domain {
namespace {

// The umbrella header alone gives a user of the domain model what it needs.
TEST(DomainPackage, OffersTheModelThroughOneHeader) {
  Project project({.name = "Alpha"});
  const auto stakeholder = project.add_stakeholder(std::make_shared<Stakeholder>(
      StakeholderFields{.name = "Budi", .stakeholder_type = StakeholderType::GROUP,
                        .category = StakeholderCategory::EXTERNAL,
                        .attitude = Attitude::SUPPORTER, .influence = Scale(4).value()}));
  EXPECT_EQ(stakeholder->quadrant(), classify_quadrant(4, 3));
  EXPECT_EQ(classify_quadrant(4, 3), Quadrant::KEY_PLAYER);
  EXPECT_THROW(Project({.name = " "}), ValidationError);
  EXPECT_THROW(project.get_stakeholder("x"), DomainError);
}

}  // namespace
}  // namespace stakeholder_map::domain

#include "stakeholder_map/application.hpp"

#include <gtest/gtest.h>

#include "support/fake_ports.hpp"

namespace stakeholder_map::application {
namespace {

// The umbrella header alone gives the records, the ports and the service.
TEST(ApplicationPackage, OffersRecordsPortsAndServiceThroughOneHeader) {
  std::shared_ptr<ProjectRepository> repository =
      std::make_shared<sandikar_test::FakeProjectRepository>();
  ProjectService service(repository);
  service.new_project("Alpha");
  service.add_stakeholder(StakeholderInput{.name = "Budi"});
  const ProjectStatistics statistics = service.statistics();
  EXPECT_EQ(statistics.total(), 1u);
}

}  // namespace
}  // namespace stakeholder_map::application

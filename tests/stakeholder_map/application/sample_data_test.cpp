/*
 * Loads the built-in sample project through a real ProjectService backed by a fake repository,
 * then checks the outcome from several sides. The fixture counts change notifications, which shows
 * that the sample is built through the ordinary service calls. Further tests pin the statistics
 * derived from the records, the completeness of the records themselves and the independence of one
 * load from the next. The record table is shared by all loads, so it must never be altered by one.
 */
#include "stakeholder_map/application/sample_data.hpp"

#include <gtest/gtest.h>

#include <set>

#include "support/fake_ports.hpp"

namespace stakeholder_map::application {
namespace {

using namespace stakeholder_map::domain;

class SampleProject : public ::testing::Test {
 protected:
  // Both members declared below are already initialized when this body runs, so the listener can
  // safely capture this and use the counter.
  SampleProject() {
    service.subscribe([this] { ++notifications; });
  }

  ProjectService service{std::make_shared<sandikar_test::FakeProjectRepository>()};
  int notifications = 0;
};

TEST_F(SampleProject, IsANewUnsavedProjectBuiltWithElevenNotifications) {
  const auto project = create_sample_project(service);
  EXPECT_EQ(service.project(), project);
  EXPECT_EQ(project->name, SAMPLE_NAME);
  EXPECT_EQ(project->description, SAMPLE_DESCRIPTION);
  EXPECT_EQ(project->stakeholder_count(), 10u);
  // One notification comes from creating the project and one from each of the ten added
  // stakeholders: 1 + 10 = 11. Batching the additions would change this number.
  EXPECT_EQ(notifications, 11);
  EXPECT_TRUE(service.is_dirty());
  EXPECT_FALSE(service.current_path().has_value());
  EXPECT_EQ(service.window_title().front(), '*');
  // Stakeholders keep the order of the record table, so index i refers to the same entry on both
  // sides.
  for (std::size_t i = 0; i < SAMPLE_STAKEHOLDERS.size(); ++i) {
    EXPECT_EQ(project->stakeholders[i]->name, SAMPLE_STAKEHOLDERS[i].name);
  }
}

TEST_F(SampleProject, HasTheDocumentedFigures) {
  create_sample_project(service);
  const ProjectStatistics stats = service.statistics();
  EXPECT_EQ(stats.total(), 10u);
  // The quadrant counts add up to the total, 3 + 2 + 3 + 2 = 10, and so do the category and
  // attitude counts below. Changing a rating in the sample can move a stakeholder to another
  // quadrant and break this.
  EXPECT_EQ(stats.by_quadrant(), (std::map<Quadrant, int>{{Quadrant::KEY_PLAYER, 3},
                                                          {Quadrant::KEEP_SATISFIED, 2},
                                                          {Quadrant::KEEP_INFORMED, 3},
                                                          {Quadrant::MONITOR, 2}}));
  EXPECT_EQ(stats.by_category(),
            (std::map<StakeholderCategory, int>{{StakeholderCategory::INTERNAL, 1},
                                                {StakeholderCategory::EXTERNAL, 9}}));
  EXPECT_EQ(stats.by_attitude(), (std::map<Attitude, int>{{Attitude::SUPPORTER, 5},
                                                          {Attitude::NEUTRAL, 2},
                                                          {Attitude::BLOCKER, 1},
                                                          {Attitude::UNKNOWN, 2}}));
  EXPECT_DOUBLE_EQ(stats.avg_influence(), 3.0);
  // With ten stakeholders, the averages mean that the influence ratings sum to 30 and the interest
  // ratings to 29.
  EXPECT_DOUBLE_EQ(stats.avg_interest(), 2.9);
}

TEST_F(SampleProject, RecordsAreCompleteAndUseEveryMemberButUnset) {
  std::set<StakeholderType> types;
  std::set<CommFrequency> frequencies;
  std::set<CommChannel> channels;
  for (const StakeholderInput& record : SAMPLE_STAKEHOLDERS) {
    // Pointers let one loop check eight fields without copying the strings.
    for (const std::string* text : {&record.name, &record.organization, &record.email,
                                    &record.phone, &record.role, &record.notes,
                                    &record.engagement_plan, &record.engagement_owner}) {
      EXPECT_FALSE(text->empty()) << record.name;
    }
    // The .example top-level domain is reserved, so sample addresses cannot belong to real
    // mailboxes.
    EXPECT_TRUE(record.email.ends_with(".example")) << record.email;
    types.insert(record.stakeholder_type);
    frequencies.insert(record.comm_frequency);
    channels.insert(record.comm_channel);
  }
  EXPECT_EQ(types.size(), 3u);
  // Five distinct values together with the absence of UNSET show that five real frequencies occur.
  // The channels are checked the same way.
  EXPECT_EQ(frequencies.size(), 5u);
  EXPECT_FALSE(frequencies.contains(CommFrequency::UNSET));
  EXPECT_EQ(channels.size(), 5u);
  EXPECT_FALSE(channels.contains(CommChannel::UNSET));
  // These zero-based positions hold entries whose organization repeats their own name, so
  // reordering the records requires new indices here.
  for (const std::size_t repeats_name : {4u, 7u, 9u}) {
    EXPECT_EQ(SAMPLE_STAKEHOLDERS[repeats_name].organization,
              SAMPLE_STAKEHOLDERS[repeats_name].name);
  }
}

TEST_F(SampleProject, EveryLoadIsANewProjectWithNewIdsFromUnchangedRecords) {
  // This is a full copy taken before any load, used at the end to detect changes to the shared
  // records.
  const auto records_before = SAMPLE_STAKEHOLDERS;
  const auto first = create_sample_project(service);
  // Altering a loaded stakeholder would reach the record table if the two shared their tag list.
  first->stakeholders[0]->tags.push_back("diubah");
  const auto second = create_sample_project(service);
  // The first project is still held here, so its address cannot be reused and comparing the
  // pointers is meaningful.
  EXPECT_NE(first, second);
  EXPECT_EQ(service.project(), second);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NE(first->stakeholders[i]->id, second->stakeholders[i]->id);
  }
  EXPECT_EQ(SAMPLE_STAKEHOLDERS, records_before);
}

TEST_F(SampleProject, ReplacesAnOpenProjectWithoutSavingIt) {
  auto repository = std::make_shared<sandikar_test::FakeProjectRepository>();
  ProjectService saving(repository);
  saving.new_project("Alpha");
  saving.add_stakeholder({.name = "Budi"});
  create_sample_project(saving);
  EXPECT_EQ(saving.project()->name, SAMPLE_NAME);
  // Alpha had unsaved changes, yet loading the sample writes nothing: the replaced project is
  // dropped from the service without a save.
  EXPECT_TRUE(repository->saved.empty());
}

}  // namespace
}  // namespace stakeholder_map::application

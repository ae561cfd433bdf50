/*
 * Covers what ProjectService does with the stakeholders of an open project: adding, updating,
 * removing, searching, statistics, exports and imports. Input is trimmed and validated before the
 * project is touched, and a successful change then sets the unsaved flag and notifies listeners
 * once. Reads and exports do neither. The tests start from a saved project, so any change shows up
 * in both the flag and the counter. Fake adapters record what they receive, and a fake clock
 * supplies the timestamps.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_ports.hpp"

namespace stakeholder_map::application {
namespace {

using namespace stakeholder_map::domain;

// Starts each test with a project that is saved and clean. The listener is attached last, so
// creating and saving the project are not counted.
class ProjectServiceStakeholders : public ::testing::Test {
 protected:
  ProjectServiceStakeholders() {
    service.new_project("Alpha");
    service.save_project("/alpha.smap.json");
    service.subscribe([this] { ++notifications; });
  }

  std::vector<std::string> names(const ProjectService::StakeholderList& list) {
    std::vector<std::string> result;
    for (const auto& s : list) result.push_back(s->name);
    return result;
  }

  // Catches ValidationError alone. A missing project raises a DomainError that is not a
  // ValidationError, so it would escape and fail the test instead of passing for a validation
  // message.
  std::string validation_failure(const StakeholderInput& input) {
    try {
      service.add_stakeholder(input);
    } catch (const ValidationError& error) {
      return error.what();
    }
    return "no failure";
  }

  // Declared first, so it is in place before the constructor body creates the project, and it is
  // destroyed after the service.
  sandikar_test::FakeClockScope clock{1'700'000'000'000'000, 1000};
  ProjectService service{std::make_shared<sandikar_test::FakeProjectRepository>()};
  int notifications = 0;
};

TEST_F(ProjectServiceStakeholders, AddTrimsTextsAndCleansTags) {
  const auto added = service.add_stakeholder({.name = "  Budi \t",
                                              .organization = "  Dinas  ",
                                              .notes = "\n\n  baris satu\nbaris dua  \n",
                                              .tags = {" a ", "", "   ", "b", "a"},
                                              .engagement_owner = " Kabag "});
  EXPECT_EQ(added->name, "Budi");
  EXPECT_EQ(added->organization, "Dinas");
  // Trimming removes blank space and line breaks at both ends but keeps the break between the two
  // lines.
  EXPECT_EQ(added->notes, "baris satu\nbaris dua");
  // Each tag is trimmed and blank ones are dropped, while order and duplicates stay: five entries
  // become a, b, a.
  EXPECT_EQ(added->tags, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(added->engagement_owner, "Kabag");
  // The returned pointer is the very object stored in the project, so edits through it reach the
  // project directly.
  EXPECT_EQ(service.get_stakeholders().back(), added);
  EXPECT_TRUE(service.is_dirty());
  EXPECT_EQ(notifications, 1);
}

TEST_F(ProjectServiceStakeholders, TheSameInputCanBeAppliedAgain) {
  const StakeholderInput input{.name = "Budi", .tags = {"x"}};
  const auto first = service.add_stakeholder(input);
  const auto second = service.add_stakeholder(input);
  // Changing the first stakeholder would show up in the second, or in the input, if adding did not
  // copy the tags.
  first->tags.push_back("y");
  EXPECT_EQ(second->tags, std::vector<std::string>{"x"});
  EXPECT_EQ(input.tags, std::vector<std::string>{"x"});
  EXPECT_NE(first->id, second->id);
}

TEST_F(ProjectServiceStakeholders, InvalidInputAddsNothingAndNotifiesNobody) {
  // The range in the message is written with an en dash, not a hyphen, so the texts must match in
  // that character too.
  const std::string range = "harus di antara 1\u20135";
  EXPECT_EQ(validation_failure({.name = "   "}), "name: nama stakeholder wajib diisi");
  // The values 0 and 6 sit just outside the permitted range on either side.
  EXPECT_EQ(validation_failure({.name = "x", .influence = 0}), "influence: " + range);
  EXPECT_EQ(validation_failure({.name = "x", .influence = 6}), "influence: " + range);
  // Influence is valid here, so the message has to name interest as the field at fault.
  EXPECT_EQ(validation_failure({.name = "x", .influence = 3, .interest = 7}), "interest: " + range);
  EXPECT_EQ(service.get_stakeholders().size(), 0u);
  EXPECT_EQ(notifications, 0);
  EXPECT_FALSE(service.is_dirty());
}

TEST_F(ProjectServiceStakeholders, InvalidInputIsReportedBeforeAMissingProject) {
  service.close_project();
  // The input is checked first, so a blank name is reported even with no project open. Valid input
  // then gets as far as the missing project.
  EXPECT_EQ(validation_failure({.name = ""}), "name: nama stakeholder wajib diisi");
  EXPECT_THROW(service.add_stakeholder({.name = "ok"}), DomainError);
}

TEST_F(ProjectServiceStakeholders, UpdateChangesTheSameObjectInPlace) {
  // Neighbours on both sides make it visible if an update moves the entry, for instance by
  // removing it and adding it again.
  service.add_stakeholder({.name = "First"});
  const auto held = service.add_stakeholder({.name = "Budi", .influence = 2});
  service.add_stakeholder({.name = "Last"});
  // These are copies, because the update changes the held object itself and would overwrite the
  // values to compare with.
  const std::string id = held->id;
  const Timestamp created = held->created_at;
  const Timestamp updated = held->updated_at;
  const Timestamp project_updated = service.project()->updated_at;
  notifications = 0;

  const auto result = service.update_stakeholder(id, {.name = " Budi S ", .influence = 5});
  // Compares pointers: an update must not create a replacement object, since holders of the old
  // one would stop seeing changes.
  EXPECT_EQ(result, held);
  EXPECT_EQ(service.get_stakeholders()[1], held);
  EXPECT_EQ(held->name, "Budi S");
  EXPECT_EQ(held->influence, 5);
  EXPECT_EQ(held->id, id);
  EXPECT_EQ(held->created_at, created);
  EXPECT_GT(held->updated_at, updated);
  // An edit to a stakeholder also counts as a change to the project, so both timestamps move
  // forward.
  EXPECT_GT(service.project()->updated_at, project_updated);
  EXPECT_EQ(notifications, 1);
}

TEST_F(ProjectServiceStakeholders, FailedUpdateKeepsEveryFormerValue) {
  const auto held = service.add_stakeholder({.name = "Budi", .interest = 4, .tags = {"t"}});
  // Clears the flag set by the addition, so the check below can tell whether the failed update set
  // it.
  service.save_project();
  // Copies just the StakeholderFields part of the object, leaving out what Stakeholder itself
  // adds.
  const StakeholderFields before = *held;
  const Timestamp project_updated = service.project()->updated_at;
  notifications = 0;

  // The new name is valid and only the interest of 9 is not. Assigning fields one by one while
  // checking them would leave the name changed, so the whole input must pass first.
  EXPECT_THROW(service.update_stakeholder(held->id, {.name = "Baru", .interest = 9}),
               ValidationError);
  // The cast selects the comparison of the field part, matching the copy taken above.
  EXPECT_EQ(static_cast<const StakeholderFields&>(*held), before);
  EXPECT_EQ(service.project()->updated_at, project_updated);
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceStakeholders, UnknownIdsFailWithoutChange) {
  service.add_stakeholder({.name = "Budi"});
  service.save_project();
  notifications = 0;
  // The input is valid, so the failure can only come from the unknown id.
  EXPECT_THROW(service.update_stakeholder("nope", {.name = "x"}), NotFoundError);
  EXPECT_THROW(service.remove_stakeholder("nope"), NotFoundError);
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceStakeholders, RemoveDropsTheStakeholder) {
  // Held so that its id can be passed on; removing A must leave B in place.
  const auto a = service.add_stakeholder({.name = "A"});
  service.add_stakeholder({.name = "B"});
  service.save_project();
  notifications = 0;
  service.remove_stakeholder(a->id);
  EXPECT_EQ(names(service.get_stakeholders()), std::vector<std::string>{"B"});
  EXPECT_TRUE(service.is_dirty());
  EXPECT_EQ(notifications, 1);
}

TEST_F(ProjectServiceStakeholders, GetStakeholdersGivesTheCallerItsOwnList) {
  service.add_stakeholder({.name = "A"});
  auto list = service.get_stakeholders();
  // Clearing the returned list does not empty the project. The elements are still shared pointers,
  // so only the list is separate, not the stakeholders in it.
  list.clear();
  EXPECT_EQ(service.get_stakeholders().size(), 1u);
}

TEST_F(ProjectServiceStakeholders, SearchMatchesTheJoinedFieldsInLowerCase) {
  service.add_stakeholder({.name = "Budi", .organization = "Dinas Kota", .role = "Kepala Bidang"});
  service.add_stakeholder({.name = "Sari",
                           .email = "sari@x.example",
                           .phone = "0812999",
                           .notes = "rahasia",
                           .tags = {"Media"},
                           .engagement_plan = "rencana",
                           .engagement_owner = "pemilik"});
  service.add_stakeholder({.name = "\u00C9MILE"});
  struct Case {
    const char* query;
    std::vector<std::string> expected;
  };
  // The query is trimmed and lowercased, then looked up in the joined text of a stakeholder. A
  // query may span two fields: "budi dinas" runs from name into organization, while "budidinas"
  // fails on the separator. Phone, notes, plan and owner are left out of that text. Lowercasing
  // covers accented letters but does not strip accents, so emile finds nothing, and a blank query
  // returns the whole list.
  const Case cases[] = {
      {"  KEPALA ", {"Budi"}},
      {"budi dinas", {"Budi"}},
      {"budidinas", {}},
      {"media", {"Sari"}},
      {"SARI@X", {"Sari"}},
      {"0812999", {}},
      {"rahasia", {}},
      {"rencana", {}},
      {"pemilik", {}},
      {"\u00E9mile", {"\u00C9MILE"}},
      {"emile", {}},
      {"", {"Budi", "Sari", "\u00C9MILE"}},
      {" \t ", {"Budi", "Sari", "\u00C9MILE"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(service.search(c.query)), c.expected) << c.query;
  // The three notifications come from the additions; the searches cause none.
  EXPECT_EQ(notifications, 3);
}

TEST_F(ProjectServiceStakeholders, SearchMatchesAcrossEmptyFields) {
  service.add_stakeholder({.name = "Budi", .role = "Kepala"});
  // The empty organization between name and role still contributes its separator, so the joined
  // text has two spaces there.
  EXPECT_EQ(names(service.search("budi  kepala")), std::vector<std::string>{"Budi"});
}

TEST_F(ProjectServiceStakeholders, ReadingWithoutAProjectFails) {
  service.close_project();
  // A blank query matches everything, but it still requires an open project.
  EXPECT_THROW(service.search(""), DomainError);
  EXPECT_THROW(service.get_stakeholders(), DomainError);
  EXPECT_THROW(service.statistics(), DomainError);
}

TEST_F(ProjectServiceStakeholders, StatisticsOfAnEmptyProjectListEveryMember) {
  const ProjectStatistics stats = service.statistics();
  EXPECT_EQ(stats.total(), 0u);
  // Each quadrant appears with a zero count, so code that displays the figures can look up any of
  // them without testing for absence.
  EXPECT_EQ(stats.by_quadrant(), (std::map<Quadrant, int>{{Quadrant::KEY_PLAYER, 0},
                                                          {Quadrant::KEEP_SATISFIED, 0},
                                                          {Quadrant::KEEP_INFORMED, 0},
                                                          {Quadrant::MONITOR, 0}}));
  EXPECT_EQ(stats.by_category().size(), 2u);
  EXPECT_EQ(stats.by_attitude().size(), 4u);
  // With no stakeholders there is nothing to divide by, so the averages are defined as zero.
  EXPECT_EQ(stats.avg_influence(), 0.0);
  EXPECT_EQ(stats.avg_interest(), 0.0);
}

TEST_F(ProjectServiceStakeholders, StatisticsCountAndAverageUnrounded) {
  // Rated 5 and 5, this one is a key player. The second has influence 2 and interest 4 and counts
  // as keep informed, and the third, with 1 and 2, as monitor.
  service.add_stakeholder({.name = "a", .attitude = Attitude::SUPPORTER, .influence = 5, .interest = 5});
  service.add_stakeholder({.name = "b",
                           .category = StakeholderCategory::EXTERNAL,
                           .attitude = Attitude::SUPPORTER,
                           .influence = 2,
                           .interest = 4});
  service.add_stakeholder({.name = "c", .influence = 1, .interest = 2});
  const ProjectStatistics stats = service.statistics();
  EXPECT_EQ(stats.total(), 3u);
  EXPECT_EQ(stats.by_quadrant(), (std::map<Quadrant, int>{{Quadrant::KEY_PLAYER, 1},
                                                          {Quadrant::KEEP_SATISFIED, 0},
                                                          {Quadrant::KEEP_INFORMED, 1},
                                                          {Quadrant::MONITOR, 1}}));
  // Two of the three did not set a category and fall under the default, INTERNAL.
  EXPECT_EQ(stats.by_category().at(StakeholderCategory::INTERNAL), 2);
  EXPECT_EQ(stats.by_attitude().at(Attitude::SUPPORTER), 2);
  EXPECT_EQ(stats.by_attitude().at(Attitude::UNKNOWN), 1);
  // The at call throws for a missing key, so this also proves that an unused attitude keeps its
  // zero entry.
  EXPECT_EQ(stats.by_attitude().at(Attitude::BLOCKER), 0);
  // Influence sums to 5 + 2 + 1 = 8 and interest to 5 + 4 + 2 = 11, each divided by 3 without
  // rounding.
  EXPECT_DOUBLE_EQ(stats.avg_influence(), 8.0 / 3.0);
  EXPECT_DOUBLE_EQ(stats.avg_interest(), 11.0 / 3.0);
}

TEST_F(ProjectServiceStakeholders, ExportHandsAFreshListAndReturnsThePathWritten) {
  service.add_stakeholder({.name = "A"});
  service.add_stakeholder({.name = "B"});
  sandikar_test::FakeExporter exporter;
  // The exporter decides the final name, and the service returns that path rather than the one
  // requested.
  EXPECT_EQ(service.export_stakeholders(exporter, "/out/daftar.txt"), "/out/daftar.csv");
  EXPECT_EQ(names(exporter.stakeholders), (std::vector<std::string>{"A", "B"}));
  // Emptying the list the exporter received must not remove anyone from the project.
  exporter.stakeholders.clear();
  EXPECT_EQ(service.get_stakeholders().size(), 2u);
  EXPECT_EQ(notifications, 2);
}

TEST_F(ProjectServiceStakeholders, ReportGetsTheProjectItselfAndTheImageOrNone) {
  sandikar_test::FakeReportExporter exporter;
  EXPECT_EQ(service.export_report(exporter, "/out/laporan"), "/out/laporan.pdf");
  // The report exporter sees the live project, not a copy, as the equal addresses show.
  EXPECT_EQ(exporter.project, service.project().get());
  // With no image argument the exporter receives an empty optional, which differs from an image of
  // zero bytes.
  EXPECT_FALSE(exporter.matrix_png.has_value());

  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
  service.export_report(exporter, "/out/laporan.pdf", png);
  EXPECT_EQ(exporter.matrix_png, png);
  // Exporting does not count as saving or changing, so the flag stays clear and listeners hear
  // nothing.
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceStakeholders, ExportsWithoutAProjectCallNoAdapter) {
  service.close_project();
  sandikar_test::FakeExporter exporter;
  sandikar_test::FakeReportExporter report;
  EXPECT_THROW(service.export_stakeholders(exporter, "/x.csv"), DomainError);
  EXPECT_THROW(service.export_report(report, "/x.pdf"), DomainError);
  // The project is checked before the adapter is called, so no output file can be started for a
  // project that is not there.
  EXPECT_EQ(report.calls, 0);
  EXPECT_TRUE(exporter.target.empty());
}

// Adds a fake importer to the saved project and counter of the base fixture. Tests set its result
// or failure before calling the service.
class ProjectServiceImport : public ProjectServiceStakeholders {
 protected:
  sandikar_test::FakeImporter importer;
};

TEST_F(ProjectServiceImport, AppendsEveryRowAndNotifiesOnce) {
  service.add_stakeholder({.name = "Existing"});
  service.save_project();
  notifications = 0;
  importer.result = {.rows = {{.name = " A "}, {.name = "B"}, {.name = "C"}}, .skipped = 2};

  const ImportResult result = service.import_stakeholders(importer, "/in.csv");
  // The result comes back as the importer produced it, with the first name still " A ". Trimming
  // applies to the stakeholder built from the row, as the names below show.
  EXPECT_EQ(result, importer.result);
  EXPECT_EQ(importer.sources, std::vector<std::filesystem::path>{"/in.csv"});
  EXPECT_EQ(names(service.get_stakeholders()),
            (std::vector<std::string>{"Existing", "A", "B", "C"}));
  EXPECT_TRUE(service.is_dirty());
  // One notification covers all three rows, so listeners refresh once per import and not once per
  // stakeholder.
  EXPECT_EQ(notifications, 1);
}

TEST_F(ProjectServiceImport, NoRowsChangeNothingEvenWithoutAProject) {
  importer.result = {.rows = {}, .skipped = 4};
  // The count of skipped rows is still reported when nothing could be added.
  EXPECT_EQ(service.import_stakeholders(importer, "/in.csv").skipped, 4u);
  EXPECT_FALSE(service.is_dirty());
  service.close_project();
  // Closing the project has just notified, so the counter starts again from zero.
  notifications = 0;
  // Without rows there is nothing to add, so the import returns before it needs a project.
  EXPECT_NO_THROW(service.import_stakeholders(importer, "/in.csv"));
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceImport, AFailingRowLeavesTheProjectUntouched) {
  // The first row is valid and the second is not. Adding rows as they are checked would leave A
  // behind, so all rows must pass before the first one is appended.
  importer.result = {.rows = {{.name = "A"}, {.name = "B", .interest = 9}, {.name = "C"}}};
  const Timestamp updated = service.project()->updated_at;
  EXPECT_THROW(service.import_stakeholders(importer, "/in.csv"), ValidationError);
  EXPECT_TRUE(service.get_stakeholders().empty());
  // The timestamp must not move either, or the project would look edited after a rejected import.
  EXPECT_EQ(service.project()->updated_at, updated);
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceImport, ImporterFailurePassesThroughBeforeAnyChange) {
  // The fake raises this error in place of returning rows, and the service lets it through
  // unaltered.
  importer.failure = std::make_exception_ptr(DomainError("Tidak ada baris data yang dapat diimpor."));
  EXPECT_THROW(service.import_stakeholders(importer, "/in.csv"), DomainError);
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceImport, RowsWithoutAProjectFail) {
  service.close_project();
  notifications = 0;
  // In contrast to an import without rows, a single valid row is enough to require an open
  // project.
  importer.result = {.rows = {{.name = "A"}}};
  EXPECT_THROW(service.import_stakeholders(importer, "/in.csv"), DomainError);
  EXPECT_EQ(notifications, 0);
}

// Without a project, the first row is checked before the missing project is
// noticed, and the missing project before any later row.
TEST_F(ProjectServiceImport, WithoutAProjectTheFirstRowIsCheckedFirst) {
  service.close_project();
  struct Case {
    std::vector<StakeholderInput> rows;
    std::string expected;
  };
  // In the first case the blank first row is reported ahead of the missing project. In the second
  // the first row passes, so the missing project is reported and the blank second row is never
  // reached. The third repeats the first with a rating out of range.
  const Case cases[] = {
      {{{.name = " "}, {.name = "B"}}, "name: nama stakeholder wajib diisi"},
      {{{.name = "A"}, {.name = " "}}, "Belum ada proyek yang dibuka."},
      {{{.name = "A", .influence = 0}}, "influence: harus di antara 1\u20135"},
  };
  for (const Case& c : cases) {
    importer.result = {.rows = c.rows};
    try {
      service.import_stakeholders(importer, "/in.csv");
      // Reached when the import did not throw. ADD_FAILURE records the problem and lets the
      // remaining cases run.
      ADD_FAILURE() << "no failure for " << c.expected;
    } catch (const DomainError& error) {
      // Both kinds of error arrive here, since a ValidationError is also a DomainError, and the
      // text tells them apart.
      EXPECT_EQ(error.what(), c.expected);
    }
  }
}

}  // namespace
}  // namespace stakeholder_map::application

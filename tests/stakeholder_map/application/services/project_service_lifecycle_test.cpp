/*
 * Exercises the life of the open project in ProjectService: create, save, open and close, along
 * with the listeners told about each change. A fake repository stands in for the disk and can
 * rewrite the saved path or fail on demand. The tests follow three pieces of service state, the
 * project, its path and the unsaved flag, and check that a failed operation leaves them as they
 * were. Listeners run after the state has changed, so they may query the service or even call back
 * into it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "stakeholder_map/application/path_suffix.hpp"
#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "support/fake_ports.hpp"

namespace stakeholder_map::application {
namespace {

using domain::DomainError;
using domain::ValidationError;

// Subscribes one listener before each test and starts with no project, so the expected
// notification counts include every change the test itself makes.
class ProjectServiceLifecycle : public ::testing::Test {
 protected:
  ProjectServiceLifecycle() {
    service.subscribe([this] {
      ++notifications;
      // Sampling the flag inside the callback shows what a listener sees, which a check after the
      // call could not tell.
      dirty_when_notified = service.is_dirty();
    });
  }

  // Returns the message of a DomainError so that tests can compare the exact text. Other exception
  // types escape and fail the test, and an operation that succeeds yields a fixed marker string.
  std::string failure_text(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const DomainError& error) {
      return error.what();
    }
    return "no failure";
  }

  // Must be declared before service, whose initializer uses it. Keeping the pointer lets tests
  // inspect and steer the repository after the service has taken its share.
  std::shared_ptr<sandikar_test::FakeProjectRepository> repository =
      std::make_shared<sandikar_test::FakeProjectRepository>();
  ProjectService service{repository};
  int notifications = 0;
  bool dirty_when_notified = false;
};

TEST_F(ProjectServiceLifecycle, StartsEmpty) {
  EXPECT_FALSE(service.has_project());
  EXPECT_FALSE(service.current_path().has_value());
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(service.window_title(), "Sandikar");
  EXPECT_EQ(failure_text([&] { service.project(); }), "Belum ada proyek yang dibuka.");
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceLifecycle, NewProjectStartsUnsavedAndNotifiesOnce) {
  const auto project = service.new_project("Alpha", "  desc ");
  EXPECT_EQ(notifications, 1);
  // The flag has to be set before listeners run, or a window title refreshed in the callback would
  // lack its asterisk.
  EXPECT_TRUE(dirty_when_notified);
  EXPECT_EQ(service.project(), project);
  // Unlike the texts of a stakeholder, the project description keeps its surrounding spaces.
  EXPECT_EQ(project->description, "  desc ");
  EXPECT_FALSE(service.current_path().has_value());
  EXPECT_EQ(service.window_title(), "*Alpha \u2014 Sandikar");
}

TEST_F(ProjectServiceLifecycle, BlankNameChangesNothing) {
  const auto first = service.new_project("Alpha");
  // The name is checked before the current project is replaced, so a blank one leaves Alpha open
  // and adds no second notification.
  EXPECT_THROW(service.new_project(" \t "), ValidationError);
  EXPECT_EQ(service.project(), first);
  EXPECT_TRUE(service.is_dirty());
  EXPECT_EQ(notifications, 1);
}

TEST_F(ProjectServiceLifecycle, NewProjectReplacesAChangedOneWithoutAsking) {
  const auto first = service.new_project("Alpha");
  const auto second = service.new_project("Beta");
  EXPECT_NE(first, second);
  EXPECT_EQ(service.project()->name, "Beta");
  // Dropping a project releases the service's share only; a caller that still holds the pointer
  // keeps a usable object.
  EXPECT_EQ(first->name, "Alpha") << "a holder keeps the dropped project";
}

TEST_F(ProjectServiceLifecycle, PlainSaveNeedsALocation) {
  const std::string missing_location = "Lokasi penyimpanan belum ditentukan (Save As diperlukan).";
  // With neither a project nor a path, the missing path is what gets reported.
  EXPECT_EQ(failure_text([&] { service.save_project(); }), missing_location)
      << "the location is tested before the project";
  service.new_project("Alpha");
  EXPECT_EQ(failure_text([&] { service.save_project(); }), missing_location);
  // An explicitly empty path counts as no path, and so gives the same message as omitting it.
  EXPECT_EQ(failure_text([&] { service.save_project(std::filesystem::path()); }),
            missing_location);
  EXPECT_TRUE(service.is_dirty());
  EXPECT_EQ(notifications, 1);
  EXPECT_TRUE(repository->saved.empty());
}

TEST_F(ProjectServiceLifecycle, SaveWithoutProjectNeverReachesTheRepository) {
  // Here a location is given, so the check moves on to the missing project and stops before
  // anything is written.
  EXPECT_EQ(failure_text([&] { service.save_project("/x/a.smap.json"); }),
            "Belum ada proyek yang dibuka.");
  EXPECT_TRUE(repository->saved.empty());
  EXPECT_EQ(notifications, 0);
}

TEST_F(ProjectServiceLifecycle, RemembersThePathTheRepositoryWrote) {
  // Makes the fake answer with an extended path, as a repository that adds a default suffix would.
  repository->written_path = [](const std::filesystem::path& target) {
    return with_default_suffix(target, ".smap.json");
  };
  service.new_project("Alpha");
  EXPECT_EQ(service.save_project("/data/alpha"), "/data/alpha.smap.json");
  // The service must store the path returned by the repository, not the one requested, or the next
  // plain save would aim at a different name.
  EXPECT_EQ(service.current_path(), std::filesystem::path("/data/alpha.smap.json"));
  EXPECT_FALSE(service.is_dirty());
  EXPECT_FALSE(dirty_when_notified);
  EXPECT_EQ(service.window_title(), "Alpha \u2014 Sandikar");
  // One notification for the new project and one for the save.
  EXPECT_EQ(notifications, 2);

  // Reuses the remembered path. It already ends in .json, so the hook adds no second suffix.
  service.save_project();
  EXPECT_EQ(repository->saved.back(), "/data/alpha.smap.json");
}

TEST_F(ProjectServiceLifecycle, FailedSaveKeepsPathAndFlag) {
  service.new_project("Alpha");
  service.save_project("/a.smap.json");
  // Sets the unsaved flag again, so the failed save below has something to preserve.
  service.add_stakeholder({.name = "S"});
  repository->failure = std::make_exception_ptr(std::runtime_error("disk full"));
  EXPECT_THROW(service.save_project("/b.smap.json"), std::runtime_error);
  EXPECT_EQ(service.current_path(), std::filesystem::path("/a.smap.json"));
  EXPECT_TRUE(service.is_dirty());
  // Creating, saving and adding give three notifications; the failed save adds none.
  EXPECT_EQ(notifications, 3);
}

TEST_F(ProjectServiceLifecycle, OpenTakesTheLoadedProjectAndThePathGiven) {
  service.new_project("Alpha");
  service.save_project("/a.smap.json");
  service.close_project();
  // Drops the counts from the setup, so the check below covers the opening alone.
  notifications = 0;

  // The fake repository hands back what was saved under this path, which is why the project had to
  // be saved before closing.
  const auto opened = service.open_project("/a.smap.json");
  EXPECT_EQ(opened->name, "Alpha");
  EXPECT_EQ(service.current_path(), std::filesystem::path("/a.smap.json"));
  EXPECT_FALSE(service.is_dirty());
  EXPECT_EQ(service.window_title(), "Alpha \u2014 Sandikar");
  EXPECT_EQ(notifications, 1);
}

TEST_F(ProjectServiceLifecycle, FailedOpenKeepsEverything) {
  const auto current = service.new_project("Alpha");
  // Loading happens before the current project is let go, so a missing file costs the user
  // nothing.
  EXPECT_EQ(failure_text([&] { service.open_project("/missing.smap.json"); }),
            "File proyek tidak ditemukan: /missing.smap.json");
  EXPECT_EQ(service.project(), current);
  EXPECT_TRUE(service.is_dirty());
  EXPECT_FALSE(service.current_path().has_value());
  EXPECT_EQ(notifications, 1);
}

TEST_F(ProjectServiceLifecycle, CloseAlwaysEmptiesAndNotifies) {
  // Closing with nothing open still notifies, so listeners cannot assume that a project existed
  // before.
  service.close_project();
  EXPECT_EQ(notifications, 1);
  EXPECT_FALSE(service.has_project());

  const auto held = service.new_project("Alpha");
  service.add_stakeholder({.name = "S"});
  service.close_project();
  EXPECT_FALSE(service.has_project());
  EXPECT_FALSE(service.is_dirty());
  EXPECT_FALSE(service.current_path().has_value());
  // The held project keeps its stakeholder because closing detaches it from the service without
  // clearing it.
  EXPECT_EQ(held->stakeholder_count(), 1u) << "what a page holds stays valid";
}

TEST_F(ProjectServiceLifecycle, ReadingNeverNotifiesNorChangesTheFlag) {
  service.new_project("Alpha");
  service.save_project("/a.smap.json");
  // Taken after the setup, so any later increase must come from one of the reads. Saving first
  // matters too: a read that set the flag would go unnoticed on an unsaved project.
  const int before = notifications;
  static_cast<void>(service.project());
  static_cast<void>(service.has_project());
  static_cast<void>(service.current_path());
  static_cast<void>(service.window_title());
  static_cast<void>(service.get_stakeholders());
  static_cast<void>(service.search("x"));
  static_cast<void>(service.statistics());
  EXPECT_EQ(notifications, before);
  EXPECT_FALSE(service.is_dirty());
}

TEST(ProjectServiceListeners, ATwiceSubscribedListenerRunsTwice) {
  ProjectService service(std::make_shared<sandikar_test::FakeProjectRepository>());
  int calls = 0;
  const Listener listener = [&] { ++calls; };
  service.subscribe(listener);
  // Subscriptions are not deduplicated, so registering the same listener again adds a second call
  // per change.
  service.subscribe(listener);
  service.close_project();
  EXPECT_EQ(calls, 2);
}

TEST(ProjectServiceListeners, ALateSubscriberWaitsForTheNextChange) {
  ProjectService service(std::make_shared<sandikar_test::FakeProjectRepository>());
  std::vector<std::string> calls;
  bool subscribed = false;
  service.subscribe([&] {
    calls.push_back("first");
    // The guard lets only the first run subscribe; without it each notification would add another
    // late listener.
    if (!subscribed) {
      subscribed = true;
      // Subscribing during a notification extends the list while the service is working through
      // it. The running round must neither break nor include the newcomer.
      service.subscribe([&] { calls.push_back("late"); });
    }
  });
  service.close_project();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  // The second round runs both listeners in subscription order, which appends first and then late.
  service.close_project();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(ProjectServiceListeners, AFailingListenerStopsTheRestButNotTheChange) {
  ProjectService service(std::make_shared<sandikar_test::FakeProjectRepository>());
  bool second_called = false;
  service.subscribe([] { throw std::runtime_error("listener failed"); });
  service.subscribe([&] { second_called = true; });
  // The listener's exception reaches the caller, but the project is already in place by then. An
  // exception from this call therefore does not mean that nothing changed.
  EXPECT_THROW(service.new_project("Alpha"), std::runtime_error);
  EXPECT_FALSE(second_called);
  EXPECT_EQ(service.project()->name, "Alpha");
  EXPECT_TRUE(service.is_dirty());
}

TEST(ProjectServiceListeners, AnEmptyListenerIsRefusedAtOnce) {
  ProjectService service(std::make_shared<sandikar_test::FakeProjectRepository>());
  // Refusing an empty listener here keeps the error at its source instead of in some later,
  // unrelated change.
  EXPECT_THROW(service.subscribe(Listener{}), std::invalid_argument);
  // Shows that the refused listener was not stored, since notifying it would have thrown.
  EXPECT_NO_THROW(service.new_project("Alpha"));
}

TEST(ProjectServiceListeners, NewAndOpenReturnTheirProjectWhenAListenerClosesIt) {
  auto repository = std::make_shared<sandikar_test::FakeProjectRepository>();
  ProjectService service(repository);
  service.new_project("Alpha");
  service.save_project("/a.smap.json");
  bool closing = true;
  // Subscribed after the setup, so creating and saving Alpha are not interrupted by the close.
  service.subscribe([&] {
    if (closing) {
      // Must be cleared before closing, because the close notifies this same listener again and
      // would otherwise recurse without end.
      closing = false;
      service.close_project();
    }
  });

  const auto created = service.new_project("Beta");
  // The service is already empty when the call returns, so the result has to come from a pointer
  // kept by the call rather than from a fresh look at the service.
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->name, "Beta");
  EXPECT_FALSE(service.has_project());

  // Arms the listener again so that opening is interrupted in the same way.
  closing = true;
  const auto opened = service.open_project("/a.smap.json");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->name, "Alpha");
  EXPECT_FALSE(service.has_project());
}

TEST(ProjectServiceListeners, NeedsARepository) {
  // Failing in the constructor spares the later operations from checking for a null repository.
  EXPECT_THROW(ProjectService(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace stakeholder_map::application

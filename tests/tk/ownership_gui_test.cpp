// Objects owned by their windows, deferred freeing, and registrations tied to
// windows that are going away.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/tk_fixture.hpp"
#include "tk/tk.hpp"

namespace {

using ::testing::HasSubstr;

class OwnershipTest : public sandikar_test::TkTest {};

// A window's object with a <Destroy> binding and a command of its own; it
// records what happens to it in a log that outlives it.
struct Log {
  std::vector<std::string> events;
  bool freed = false;
};

class Probe {
 public:
  Probe(tk::Interp& tk, std::string path, Log& log) : tk_(tk), path_(std::move(path)), log_(log) {
    tk.call("frame", path_);
    on_destroy_ = tk.bind(path_, "<Destroy>", {"%W"}, [this](const tk::Args& a) {
      if (a.at(0) == path_) log_.events.push_back("destroy binding saw " + name_);
    });
    close_ = tk.command([this] {
      tk_.call("destroy", path_);
      log_.events.push_back(std::string("after destroy, freed: ") + (log_.freed ? "yes" : "no"));
    });
  }
  ~Probe() { log_.freed = true; }

  const std::string& path() const { return path_; }
  const std::string& close_command() const { return close_.name(); }

 private:
  tk::Interp& tk_;
  std::string path_;
  Log& log_;
  std::string name_ = "probe";  // read by the binding: freed memory would show
  tk::Handle on_destroy_;
  tk::Handle close_;
};

TEST_F(OwnershipTest, OwnedObjectOutlivesItsWindowsDestroyHandling) {
  Log log;
  ::testing::internal::CaptureStderr();
  tk().own(std::make_unique<Probe>(tk(), ".probe", log));
  tk().call("destroy", ".probe");
  EXPECT_EQ(log.events, std::vector<std::string>{"destroy binding saw probe"});
  EXPECT_TRUE(log.freed);  // once the destroy call has returned
  pump();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(OwnershipTest, OwnedObjectDiesWithItsParentAfterTheChildsBindings) {
  Log log;
  tk().call("frame", ".page");
  tk().own(std::make_unique<Probe>(tk(), ".page.probe", log));
  tk().call("destroy", ".page");
  EXPECT_EQ(log.events, std::vector<std::string>{"destroy binding saw probe"});
  EXPECT_TRUE(log.freed);
}

TEST_F(OwnershipTest, ObjectMayDestroyItsWindowFromItsOwnCallback) {
  Log log;
  auto& probe = tk().own(std::make_unique<Probe>(tk(), ".probe", log));
  tk::Handle timer = tk().after(0, [&, command = probe.close_command()] { tk().call(command); });
  pump_for(20);
  EXPECT_EQ(log.events, (std::vector<std::string>{"destroy binding saw probe",
                                                  "after destroy, freed: no"}));
  EXPECT_TRUE(log.freed);
}

// An object for a window it does not build.
class Stand {
 public:
  Stand(std::string window, bool& freed) : window_(std::move(window)), freed_(freed) {}
  ~Stand() { freed_ = true; }
  const std::string& path() const { return window_; }

 private:
  std::string window_;
  bool& freed_;
};

TEST_F(OwnershipTest, OwningAGoneOrDyingWindowThrowsAndFreesTheObject) {
  bool freed = false;
  EXPECT_THROW(tk().own(std::make_unique<Stand>(".gone", freed)), tk::Error);
  EXPECT_TRUE(freed);
  tk().call("frame", ".w");
  bool dying_freed = false;
  std::string refused;
  tk::Handle on_destroy = tk().bind(".w", "<Destroy>", [&] {
    try {
      tk().own(std::make_unique<Stand>(".w", dying_freed));
    } catch (const tk::Error& error) {
      refused = error.what();
    }
  });
  tk().call("destroy", ".w");
  EXPECT_THAT(refused, HasSubstr("being destroyed"));
  EXPECT_TRUE(dying_freed);
}

TEST_F(OwnershipTest, WeakReferenceExpiresWhenTheWindowGoesAndMemoryAfterwards) {
  Log log;
  tk::Weak<Probe> weak = tk().weak(tk().own(std::make_unique<Probe>(tk(), ".probe", log)));
  ASSERT_NE(weak.get(), nullptr);
  EXPECT_EQ(weak.get()->path(), ".probe");
  bool expired_inside = false, freed_inside = true;
  tk::Handle destroyer = tk().command([&] {
    tk().call("destroy", ".probe");
    expired_inside = weak.expired();
    freed_inside = log.freed;
  });
  tk().call(destroyer.name());
  EXPECT_TRUE(expired_inside);
  EXPECT_FALSE(freed_inside);
  EXPECT_TRUE(log.freed);
  EXPECT_EQ(weak.get(), nullptr);
  int plain = 0;
  EXPECT_TRUE(tk().weak(plain).expired());  // never owned
}

TEST_F(OwnershipTest, DestroyLaterWaitsForTheRunningCallback) {
  tk().call("frame", ".page");
  bool existed_inside = false;
  tk::Handle rebuild = tk().command([&] {
    tk().destroy_later(".page");
    existed_inside = tk().exists(".page");
    tk().call("frame", ".page2");
  });
  tk().call(rebuild.name());
  EXPECT_TRUE(existed_inside);
  EXPECT_FALSE(tk().exists(".page"));
  EXPECT_TRUE(tk().exists(".page2"));
  tk().destroy_later(".page2");  // outside callbacks: at once
  EXPECT_FALSE(tk().exists(".page2"));
  tk().destroy_later(".never");  // a gone window is no error
}

TEST_F(OwnershipTest, FreeLaterWaitsForTheRunningCallback) {
  struct Controller {
    explicit Controller(bool& freed) : freed_(freed) {}
    ~Controller() { freed_ = true; }
    bool& freed_;
  };
  bool freed = false, freed_inside = true;
  auto controller = std::make_unique<Controller>(freed);
  tk::Handle drop = tk().command([&] {
    tk().free_later(std::move(controller));
    freed_inside = freed;
  });
  tk().call(drop.name());
  EXPECT_FALSE(freed_inside);
  EXPECT_TRUE(freed);
}

TEST_F(OwnershipTest, ThemeRebuildFromInsideAWidgetOfTheWindow) {
  // A button of a page rebuilds the whole page: the old page (and the
  // button whose callback is running) goes once the callback returns.
  Log log;
  tk().call("frame", ".page1");
  auto& probe = tk().own(std::make_unique<Probe>(tk(), ".page1.probe", log));
  tk::Handle rebuild = tk().command(
      [&] {
        tk().destroy_later(".page1");
        tk().call("frame", ".page2");
        log.events.push_back("rebuilt");
      },
      probe.path());
  tk().call(rebuild.name());
  EXPECT_EQ(log.events, (std::vector<std::string>{"rebuilt", "destroy binding saw probe"}));
  EXPECT_TRUE(log.freed);
  EXPECT_FALSE(rebuild.active());
}

TEST_F(OwnershipTest, ADyingWindowCountsAsGone) {
  tk().call("frame", ".w");
  int fired = 0;
  bool exists_while_dying = true;
  std::string refused;
  tk::Handle late_timer;
  tk::Handle on_destroy = tk().bind(".w", "<Destroy>", [&] {
    exists_while_dying = tk().exists(".w");
    try {
      late_timer = tk().after(20, [&] { ++fired; }, ".w");
    } catch (const tk::Error& error) {
      refused = error.what();
    }
  });
  tk().call("destroy", ".w");
  pump_for(80);
  EXPECT_FALSE(exists_while_dying);
  EXPECT_THAT(refused, HasSubstr("being destroyed"));
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(late_timer.active());
}

TEST_F(OwnershipTest, ATieEndedByAnotherAsTheirWindowGoesUntiesCleanly) {
  // Tk destroys the window on its own, outside every C++ callback (as for
  // the window manager's close button), so a timer's callable is released
  // at once; it holds the only handle of a later command of the same window.
  tk().call("frame", ".w");
  auto later = std::make_shared<tk::Handle>();
  tk::Handle first = tk().after(60000, [later] {}, ".w");
  *later = tk().command([] {}, ".w");
  const std::string name = later->name();
  later.reset();
  const tk::Obj words[] = {"destroy", ".w"};
  Tcl_Obj* objv[] = {words[0].get(), words[1].get()};
  ASSERT_EQ(Tcl_EvalObjv(tk().raw(), 2, objv, TCL_EVAL_GLOBAL), TCL_OK);
  EXPECT_FALSE(first.active());
  pump();
  EXPECT_EQ(tk().call("info", "commands", name).str(), "");
}

TEST_F(OwnershipTest, ManyRegistrationsTiedToOneWindowGoSingly) {
  tk().call("canvas", ".c");
  std::vector<tk::Handle> commands;
  for (int i = 0; i < 1000; ++i) commands.push_back(tk().command([] {}, ".c"));
  std::vector<std::string> names;
  for (std::size_t i = 0; i < commands.size(); i += 2) {
    names.push_back(commands[i].name());
    commands[i].remove();  // removal from the middle of the window's ties
  }
  const std::string survivor = commands[1].name();
  tk().call(survivor);
  tk().call("destroy", ".c");
  for (const auto& handle : commands) EXPECT_FALSE(handle.active());
  EXPECT_EQ(tk().call("info", "commands", survivor).str(), "");
  EXPECT_EQ(tk().call("info", "commands", names.front()).str(), "");
}

}  // namespace

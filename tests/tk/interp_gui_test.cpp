/*
 * Exercises the interpreter wrapper against a real Tk and X display: calls, variables, commands,
 * timers, bindings, grabs, window lifetime and error reports. Most tests use the fixture's
 * interpreter, register a callback that records into local variables, cause the event, and then
 * compare the record. Callbacks from timers and idle work run when the event loop is pumped, so
 * those tests pump before they check. Handles own the registrations, and many tests end one by
 * removing the handle, destroying the window or deleting the interpreter, then check that nothing
 * of it remains. A few tests make a second interpreter and look at its windows through X11Windows,
 * as a window manager would.
 */
#include "tk/interp.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <tk.h>

#include "support/tk_fixture.hpp"
#include "support/x11_windows.hpp"

namespace {

using sandikar_test::TkTest;
using ::testing::HasSubstr;

class InterpTest : public TkTest {};

TEST_F(InterpTest, RootHasTheProgramsClass) {
  EXPECT_EQ(tk().call("winfo", "class", ".").str(), "Sandikar");
}

TEST_F(InterpTest, TheClassAskedForIsTheRootsAndTheWindowManagersClass) {
  sandikar_test::X11Windows display;
  tk::Interp other(tk::Interp::Options{.app_class = "Kelas Lain", .app_name = "sandikar"});
  EXPECT_EQ(other.call("winfo", "class", ".").str(), "Kelas Lain");
  // The root window is mapped from the event loop, so it must run before the X server can show the
  // window.
  other.update();
  EXPECT_TRUE(display.wait_for_window("Kelas Lain"));
}

TEST_F(InterpTest, SendCommandIsGoneAndAppIsNotRegistered) {
  // An empty list from "info commands" means that no command of that name exists.
  EXPECT_EQ(tk().call("info", "commands", "send").str(), "");
  EXPECT_THAT(tk().call("winfo", "interps").to_strings(),
              ::testing::Not(::testing::Contains("sandikar")));
}

TEST_F(InterpTest, FailingCallThrowsWithTclMessage) {
  try {
    tk().call("no_such_command", "x");
    // Reached only when the call did not throw; without it, a silent success would pass the test.
    FAIL() << "expected tk::Error";
  } catch (const tk::Error& error) {
    EXPECT_THAT(error.what(), HasSubstr("invalid command name"));
  }
}

// Texts that would do harm if they were ever parsed as script.
std::string probe_file() {
  // The process id keeps test programs that run at the same time from seeing each other's file.
  return (std::filesystem::temp_directory_path() /
          ("sandikar_tk_probe_" + std::to_string(getpid())))
      .string();
}

// Each text has a meaning in a Tcl script or a percent substitution, or strains the encoding or
// line handling. Passing them as separate arguments must keep them plain data.
std::vector<std::string> hostile_texts() {
  return {"[exec touch " + probe_file() + "]",
          "{",
          "}",
          "\\",
          "$x",
          "%d",
          "a; destroy .",
          "😀 Ibu Siti — Dinas",
          "line\nbreak"};
}

TEST_F(InterpTest, TextPassesThroughEntryAndLabelUnchanged) {
  tk().call("ttk::entry", ".e");
  tk().call("ttk::label", ".l");
  for (const std::string& text : hostile_texts()) {
    tk().call(".e", "delete", 0, "end");
    tk().call(".e", "insert", 0, text);
    tk().call(".l", "configure", "-text", text);
    EXPECT_EQ(tk().call(".e", "get").str(), text);
    EXPECT_EQ(cget(".l", "-text"), text);
  }
  pump();
  // The file would exist had the bracketed text run as a command, even once and in any widget.
  EXPECT_FALSE(std::filesystem::exists(probe_file()));
  // The text "a; destroy ." would have taken the root window away.
  EXPECT_TRUE(tk().exists("."));
}

TEST_F(InterpTest, TextPassesThroughBindingFieldsUnchanged) {
  tk().call("ttk::frame", ".f");
  std::vector<std::string> received;
  // For a virtual event, %d stands for the value given to -data.
  tk::Handle binding =
      tk().bind(".f", "<<Probe>>", {"%d"}, [&](const tk::Args& args) { received.push_back(args[0]); });
  for (const std::string& text : hostile_texts()) {
    tk().call("event", "generate", ".f", "<<Probe>>", "-data", text);
  }
  // Comparing the whole list also checks that each event arrived once and in order.
  EXPECT_EQ(received, hostile_texts());
  EXPECT_FALSE(std::filesystem::exists(probe_file()));
}

TEST_F(InterpTest, VariableFollowsEntryAndTraceFires) {
  tk::Variable text(tk(), "");
  int writes = 0;
  tk::Handle trace = text.on_write([&] { ++writes; });
  tk().call("ttk::entry", ".e", "-textvariable", text.name());
  tk().call(".e", "insert", 0, "😀 {x}");
  EXPECT_EQ(text.str(), "😀 {x}");
  // A lower bound, as this test does not fix how many times one insertion writes the variable.
  EXPECT_GE(writes, 1);
  trace.remove();
  const int before = writes;
  text.set("other");
  // Removing the trace stops the callback, while the entry stays linked to the variable and shows
  // the new value.
  EXPECT_EQ(writes, before);
  EXPECT_EQ(tk().call(".e", "get").str(), "other");
}

TEST_F(InterpTest, UnsettingTracedVariableEndsTrace) {
  tk().set_var("::probe", 1);
  tk::Handle trace = tk().trace_write("::probe", [] {});
  // Tcl drops a variable's traces when it is unset, and the handle has to learn of that.
  tk().call("unset", "::probe");
  EXPECT_FALSE(trace.active());
}

TEST_F(InterpTest, ThrowingCallbackIsReportedAndLoopGoesOn) {
  tk::Handle failing = tk().command([] { throw std::runtime_error("boom in callback"); });
  tk().call("ttk::button", ".b", "-text", "x", "-command", failing.name());
  tk().call("pack", ".b");
  ::testing::internal::CaptureStderr();
  click(".b");
  bool later = false;
  // A timer set after the failure shows that the loop still serves new work.
  tk::Handle timer = tk().after(1, [&] { later = true; });
  EXPECT_TRUE(pump_until([&] { return later; }));
  pump();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("std::runtime_error: boom in callback"));
  // Only our button: no error dialog was opened.
  EXPECT_EQ(tk().call("winfo", "children", ".").to_strings(), std::vector<std::string>{".b"});
}

TEST_F(InterpTest, FailingTclCallInsideCallbackIsReported) {
  // The timer cannot run before the loop is pumped, so stderr capture may begin after it is
  // scheduled.
  tk::Handle timer = tk().after(0, [&] { tk().call("no_such_command"); });
  ::testing::internal::CaptureStderr();
  pump_for(20);
  pump();
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("invalid command name"));
}

TEST_F(InterpTest, CommandGoesWithItsHandle) {
  int calls = 0;
  tk::Handle command = tk().command([&] { ++calls; });
  // The name is copied because it is needed after the handle has given up its command.
  const std::string name = command.name();
  tk().call(name);
  command.remove();
  EXPECT_EQ(tk().call("info", "commands", name).str(), "");
  EXPECT_THROW(tk().call(name), tk::Error);
  EXPECT_EQ(calls, 1);
}

TEST_F(InterpTest, CommandGoesWithItsWindow) {
  tk().call("ttk::frame", ".owner");
  // The second argument ties the command to a window: destroying .owner must delete the command
  // although the handle is still held.
  tk::Handle command = tk().command([] {}, ".owner");
  const std::string name = command.name();
  tk().call("destroy", ".owner");
  EXPECT_FALSE(command.active());
  EXPECT_EQ(tk().call("info", "commands", name).str(), "");
}

TEST_F(InterpTest, CommandMayRemoveItselfWhileRunning) {
  // Declared before the closure that refers to it, since the callback removes its own
  // registration. The wrapper must keep the running closure alive until it returns.
  tk::Handle command;
  int calls = 0;
  command = tk().command([&] {
    ++calls;
    command.remove();
  });
  // Read before the call, which removes the command.
  const std::string name = command.name();
  tk().call(name);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(command.active());
}

TEST_F(InterpTest, ValueCommandResultReachesTk) {
  tk::Handle no_digits = tk().value_command([](const tk::Args& args) {
    return tk::Obj(args[0].find_first_of("0123456789") == std::string::npos ? 1 : 0);
  });
  // Tk replaces %P with the proposed text and runs the result: "ab" has no digit and is accepted,
  // "ab1" is refused.
  tk().call("ttk::entry", ".e", "-validate", "key", "-validatecommand",
            tk::list(no_digits.name(), "%P"));
  tk().call(".e", "insert", "end", "ab");
  tk().call(".e", "insert", "end", "1");
  EXPECT_EQ(tk().call(".e", "get").str(), "ab");
}

// Stands for an object that keeps its timer as a member, so that the end of the object cancels the
// timer.
struct TimerOwner {
  int fired = 0;
  tk::Handle timer;
};

TEST_F(InterpTest, TimerOfDestroyedObjectNeverFires) {
  // The count lives outside the owner, so a late firing would be counted instead of writing to
  // freed memory.
  int fired_after_death = 0;
  auto owner = std::make_unique<TimerOwner>();
  owner->timer = tk().after(5, [&fired_after_death] { ++fired_after_death; });
  owner.reset();
  // Well past the 5 ms delay, so a timer that was still scheduled would have fired by now.
  pump_for(40);
  EXPECT_EQ(fired_after_death, 0);
}

TEST_F(InterpTest, TimerTiedToDestroyedWindowNeverFires) {
  tk().call("ttk::frame", ".owner");
  int fired = 0;
  tk::Handle timer = tk().after(5, [&] { ++fired; }, ".owner");
  tk::Handle idle = tk().after_idle([&] { ++fired; }, ".owner");
  // The handles are still held here, so the window alone must cancel both the timer and the idle
  // callback.
  tk().call("destroy", ".owner");
  pump_for(40);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(timer.active());
}

TEST_F(InterpTest, TimersFireOnceAndThenReportInactive) {
  int timer_calls = 0, idle_calls = 0;
  tk::Handle timer = tk().after(1, [&] { ++timer_calls; });
  tk::Handle idle = tk().after_idle([&] { ++idle_calls; });
  EXPECT_TRUE(pump_until([&] { return timer_calls > 0; }));
  // Further time for a wrong second firing to show.
  pump_for(10);
  EXPECT_EQ(timer_calls, 1);
  EXPECT_EQ(idle_calls, 1);
  // Having fired, neither handle has anything left to cancel.
  EXPECT_FALSE(timer.active());
  EXPECT_FALSE(idle.active());
}

TEST_F(InterpTest, AdditiveBindingsKeepEachOther) {
  tk().call("ttk::frame", ".f");
  std::string order;
  tk::Handle first = tk().bind(".f", "<<Go>>", [&] { order += "1"; });
  // With add, the second script is appended to the first, so one event runs both in the order they
  // were bound.
  tk::Handle second = tk().bind(".f", "<<Go>>", [&] { order += "2"; }, {.add = true});
  tk().call("event", "generate", ".f", "<<Go>>");
  EXPECT_EQ(order, "12");
  first.remove();
  tk().call("event", "generate", ".f", "<<Go>>");
  // The first event gave "12"; after the removal the second event adds just "2".
  EXPECT_EQ(order, "122");
  EXPECT_EQ(tk().call("bind", ".f", "<<Go>>").str(), tk::list(second.name()).str());
}

TEST_F(InterpTest, BindingMayRemoveItselfWhileTheEventIsHandled) {
  tk().call("ttk::frame", ".f");
  int mine = 0, other = 0;
  // The closure refers to this handle, so it has to exist before bind is called.
  tk::Handle first;
  first = tk().bind(".f", "<<Go>>", [&] {
    ++mine;
    first.remove();
  });
  // Comes after the first in the same script, so it also checks that a removal in the middle of an
  // event does not cut off what follows.
  tk::Handle second = tk().bind(".f", "<<Go>>", [&] { ++other; }, {.add = true});
  tk().call("event", "generate", ".f", "<<Go>>");
  tk().call("event", "generate", ".f", "<<Go>>");
  // The first event runs both callbacks, the second event just the remaining one: 1 and 2 calls.
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(other, 2);
}

TEST_F(InterpTest, DestroyBindingRunsBeforeItGoesWithItsWindow) {
  tk().call("ttk::frame", ".f");
  std::vector<std::string> destroyed;
  // The binding belongs to the window whose end it reports. Its command must therefore outlive the
  // <Destroy> event, or Tk would call a command that is gone.
  tk::Handle binding =
      tk().bind(".f", "<Destroy>", {"%W"}, [&](const tk::Args& a) { destroyed.push_back(a[0]); });
  ::testing::internal::CaptureStderr();
  tk().call("destroy", ".f");
  pump();
  // An early deletion of the command would show here as a reported background error.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(destroyed, std::vector<std::string>{".f"});
  EXPECT_FALSE(binding.active());
}

TEST_F(InterpTest, BindingOfADestroyedWindowMayBeRemovedBeforeTheLoopIsIdle) {
  tk().call("ttk::frame", ".f");
  tk::Handle binding = tk().bind(".f", "<Destroy>", [] {});
  const std::string name = binding.name();
  tk().call("destroy", ".f");
  // The window is gone but the loop has not been idle yet, so this removal may meet cleanup that
  // is still pending.
  binding.remove();
  EXPECT_EQ(tk().call("info", "commands", name).str(), "");
  pump();  // nothing left to run for it (the sanitizers watch)
}

TEST_F(InterpTest, StopEndsProcessingOfLaterTags) {
  tk().call("ttk::frame", ".f");
  int window_calls = 0, all_calls = 0;
  // Tk handles the tag of the window itself before "all", so stopping here keeps the event from
  // the second binding.
  tk::Handle on_window = tk().bind(".f", "<<Go>>", [&] { ++window_calls; }, {.stop = true});
  tk::Handle on_all = tk().bind("all", "<<Go>>", [&] { ++all_calls; });
  tk().call("event", "generate", ".f", "<<Go>>");
  EXPECT_EQ(window_calls, 1);
  EXPECT_EQ(all_calls, 0);
  on_window.remove();
  tk().call("event", "generate", ".f", "<<Go>>");
  // Without the stopping binding, the same event reaches "all" once.
  EXPECT_EQ(all_calls, 1);
  on_all.remove();
  EXPECT_EQ(tk().call("bind", "all", "<<Go>>").str(), "");
}

TEST_F(InterpTest, BindingRejectsAnythingButPercentFields) {
  tk().call("ttk::frame", ".f");
  EXPECT_THROW((void)tk().bind(".f", "<<Go>>", {"%x; exec"}, [](const tk::Args&) {}),
               std::invalid_argument);
}

TEST_F(InterpTest, WaitWindowReturnsWhenDestroyedAndLifetimeTellsWhoDied) {
  tk().call("toplevel", ".dialog");
  auto owner = std::make_unique<tk::Lifetime>();
  // A watch does not keep the owner alive; it only tells whether the owner still exists.
  auto alive = owner->watch();
  tk::Handle closer = tk().after(10, [&] {
    // The owner dies inside the nested event loop of wait_window, as happens when the code that
    // opened a dialog is destroyed while it waits.
    owner.reset();
    tk().call("destroy", ".dialog");
  });
  tk().wait_window(".dialog");
  EXPECT_FALSE(tk().exists(".dialog"));
  // This is the check a caller makes after waiting, before it touches its own members again.
  EXPECT_TRUE(alive.expired());
}

TEST_F(InterpTest, GrabIsTakenOnceWindowIsViewable) {
  tk().call("toplevel", ".dialog");
  tk().call("wm", "withdraw", ".dialog");
  tk().grab_when_viewable(".dialog");
  pump();
  // A withdrawn window cannot hold a grab, so the request has to stay pending instead of failing.
  EXPECT_EQ(tk().call("grab", "current").str(), "");
  tk().call("wm", "deiconify", ".dialog");
  EXPECT_TRUE(pump_until([&] { return tk().call("grab", "current").str() == ".dialog"; }));
}

TEST_F(InterpTest, GrabWaitsForAWindowThatShowsLate) {
  tk().call("toplevel", ".dialog");
  tk().call("wm", "withdraw", ".dialog");
  tk().grab_when_viewable(".dialog");
  // The dialog stays hidden for a second and a half, so the pending grab must not give up early.
  pump_for(1500);
  tk().call("wm", "deiconify", ".dialog");
  EXPECT_TRUE(pump_until([&] { return tk().call("grab", "current").str() == ".dialog"; }));
}

TEST_F(InterpTest, RootExistsUntilDestroyed) {
  EXPECT_TRUE(tk().root_exists());
  tk().call("destroy", ".");
  EXPECT_FALSE(tk().root_exists());
  EXPECT_FALSE(tk().exists("."));
  // Waiting for a window that no longer exists must not enter the loop, as no destroy event would
  // come to end it.
  tk().wait_window(".");  // returns at once
}

TEST_F(InterpTest, CallbacksOutlivingTheInterpreterLetGoOfWhatTheyHoldWhileTclStillRuns) {
  // A handle that outlives its interpreter: the interpreter's end removes
  // the command, and with it the variable it holds, which unsets itself in
  // Tcl; the handle's own end afterwards touches nothing.
  auto other = std::make_unique<tk::Interp>();
  // The closure below shares ownership of this variable, which needs its interpreter to unset
  // itself.
  auto held = std::make_shared<tk::Variable>(*other, "x");
  tk::Handle outliving = other->command([held] {});
  // The command's closure is now the sole owner, so the variable ends exactly when the command is
  // removed.
  held.reset();
  other.reset();  // no use of a deleted interpreter (the sanitizers watch)
  EXPECT_FALSE(outliving.active());
}

TEST_F(InterpTest, ItsWindowsLeaveTheScreenWithIt) {
  // Another interpreter's windows share this process's X connection, as
  // every interpreter of a test program does; nothing here talks to the X
  // server after the interpreter ends, so only its own end can remove them.
  sandikar_test::X11Windows display;
  auto other = std::make_unique<tk::Interp>(tk::Interp::Options{.app_class = "Ending", .app_name = "ending"});
  // Asked for now, because the interpreter cannot answer once it has been deleted.
  const std::string window_class = other->call("winfo", "class", ".").str();
  other->update();
  ASSERT_TRUE(display.wait_for_window(window_class));
  other.reset();
  // find_window looks once and does not wait, so a window that left a little later would still
  // fail the test.
  EXPECT_FALSE(display.find_window(window_class));
}

// The owners of an ending program may take a while to go; its windows must
// not stay on the screen, looking alive, while they do.
TEST(InterpMainLoop, TheDestroyedWindowsHaveLeftTheScreenWhenItReturns) {
  sandikar_test::X11Windows display;
  tk::Interp tk(tk::Interp::Options{.app_class = "LoopEnd", .app_name = "loop-end"});
  tk.update();
  ASSERT_TRUE(display.wait_for_window("LoopEnd"));
  // Scheduled beforehand, as main_loop does not return until the root window is destroyed.
  const tk::Handle closing = tk.after(0, [&tk] { tk.call("destroy", "."); });
  tk.main_loop();
  EXPECT_FALSE(display.find_window("LoopEnd"));
}

TEST_F(InterpTest, ARequestTheServerRefusesIsReportedAndTheProgramGoesOn) {
  // X cannot make a pixmap past 32,767 px; a photo image makes one of its
  // own size as soon as a widget shows it.
  tk().call("image", "create", "photo", "wide", "-width", 40000, "-height", 2);
  ::testing::internal::CaptureStderr();
  // Showing the image is what makes Tk ask the server for a pixmap 40000 pixels wide.
  tk().call("label", ".wide", "-image", "wide");
  tk().call("pack", ".wide");
  pump();
  // Tk frees the pixmap it never got: another refusal.
  tk().call("destroy", ".wide");
  tk().call("image", "delete", "wide");
  pump();
  // X errors arrive asynchronously. XSync waits until the server has handled all earlier requests,
  // so their errors are reported while stderr is still captured.
  XSync(Tk_Display(Tk_MainWindow(tk().raw())), False);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("X error: request 53 (X_CreatePixmap) refused with error 11 (BadAlloc"));
  tk().call("label", ".after", "-text", "masih hidup");
  tk().call("pack", ".after");
  pump();
  // The connection still works: a new widget gets its window and is mapped.
  EXPECT_TRUE(tk().call("winfo", "ismapped", ".after").to_bool());
}

// The count is checked against a real label: one character fewer still
// fills the lines asked for, and one more begins the next line.
TEST_F(InterpTest, CharactersInLinesAreWhatALabelShowsInThoseLines) {
  const tk::Obj font = tk::list("Helvetica", 10);
  constexpr int kWrap = 120;
  constexpr int kLines = 2;
  tk().call("label", ".measure", "-font", font, "-wraplength", kWrap, "-justify", "left");
  const int line_height = tk().call("font", "metrics", font, "-linespace").to_int();
  const auto lines_of = [&](const std::string& text) {
    tk().call(".measure", "configure", "-text", "x");
    // The height of a one-line label beyond its text line, that is its border and padding. With a
    // line height of 15 and a requested height of 21 the inset is 6, and a height of 36 then means
    // (36 - 6) / 15 = 2 lines.
    const int inset = tk().call("winfo", "reqheight", ".measure").to_int() - line_height;
    tk().call(".measure", "configure", "-text", text);
    return (tk().call("winfo", "reqheight", ".measure").to_int() - inset) / line_height;
  };
  // The first `count` characters (code points) of UTF-8.
  const auto first = [](const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
      // Bytes of the form 10xxxxxx continue a character and are skipped. The count falls at each
      // lead byte, and the loop stops at the lead byte after the last wanted character: for
      // "a\U0001F600" and a count of 1 it stops at byte 1 and yields "a". A count past the end
      // yields the whole text.
      if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && count-- == 0) break;
    }
    return text.substr(0, at);
  };
  std::string emoji;
  for (int i = 0; i < 40; ++i) emoji += "\U0001F600";
  // These cover explicit line breaks, a run with no place to break, wrapping between words,
  // characters of four bytes, and a mixture of widths.
  const std::string texts[] = {"satu\ndua\ntiga\nempat", std::string(200, 'w'),
                               "kata kata kata kata kata kata kata kata kata kata kata kata",
                               emoji, "a\U0001F600 " + emoji + " b"};
  for (const std::string& text : texts) {
    const auto count = tk().characters_in_lines(".measure", font, text, kWrap, kLines);
    // Each text is longer than two lines, so a count must exist; the lines below read it.
    ASSERT_TRUE(count.has_value()) << text;
    EXPECT_EQ(lines_of(first(text, *count - 1)), kLines) << text;
    EXPECT_EQ(lines_of(first(text, *count + 1)), kLines + 1) << text;
  }
  // Two lines end with the line break after the second.
  EXPECT_EQ(tk().characters_in_lines(".measure", font, texts[0], kWrap, kLines), 9u);
  // This text ends within the two lines, so there is no place to cut it.
  EXPECT_EQ(tk().characters_in_lines(".measure", font, "satu\ndua", kWrap, kLines), std::nullopt);
}

// Titles as the window manager reads them, for characters of every width.
class TitleTest : public TkTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::optional<std::string> utf8_title(const std::string& path) {
    // Tk prints the id in hexadecimal with a 0x prefix; base 0 lets stoul recognise that prefix.
    return display_.utf8_title(std::stoul(tk().call("winfo", "id", path).str(), nullptr, 0));
  }
  sandikar_test::X11Windows display_;
};

TEST_P(TitleTest, TheWindowManagerGetsTheTitleAsValidUtf8) {
  const bool set_before_mapping = GetParam();
  // Beside ASCII, the title has characters of four, two and three UTF-8 bytes.
  const std::string title = "Sandikar - Rapat \U0001F600 Warga \u00e9\u4e2d";
  tk().call("toplevel", ".titled");
  // The parameter picks the moment: the title is set either before the window is first mapped or
  // on a window that is already shown.
  if (set_before_mapping) tk().set_title(".titled", title);
  ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "ismapped", ".titled").to_bool(); }));
  if (!set_before_mapping) tk().set_title(".titled", title);
  pump();
  EXPECT_EQ(utf8_title(".titled"), title);
  EXPECT_EQ(tk().call("wm", "title", ".titled").str(), title);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterMapping, TitleTest, ::testing::Values(false, true));

TEST(InterpWithoutDisplay, ThrowsInsteadOfStarting) {
  const char* display = std::getenv("DISPLAY");
  // Copied because the pointer from getenv need not stay valid once the variable is unset.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  EXPECT_THROW(tk::Interp(), tk::Error);
  // Later tests in this process need the display again; a variable that was not set before stays
  // unset.
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace

#include "support/tk_fixture.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>

#include "stakeholder_map/platform/fonts.hpp"

extern char** environ;

namespace sandikar_test {

std::unique_ptr<tk::Interp> TkTest::new_interp() {
  stakeholder_map::platform::register_font_aliases();
  return std::make_unique<tk::Interp>();
}

void TkTest::pump_for(int ms) {
  bool fired = false;
  Tcl_CreateTimerHandler(ms, [](ClientData data) { *static_cast<bool*>(data) = true; }, &fired);
  while (!fired) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

std::string TkTest::cget(std::string_view path, std::string_view option) {
  return tk().call(path, "cget", option).str();
}

namespace {
// X11's Button1Mask.
constexpr int BUTTON_1_DOWN = 1 << 8;
}  // namespace

void TkTest::click(std::string_view path) {
  pump();
  const int x = tk().call("winfo", "width", path).to_int() / 2;
  const int y = tk().call("winfo", "height", path).to_int() / 2;
  // A window placed after it was mapped reaches its new spot on the X server
  // a moment before Tk hears of it; until then the event's screen position
  // (Tk's view) and what lies under it (the server's) disagree, and a button
  // that checks the pointer on release ignores the click.
  const std::string inside = std::string(path) + ".";
  const auto under_middle = [&] {
    return tk().call("winfo", "containing", tk().call("winfo", "rootx", path).to_int() + x,
                     tk().call("winfo", "rooty", path).to_int() + y)
        .str();
  };
  const bool reached = pump_until([&] {
    const std::string under = under_middle();
    return under == path || under.starts_with(inside);
  });
  EXPECT_TRUE(reached) << "the middle of " << path << " is not on the screen; it shows '" << under_middle()
                       << "' there";
  tk().call("event", "generate", path, "<Enter>", "-x", x, "-y", y);
  tk().call("event", "generate", path, "<ButtonPress-1>", "-x", x, "-y", y);
  // A release reports the button as still down in its state, as the X
  // server's does: only then does Tk end the button grab the press began,
  // which otherwise outlives the click (and the test, since the display's
  // grab state is shared by every interpreter of the process).
  tk().call("event", "generate", path, "<ButtonRelease-1>", "-x", x, "-y", y, "-state", BUTTON_1_DOWN);
  pump();
}

void TkTest::focus_for_keys(std::string_view path) {
  const bool stayed = pump_until([&] {
    tk().call("focus", "-force", path);
    pump();
    return tk().call("focus").str() == path;
  });
  EXPECT_TRUE(stayed) << "the keyboard focus does not stay on " << path << "; it is on '"
                      << tk().call("focus").str() << "'";
}

void TkTest::press_key(std::string_view path, std::string_view keysym) {
  focus_for_keys(path);
  tk().call("event", "generate", path, "<KeyPress>", "-keysym", keysym);
  pump();
}

void TkTest::screenshot(const std::string& png_path) {
  pump();
  tk().call("update", "idletasks");
  std::string words[] = {"import", "-window", "root", png_path};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot run import");
  }
  waitpid(pid, nullptr, 0);
}

}  // namespace sandikar_test

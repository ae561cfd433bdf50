#include "support/tk_fixture.hpp"

#include <chrono>
#include <thread>

#include "stakeholder_map/platform/fonts.hpp"

namespace sandikar_test {

std::unique_ptr<tk::Interp> TkTest::new_interp() {
  stakeholder_map::platform::register_font_aliases();
  return std::make_unique<tk::Interp>();
}

void TkTest::pump_for(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (!Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

std::string TkTest::cget(std::string_view path, std::string_view option) {
  return tk().call(path, "cget", option).str();
}

void TkTest::click(std::string_view path) {
  pump();
  const int x = tk().call("winfo", "width", path).to_int() / 2;
  const int y = tk().call("winfo", "height", path).to_int() / 2;
  tk().call("event", "generate", path, "<Enter>", "-x", x, "-y", y);
  tk().call("event", "generate", path, "<ButtonPress-1>", "-x", x, "-y", y);
  tk().call("event", "generate", path, "<ButtonRelease-1>", "-x", x, "-y", y);
  pump();
}

void TkTest::press_key(std::string_view path, std::string_view keysym) {
  tk().call("focus", "-force", path);
  pump();
  tk().call("event", "generate", path, "<KeyPress>", "-keysym", keysym);
  pump();
}

}  // namespace sandikar_test

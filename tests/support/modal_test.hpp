#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/tk_fixture.hpp"
#include "support/x11_windows.hpp"

namespace sandikar_test {

// Base for tests of modal windows, which wait in a nested event loop: a test
// schedules what the user does with when_shown() before it opens the window.
// `Base` is TkTest or a fixture built on it (the main window's).
template <class Base>
class ModalTestOn : public Base {
 protected:
  using Base::cget;
  using Base::pump_until;
  using Base::tk;

  void SetUp() override {
    tk().call("wm", "geometry", ".", "1000x700+100+100");
    ASSERT_TRUE(pump_until([&] { return tk().call("winfo", "viewable", ".").to_bool(); }))
        << "the main window never became visible";
  }

  // The first toplevel child of `parent`, or "".
  std::string child_window(const std::string& parent = ".") {
    for (const auto& child : tk().call("winfo", "children", parent).to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel") return child;
    }
    return "";
  }

  // Mapped, holding the grab, with the keyboard focus inside: Tk hands a
  // window the focus it asked for while it was still hidden only once the
  // window is visible.
  bool shown(const std::string& path) {
    if (!tk().call("winfo", "viewable", path).to_bool() || grab() != path) return false;
    const std::string focus = tk().call("focus").str();
    return focus == path || focus.starts_with(path + ".");
  }

  // Runs `act` with the modal toplevel child of `parent` once it is shown;
  // call it before the call that opens the window and waits.
  void when_shown(std::function<void(const std::string&)> act, const std::string& parent = ".") {
    timers_.push_back(tk().after(20, [this, act, parent] {
      const std::string path = child_window(parent);
      if (path.empty() || !shown(path)) {
        when_shown(act, parent);  // not shown yet: look again shortly
        return;
      }
      act(path);
    }));
  }

  // Every widget inside `path`, depth first.
  std::vector<std::string> descendants(const std::string& path) {
    std::vector<std::string> all;
    for (const auto& child : tk().call("winfo", "children", path).to_strings()) {
      all.push_back(child);
      for (auto& inner : descendants(child)) all.push_back(std::move(inner));
    }
    return all;
  }

  // The IconButton inside `window` whose caption is `caption`, or "".
  std::string button(const std::string& window, std::string_view caption) {
    for (const auto& widget : descendants(window)) {
      if (widget.ends_with(".text") && tk().call("winfo", "class", widget).str() == "Label" &&
          cget(widget, "-text") == caption) {
        return tk().call("winfo", "parent", widget).str();
      }
    }
    return "";
  }

  void key(const std::string& path, const char* keysym) {
    this->focus_for_keys(path);
    tk().call("event", "generate", path, "<KeyPress>", "-keysym", keysym);
  }

  // What the window manager's close button sends to a toplevel; the test
  // fails when the toplevel does not close. A toplevel without a
  // WM_DELETE_WINDOW handler of its own is destroyed as soon as the request
  // arrives, also inside a callback such as when_shown's.
  void close_button(const std::string& toplevel) {
    const auto frame = std::stoul(tk().call("wm", "frame", toplevel).str(), nullptr, 16);
    X11Windows().request_close(frame);
    EXPECT_TRUE(pump_until([&] { return !tk().exists(toplevel); }))
        << "the close button did not close " << toplevel;
  }

  std::string grab() { return tk().call("grab", "current").str(); }
  std::string focus() { return tk().call("focus").str(); }

 private:
  std::vector<tk::Handle> timers_;
};

using ModalTest = ModalTestOn<TkTest>;

}  // namespace sandikar_test

#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "support/wait_limit.hpp"
#include "tk/tk.hpp"

namespace sandikar_test {

// Base for GUI tests (files named *_gui_test.cpp, run under Xvfb): each test
// gets a fresh interpreter with its own root window ".", deleted afterwards.
//
//   class MyWidgetTest : public sandikar_test::TkTest {};
//   TEST_F(MyWidgetTest, ClickRunsCommand) {
//     MyWidget w(tk(), ".w");
//     tk().call("pack", ".w");
//     click(".w.button");
//     EXPECT_EQ(cget(".w.label", "-text"), "Diklik");
//   }
class TkTest : public ::testing::Test {
 protected:
  tk::Interp& tk() { return *interp_; }

  // Handles every pending event, idle callbacks included.
  void pump() { interp_->update(); }
  // Runs the event loop until a timer set now for ms milliseconds has
  // fired, so every timer due before it has had its turn too, however
  // slowly a busy machine runs the loop.
  void pump_for(int ms);
  // Pumps until condition holds or timeout_ms have passed on the clock;
  // returns whether it holds.
  template <class Condition>
  bool pump_until(Condition condition, int timeout_ms = kWaitLimitMs);

  // A widget option's current value, e.g. cget(".l", "-text").
  std::string cget(std::string_view path, std::string_view option);
  // Moves the pointer in and presses and releases mouse button 1 in the
  // middle of the widget, as a user's click, once the X server shows the
  // widget there; the test fails when it never does (the widget unmapped
  // or covered by another window).
  void click(std::string_view path);
  // Gives path the keyboard focus and sends one key, e.g. "Return".
  void press_key(std::string_view path, std::string_view keysym);
  // Moves the keyboard focus to `path` for a key the test sends there. Tk
  // may still hand the focus on by itself (to the window a dialog asked for
  // before it was shown, once that window becomes visible, or to a toplevel
  // the pointer is over): the events under way are taken in first, and the
  // focus is moved again until it stays. The test fails when it never stays
  // (a widget that cannot take the focus, such as one on a hidden page).
  void focus_for_keys(std::string_view path);
  // Saves the whole screen as a PNG, to look at a widget while working on
  // it (the root window sits at the top left corner of the Xvfb screen).
  void screenshot(const std::string& png_path);

 private:
  // Registers the program's font aliases first, as start-up does, so tests
  // see the fonts the program shows.
  static std::unique_ptr<tk::Interp> new_interp();

  std::unique_ptr<tk::Interp> interp_ = new_interp();
};

template <class Condition>
bool TkTest::pump_until(Condition condition, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    pump_for(5);
  }
  return true;
}

}  // namespace sandikar_test

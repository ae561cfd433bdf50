#pragma once

namespace sandikar_test {

// How long the test tools wait for what a GUI test waits on (a condition in
// the event loop, a window, the keyboard focus, another program's exit)
// before the test fails. Only a failing test ever reaches it: a passing one
// goes on as soon as its condition holds. It is far beyond what a fast
// machine needs because an X server starved of processor time can take
// seconds for a single pass over the pending events, as when it draws a
// whole page anew.
inline constexpr int kWaitLimitMs = 60000;

}  // namespace sandikar_test

// Leaks on purpose inside a Tk callback, so that the test suite can show its
// leak check still sees what our own code loses there: the suppressions for
// the toolkit's own allocations must not hide a stack that merely passes
// through the toolkit on its way to one of our callbacks.
//
//   leak_in_callback timer|binding BYTES
//
// loses BYTES bytes inside a timer ("after") or a bound command and exits;
// LeakSanitizer then reports a direct leak of exactly that size.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tk/tk.hpp"

namespace {

// Not inlined, so the lost block's address lives only in this frame, which
// is gone long before the leak check runs at exit.
[[gnu::noinline]] void lose(std::size_t bytes) {
  char* lost = new char[bytes];
  std::memset(lost, 0x5a, bytes);
  // Tells the compiler the block is used, so it may not drop the allocation.
  asm volatile("" : : "r"(lost) : "memory");
}

int usage() {
  std::fputs("usage: leak_in_callback timer|binding BYTES\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string_view kind = argv[1];
  const std::size_t bytes = std::strtoul(argv[2], nullptr, 10);
  if (bytes == 0 || (kind != "timer" && kind != "binding")) return usage();

  tk::Interp tk;
  tk.call("wm", "withdraw", ".");
  bool done = false;
  tk::Handle callback;
  if (kind == "timer") {
    callback = tk.after(0, [&] {
      lose(bytes);
      done = true;
    });
  } else {
    callback = tk.bind(".", "<<Bocor>>", [&] {
      lose(bytes);
      done = true;
    });
    tk.update();  // Tk delivers events only to a window the X server has made
    tk.call("event", "generate", ".", "<<Bocor>>");
  }
  while (!done) tk.update();
  return 0;
}

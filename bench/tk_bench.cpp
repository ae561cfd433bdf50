// The Tk wrapper's costs: filling a treeview, reordering it, and commands
// tied to one window. Needs a display: `make bench` runs under Xvfb.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench.hpp"
#include "tk/tk.hpp"
#include "tk/tree.hpp"

namespace {

constexpr int kRows = 10000;
constexpr int kRepeats = 7;

std::string row_id(int i) {
  std::string id(1, 's');  // appended, not "s" + ...: GCC 12 warns falsely on that form
  id += std::to_string(i);
  return id;
}

// Rows go in from the last one, each at the top: "end" would walk the whole
// list for every row.
void fill(tk::Interp& tk, const std::string& tree) {
  for (int i = kRows - 1; i >= 0; --i) {
    tk.call(tree, "insert", "", 0, "-id", row_id(i), "-values",
            tk::list("Pemangku " + std::to_string(i), i % 5 + 1, i % 3 + 1));
  }
}

const sandikar_bench::Registration registration{"tk", [] {
  std::unique_ptr<tk::Interp> tk;
  try {
    tk = std::make_unique<tk::Interp>();
  } catch (const tk::Error& error) {
    std::printf("skipped: no display (%s); run under scripts/with-xvfb\n", error.what());
    return;
  }
  const std::string tree = ".tree";
  tk->call("ttk::treeview", tree, "-columns", tk::list("name", "influence", "interest"));

  sandikar_bench::report("tk treeview insert 10000 rows", sandikar_bench::median_ms(kRepeats, [&] {
    tk->call(tree, "delete", tk->call(tree, "children", ""));
    fill(*tk, tree);
  }), "ms");

  std::vector<std::string> reversed;
  for (int i = kRows - 1; i >= 0; --i) reversed.push_back(row_id(i));
  std::vector<std::string> forward(reversed.rbegin(), reversed.rend());
  bool flip = false;
  sandikar_bench::report("tk treeview reorder 10000 rows", sandikar_bench::median_ms(kRepeats, [&] {
    tk::reorder_rows(*tk, tree, (flip = !flip) ? reversed : forward);
  }), "ms");

  tk->call("canvas", ".canvas");
  sandikar_bench::report("tk tied commands 10000 create and remove",
                         sandikar_bench::median_ms(kRepeats, [&] {
                           std::vector<tk::Handle> commands;
                           commands.reserve(kRows);
                           for (int i = 0; i < kRows; ++i) {
                             commands.push_back(tk->command([] {}, ".canvas"));
                           }
                         }),
                         "ms");
}};

}  // namespace

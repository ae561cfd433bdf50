/*
 * Reorders a treeview's rows with a single Tk call, made only once the ids prove to be a
 * permutation of the current rows.
 */
#include "tk/tree.hpp"

#include <algorithm>
#include <stdexcept>

namespace tk {

void reorder_rows(Interp& tk, std::string_view treeview, const std::vector<std::string>& ids,
                  std::string_view parent) {
  // Tk's own "children" would silently detach every row left out.
  std::vector<std::string> current = tk.call(treeview, "children", parent).to_strings();
  // A copy, since ids must keep the requested order for the final call.
  std::vector<std::string> wanted = ids;
  std::sort(current.begin(), current.end());
  std::sort(wanted.begin(), wanted.end());
  // Sorted lists also expose duplicates: a, a differs from a, b.
  if (current != wanted) {
    throw std::invalid_argument("reorder_rows: the ids are not exactly the rows of the parent");
  }
  tk.call(treeview, "children", parent, Obj(ids));
}

}  // namespace tk

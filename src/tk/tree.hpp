#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tk/interp.hpp"

namespace tk {

// Puts the rows under `parent` of a ttk::treeview in the order of `ids`, in
// one call (one "move" per row costs a walk of the list each). ids must name
// every row under parent exactly once; anything else throws
// std::invalid_argument and leaves the tree as it was.
//   tk::reorder_rows(tk_, tree_, sorted_ids);
void reorder_rows(Interp& tk, std::string_view treeview, const std::vector<std::string>& ids,
                  std::string_view parent = "");

}  // namespace tk

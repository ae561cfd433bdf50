#pragma once

// What an error box of a file command says when the memory ran out: the
// exception's own text ("std::bad_alloc") tells the user neither the cause
// nor the file.

#include <filesystem>
#include <string>

namespace stakeholder_map::presentation {

// Names `file`, the file being read or written; an empty one stands for a
// command that ran out before the user chose a file.
std::string out_of_memory_message(const std::filesystem::path& file);

}  // namespace stakeholder_map::presentation

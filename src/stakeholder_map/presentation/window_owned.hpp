#pragma once

// Kept only until the pages call tk::Interp::own directly: the one way to
// tie an object to its window is tk.own(std::move(object)). Do not use in
// new code.

#include <memory>

#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

template <tk::WindowObject T>
T& own_by_window(tk::Interp& tk, std::unique_ptr<T> object) {
  return tk.own(std::move(object));
}

}  // namespace stakeholder_map::presentation

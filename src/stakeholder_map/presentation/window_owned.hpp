#pragma once

// Ties a C++ object to the Tk window it stands for, so that the object lives
// exactly as long as the window: a widget destroyed with its parent (a page
// rebuilt after a theme change, a dialog closed) takes its object along.

#include <memory>
#include <string>

#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// Hands `object` to its window, object->path(), and returns it. The object
// is deleted when the window is destroyed, directly, with its parent or with
// the interpreter.
template <class T>
T& own_by_window(tk::Interp& tk, std::unique_ptr<T> object) {
  T& result = *object;
  const std::string path = object->path();
  std::shared_ptr<T> shared(std::move(object));
  // A command tied to the window is dropped with it; its callable holds the
  // only reference, so dropping it deletes the object.
  tk.command([shared] {}, path).release();
  return result;
}

}  // namespace stakeholder_map::presentation

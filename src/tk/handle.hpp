#pragma once

#include <memory>
#include <string>

namespace tk {

namespace detail {
class Slot;
}

// Owns one registration in the interpreter: a generated command, a binding,
// a timer, an idle callback or a variable trace. Destroying (or assigning
// over) the handle removes the registration, so a C++ object that keeps its
// handles as members can never be called after it has died: that is the one
// way to own a registration. A registration also goes away on its own when
// the window it was tied to is destroyed, when a timer has fired, or when
// the interpreter is deleted; the handle then simply reports !active().
class Handle {
 public:
  Handle() = default;
  explicit Handle(std::shared_ptr<detail::Slot> slot);
  Handle(Handle&& other) noexcept = default;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle();

  // The generated Tcl command name (commands and bindings), the variable's
  // name (traces), else "".
  const std::string& name() const;
  bool active() const;

  // Removes the registration now (also from inside its own callback).
  void remove();

 private:
  std::shared_ptr<detail::Slot> slot_;
};

}  // namespace tk

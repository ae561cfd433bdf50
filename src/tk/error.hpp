#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace tk {

// A Tcl command failed. what() is Tcl's error message (real UTF-8);
// trace() is Tcl's errorInfo, which says where inside Tcl it failed.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::string trace = {});
  const std::string& trace() const noexcept { return trace_; }

 private:
  std::string trace_;
};

// "<type>: <text>" for an exception, the form in which errors are written
// to standard error (there is no Tk dialog in this program).
std::string describe(const std::exception& error);

// The same for the exception being handled; call only inside a catch block.
std::string describe_current_exception();

}  // namespace tk

/*
 * Turns exceptions into text led by their readable C++ type, falling back to the mangled name when
 * demangling fails.
 */
#include "tk/error.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tk {

namespace {

std::string demangle(const char* mangled) {
  int status = 0;
  // The result is allocated with malloc, so it must be released by free, not delete.
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace

Error::Error(const std::string& message, std::string trace)
    : std::runtime_error(message), trace_(std::move(trace)) {}

std::string describe(const std::exception& error) {
  // typeid sees the dynamic type through the reference, so a tk::Error is named as such here.
  return demangle(typeid(error).name()) + ": " + error.what();
}

std::string describe_current_exception() {
  try {
    // Rethrows the exception being handled to regain its type; with none, this would call
    // std::terminate.
    throw;
  } catch (const std::exception& error) {
    return describe(error);
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace tk
